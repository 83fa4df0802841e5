#include "devserver/MediaStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace {

[[noreturn]] void failWith(const std::string &what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

/** Generated ids only: lower-case letters, digits and "-"; anything else never names a file. */
bool isGeneratedId(const std::string &id)
{
    if (id.empty() || id.size() > 64)
        return false;
    for (const char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

std::string temporaryFolder()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pelorinlink-media-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) // mkdtemp makes the folder 0700
        failWith("cannot create a media folder");
    return buffer.data();
}

} // namespace

MediaStore::MediaStore(const std::string &folder)
{
    if (folder.empty()) {
        m_folder = temporaryFolder();
        m_temporary = true;
        return;
    }
    m_folder = folder;
    if (mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST)
        failWith("cannot create " + m_folder);
    struct stat info = {};
    if (stat(m_folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw std::runtime_error(m_folder + " is not a folder");
    chmod(m_folder.c_str(), 0700); // crew photos are private: no other user reads them
}

MediaStore::~MediaStore()
{
    if (m_temporary) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::string MediaStore::pathOf(const std::string &id) const
{
    if (!isGeneratedId(id))
        throw std::invalid_argument("not a media id");
    return m_folder + '/' + id;
}

std::optional<std::int64_t> MediaStore::size(const std::string &id) const
{
    struct stat info = {};
    if (!isGeneratedId(id) || stat(pathOf(id).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return std::int64_t(info.st_size);
}

std::string MediaStore::read(const std::string &id, std::int64_t offset, std::int64_t length) const
{
    const int fd = open(pathOf(id).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failWith("cannot open media " + id);
    std::string data(std::size_t(length), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = pread(fd, data.data() + done, data.size() - done, off_t(offset + std::int64_t(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    close(fd);
    if (done != data.size())
        throw std::runtime_error("media " + id + " is shorter than expected");
    return data;
}

MediaStore::Upload::Upload(const MediaStore &store, std::string id)
    : m_partPath(store.pathOf(id) + ".part")
    , m_finalPath(store.pathOf(id))
{
    m_fd = open(m_partPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_fd < 0)
        failWith("cannot create media " + id);
}

MediaStore::Upload::~Upload()
{
    if (m_fd >= 0) {
        close(m_fd);
        unlink(m_partPath.c_str()); // never committed: nothing of it stays
    }
}

void MediaStore::Upload::append(const char *data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = write(m_fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failWith("cannot write media");
        data += n;
        length -= std::size_t(n);
    }
}

void MediaStore::Upload::commit()
{
    if (close(m_fd) != 0) {
        m_fd = -1;
        unlink(m_partPath.c_str());
        failWith("cannot write media");
    }
    m_fd = -1;
    if (rename(m_partPath.c_str(), m_finalPath.c_str()) != 0) {
        unlink(m_partPath.c_str());
        failWith("cannot store media");
    }
}
