#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

/**
 * The chart store's file work: listing its folders, the resume state of a part file, and the
 * end of a download on disk. Runs on the offline store's file thread; no state of its own.
 */
namespace ChartDisk {

/** What the chart folders hold. */
struct Scan
{
    /** Names of the "*.pmtiles" files of the files folder. */
    QSet<QString> archives;
    /** Names whose resume state ("<name>.resume") is in the charts folder. */
    QSet<QString> resumable;
};

/** Lists the folders, creating them 0700 when missing. */
[[nodiscard]] Scan scan(const QString &chartsFolder, const QString &filesFolder);

/** Where a transfer continues a part file; an empty validator starts it from its first byte. */
struct Resume
{
    QByteArray validator;
    qint64 offset = 0;
    std::optional<bool> wifiOnly;
};

/**
 * Reads the resume state at `resumePath` and removes it: the validator of the bytes in the part
 * file and the policy of the transfer it continues. Creates the files folder.
 */
[[nodiscard]] Resume takeResume(const QString &resumePath, const QString &partPath, const QString &filesFolder);

/** A download's part file, opened and written on the file thread only. */
class PartFile
{
public:
    explicit PartFile(const QString &path)
        : m_file(path)
    {
    }
    /** Opens it for one reply: appended to when it continues the part, else emptied first. */
    bool open(bool append);
    /** False once any write failed, and for every write after. */
    bool write(const QByteArray &chunk);
    void close() { m_file.close(); }
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] QString path() const { return m_file.fileName(); }

private:
    QFile m_file;
    bool m_failed = false;
};

/** How a download arrived. */
enum class Arrival {
    Whole,
    /** Fewer bytes than announced or than its header places: the part may be resumed. */
    Short,
    /** More bytes than announced, or no archive header. */
    Damaged,
    /** The disk refused a write or the move into place. */
    NotSaved,
};

/** The end of a transfer on disk. */
struct Finish
{
    std::shared_ptr<PartFile> part;
    /** The archive's place; empty when the part is not to be installed. */
    QString target;
    /** Bytes the reply announced for the whole archive; -1 when unknown. */
    qint64 expected = -1;
    /** The part and its resume state stay when it holds bytes (a short arrival decides by `canResume`). */
    bool keepResume = false;
    /** The bytes have a validator: a short arrival may be resumed. */
    bool canResume = false;
    QString resumePath;
    QByteArray resumeState;
    std::function<bool(const QString &from, const QString &to)> move;
};

struct Finished
{
    /** Meaningful when the part was to be installed. */
    Arrival arrival = Arrival::Whole;
    /** The resume state was written: the part waits for a resume. */
    bool paused = false;
};

/**
 * Closes the part; installs it when asked and whole (as many bytes as announced and as its
 * PMTiles header places); keeps it with its resume state, or removes it.
 */
Finished finish(const Finish &finish);

} // namespace ChartDisk
