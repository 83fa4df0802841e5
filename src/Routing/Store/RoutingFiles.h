#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <optional>

/**
 * The routing store's files on disk: one writer thread replaces them, one job after another in
 * the order they were asked for, so the last state asked is the last one on disk, and nothing
 * is encoded or written on the main thread.
 */
namespace RoutingFiles {

/** A job's bytes, encoded on the writer thread; none leaves the file as it is. */
using Encode = std::function<std::optional<QByteArray>()>;

/**
 * After every write asked before: `encode`, then the file replaced whole (AtomicFile: 0600 in a
 * 0700 folder, the old file or the new one after a crash, never half). Any thread.
 */
void writeLater(QString path, Encode encode);

/** Waits until every write asked so far has ended. */
void waitForWrites();

} // namespace RoutingFiles
