#pragma once

#include <cstdint>
#include <optional>
#include <string>

/**
 * The uploaded media files, kept on disk outside the database in one folder readable by
 * the server's user only. Files are named by the ids the server generates, never by
 * anything a client sent. Thread-safe: each upload writes a file of its own.
 */
class MediaStore
{
public:
    /** Uses `folder` (created 0700 when missing), or a fresh temporary folder, removed again at destruction, when empty. */
    explicit MediaStore(const std::string &folder);
    ~MediaStore();
    MediaStore(const MediaStore &) = delete;
    MediaStore &operator=(const MediaStore &) = delete;

    [[nodiscard]] const std::string &folder() const { return m_folder; }

    /** A new file being written (0600); it appears under its id only on commit(), and is dropped otherwise. */
    class Upload
    {
    public:
        Upload(const MediaStore &store, std::string id);
        ~Upload();
        Upload(const Upload &) = delete;
        Upload &operator=(const Upload &) = delete;

        /** Appends bytes; throws std::runtime_error when the disk refuses them. */
        void append(const char *data, std::size_t length);
        /** Makes the file visible under its id. */
        void commit();

    private:
        std::string m_partPath;
        std::string m_finalPath;
        int m_fd = -1;
    };

    /** The size of the file `id`, or nullopt when there is none. */
    [[nodiscard]] std::optional<std::int64_t> size(const std::string &id) const;
    /** `length` bytes of the file `id` from `offset`; throws std::runtime_error when it cannot be read. */
    [[nodiscard]] std::string read(const std::string &id, std::int64_t offset, std::int64_t length) const;

    /** Where the file `id` lives; throws std::invalid_argument for an id the server could not have made. */
    [[nodiscard]] std::string pathOf(const std::string &id) const;

private:
    std::string m_folder;
    bool m_temporary = false;
};
