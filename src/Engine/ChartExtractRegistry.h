#pragma once

#include "Engine/ChartRecords.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

/**
 * The registry of regional extracts: one record per extract file of the chart files folder,
 * sorted by parent file then zone name, saved as "extracts.json" in the charts folder. The
 * chart store holds the list and calls these functions; only its file is touched here.
 */
namespace ChartExtractRegistry {

inline constexpr QLatin1StringView kFileName{"extracts.json"};
/** Where a saved registry that does not decode is moved, so that no save overwrites it. */
inline constexpr QLatin1StringView kUnreadableFileName{"extracts.unreadable.json"};

/** Parent file, then zone name, both by code point; true when `a` sorts before `b`. */
[[nodiscard]] bool sortsBefore(const ChartExtract &a, const ChartExtract &b);

/**
 * The registry with `extract` in place of any record of the same file, in sorted place;
 * unchanged when the extract's names are not safe file names.
 */
[[nodiscard]] std::vector<ChartExtract> registered(std::vector<ChartExtract> extracts, const ChartExtract &extract);
/** The registry without the records of `file`. */
[[nodiscard]] std::vector<ChartExtract> removed(std::vector<ChartExtract> extracts, const QString &file);
/** The records cut from `archive`, in registry order. */
[[nodiscard]] std::vector<ChartExtract> of(const std::vector<ChartExtract> &extracts, const ChartArchive &archive);

/** Compact JSON array of the records in registry order. */
[[nodiscard]] QByteArray encode(const std::vector<ChartExtract> &extracts);
/**
 * The records of a saved registry in the file's order, leaving out records whose names are
 * not safe file names; throws JSONDecodeError when one record fails to decode.
 */
[[nodiscard]] std::vector<ChartExtract> decode(const QByteArray &bytes);

/** A registry read from the charts folder. */
struct Loaded
{
    std::vector<ChartExtract> extracts;
    /** The path the unreadable file was moved to; empty when the file was read or missing. */
    QString keptAside;
};

/**
 * Reads "extracts.json" of `chartsFolder`. A missing file is an empty registry; a file that
 * cannot be read or decoded is moved to kUnreadableFileName (numbered when that exists) and
 * the registry starts empty.
 */
[[nodiscard]] Loaded load(const QString &chartsFolder);
/** Replaces "extracts.json" of `chartsFolder` at once (0600); false when it kept its content. */
bool save(const QString &chartsFolder, const std::vector<ChartExtract> &extracts);

/** Deletes the extract's file in `filesFolder`; a name that is not safe deletes nothing. */
bool deleteFile(const QString &filesFolder, const ChartExtract &extract);

/** Bytes the file takes on disk (its allocated blocks); 0 when it cannot be read. */
[[nodiscard]] qint64 fileSize(const QString &path);
/** Disk space of the files named in `downloaded` that are no registered extract. */
[[nodiscard]] qint64 archiveBytes(const QString &filesFolder, const QStringList &downloaded,
                                  const std::vector<ChartExtract> &extracts);
/** Disk space of the registered extracts' files; a missing file counts 0. */
[[nodiscard]] qint64 extractBytes(const QString &filesFolder, const std::vector<ChartExtract> &extracts);

} // namespace ChartExtractRegistry
