#pragma once

#include "Core/AtomicFile.h"
#include "Routing/Wire/RoutingResult.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

/**
 * The routing store's files on disk: one writer thread replaces them, one job after another in
 * the order they were asked for, so the last state asked is the last one on disk, and nothing
 * is encoded or written on the main thread.
 */
namespace RoutingFiles {

/** A job's bytes, encoded on the writer thread; none leaves the file as it is. */
using Encode = std::function<std::optional<QByteArray>()>;

/** What the store shows when one of its files could not be written: the old file stays whole. */
inline const QString kSaveFailedText =
    QStringLiteral("Enregistrement du routage impossible sur cet ordinateur : la version précédente est conservée.");

/**
 * After every write asked before: `encode`, then the file replaced whole (AtomicFile: 0600 in a
 * 0700 folder, the old file or the new one after a crash, never half); its outcome comes back to
 * the awaiting thread (None as well when `encode` gave nothing). The write is under way once
 * asked: it goes on whether or not the task is awaited to its end.
 */
[[nodiscard]] QCoro::Task<AtomicFile::WriteError> write(QString path, Encode encode);

/**
 * The saved routings' files of `folder`, each replaced by its routings as one JSON array through
 * write(), all asked at once in the order given; the first failure comes back.
 */
[[nodiscard]] QCoro::Task<AtomicFile::WriteError> writeSavedRoutes(QString folder,
                                                                   std::vector<std::pair<QString, std::vector<RtSavedRoute>>> files);

/** The store's words for a failed write: AtomicFile's for a full disk, else kSaveFailedText. */
[[nodiscard]] QString failureText(AtomicFile::WriteError error);

/** Waits until every write asked so far has ended. */
void waitForWrites();

} // namespace RoutingFiles
