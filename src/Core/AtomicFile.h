#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QIODevice;

/**
 * The one way the program replaces its own files: each written whole through QSaveFile
 * (data synced, then renamed over the old file) and the folder synced after the rename, so
 * that a crash or a power loss leaves the old file or the new one, never half of one and
 * never an older save. Every write, the flush, the sync and the rename are checked: a full
 * disk, a quota, a read-only folder or an I/O error is a failure that leaves the old file as it
 * was. Files are 0600, folders the writer makes are 0700. Any thread.
 */
namespace AtomicFile {

/** Why a write did not reach the disk. */
enum class WriteError {
    None,
    DiskFull, // no space left, or the user's quota reached: it may succeed once space is freed
    Failed,   // anything else: a read-only or forbidden folder, an I/O error, a filler that gave up
};

/** What a store shows when its file could not be written because the disk is full. */
inline const QString kDiskFullText = QStringLiteral("Enregistrement impossible : disque plein.");

/**
 * What every export shows when the file the user chose could not be written there (a full disk,
 * a folder refused or gone): one text, whichever document it was.
 */
inline const QString kUserFileFailedText =
    QStringLiteral("Le fichier n’a pas pu être enregistré : vérifiez le dossier choisi et l’espace libre.");

/** `kDiskFullText` for a full disk, else `otherwise`: a store's own words for a failed save. */
[[nodiscard]] QString failureText(WriteError error, const QString &otherwise);

/**
 * A file or folder name for an id: kept when it holds only ASCII letters, digits, "-" and
 * "_" (at most 64 of them), else the SHA-256 of its UTF-8 in hex; never "." or "..".
 */
[[nodiscard]] QString safeName(const QString &id);

/** Creates every missing folder of `path`, narrowing each one it made to 0700; false when it cannot. */
bool makeFolder(const QString &path);

/** The bytes of the file; none when it is missing or unreadable. */
[[nodiscard]] std::optional<QByteArray> read(const QString &path);

/**
 * Replaces the file with `bytes`, creating its folders 0700 and the file 0600; false on failure,
 * with its reason in `error` when given.
 */
bool write(const QString &path, const QByteArray &bytes, WriteError *error = nullptr);

/** Writes a file's new contents, a piece at a time; false gives the write up. */
using Filler = std::function<bool(QIODevice &file)>;
/** Replaces the file with what `fill` writes, as write() does: a large file never sits in memory whole. */
bool write(const QString &path, const Filler &fill, WriteError *error = nullptr);

/**
 * Replaces a file the user chose (an export in a folder of theirs) with `bytes`, whole or not at
 * all, keeping the permissions a new file gets there, and syncs its folder; false on failure.
 */
bool writeUserFile(const QString &path, const QByteArray &bytes);

/** Removes the file and syncs its folder; true when no file is left at `path`. */
bool remove(const QString &path);

/** Renames a file (or folder) within one file system and syncs both folders; false on failure. */
bool rename(const QString &from, const QString &to);

/** Makes the entries of a folder (names made, renamed or removed) durable; false on failure. */
bool syncFolder(const QString &folder);

} // namespace AtomicFile
