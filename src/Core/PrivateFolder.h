#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <stdexcept>

/** A file of the user's that could not be written in its private folder; the caller shows its own message. */
class PrivateFolderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * The folders under the user's cache or data folder that hold files of theirs (exports,
 * downloaded documents): 0700, the user's own, never reached through a link, with files
 * written 0600 through AtomicFile. Any thread.
 */
namespace PrivateFolder {

/**
 * Makes `folder` ready for the user's files: created 0700 (with its parents) when missing,
 * narrowed to 0700 when it is the user's own folder; throws PrivateFolderError when it is a
 * symbolic link, not a folder, someone else's, or cannot be made.
 */
void prepare(const QString &folder);

/**
 * Writes `bytes` in `folder` (prepared as above) under `name`, atomically and 0600, replacing
 * a file of that name; returns its path. Throws PrivateFolderError when the bytes are empty,
 * the name is not a plain file name (empty, ".", "..", or holding "/") or the file cannot be written.
 */
QString write(const QString &folder, const QString &name, const QByteArray &bytes);

} // namespace PrivateFolder
