#pragma once

#include "Core/AtomicFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

/**
 * The stores' cache files under the application's data folder, written through AtomicFile:
 * whole, synced with their folder (the old file or the new one survives a crash or a power
 * loss, never half of one), readable by the user alone (0600) in folders only the user may
 * enter (0700). Main thread only.
 */
namespace CacheFile {

/** The folder `relative` (such as "navdata") under the application's data folder. */
[[nodiscard]] QString dataFolder(const QString &relative);

/**
 * A file or folder name for an id: kept when it holds only ASCII letters, digits, "-" and
 * "_" (at most 64 of them), else the SHA-256 of its UTF-8 in hex; never "." or "..".
 */
[[nodiscard]] QString safeName(const QString &id);

/** The bytes of the file; none when it is missing or unreadable. */
[[nodiscard]] std::optional<QByteArray> read(const QString &path);

/**
 * Replaces the file with `bytes`, creating its folders 0700 and the file 0600; false on failure
 * (the old file stays as it was), with its reason in `error` when given.
 */
bool write(const QString &path, const QByteArray &bytes, AtomicFile::WriteError *error = nullptr);

/** Removes the file; a missing file is not an error. */
void remove(const QString &path);

/**
 * Moves a file that does not read out of the way of the next write, whole, as
 * "<file>.unreadable-<epoch ms>" beside it; false when it cannot. Any thread, as AtomicFile.
 */
bool setAside(const QString &path);

} // namespace CacheFile
