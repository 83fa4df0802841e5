#pragma once

#include <QtCore/QString>

#include <optional>

/**
 * Where the performance module keeps its files of one user and vessel, under the offline
 * store's folder "performance": each account has its own folder there
 * (DurableQueueOptions::accountFolder, "anonymous" when nobody is signed in), and the file
 * names carry the user ("local" when none) and the vessel made safe (CacheFile::safeName).
 * The safe names keep "-", so it is the account's folder that keeps two pairs of ids apart.
 * Pure, any thread: nothing is created here.
 */
namespace PerfFiles {

/** The account's folder under `folder` (the offline store's "performance"). */
[[nodiscard]] QString accountFolder(const QString &folder, const std::optional<QString> &user);

/** The workspace draft: "pelorin-performance-v1-<user>-<vessel>.json" in the account's folder. */
[[nodiscard]] QString workspacePath(const QString &folder, const std::optional<QString> &user, const QString &vessel);

/** The progress records: "pelorin-performance-progress-v1-<user>-<vessel>.json" in the account's folder. */
[[nodiscard]] QString progressPath(const QString &folder, const std::optional<QString> &user, const QString &vessel);

/** Where an unreadable draft is moved aside: "<file without .json>-unreadable-<ms>.json" beside it. */
[[nodiscard]] QString unreadablePath(const QString &path, qint64 ms);

} // namespace PerfFiles
