#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Offline/PMTiles.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The chart files folder holds only files named by this rule: a bare name of letters,
 * digits, ".", "_" and "-" ending in ".pmtiles", with no "..". Every name that comes from
 * the server or from a saved file passes it before it becomes a path, so no reply can make
 * the program write, read or delete outside the folder.
 */
namespace ChartFiles {

[[nodiscard]] bool isSafeName(const QString &name);

/** Bytes of a PMTiles archive's fixed header, the part `wholeArchiveEnd` reads. */
inline constexpr qsizetype kArchiveHeaderBytes = qsizetype(PMTiles::kHeaderBytes);

/**
 * Where the last section a PMTiles (version 3) header places ends: a whole archive holds at
 * least that many bytes. None when the bytes do not start with such a header, or its
 * sections overlap or do not add up (`PMTiles::layoutEnd`).
 */
[[nodiscard]] std::optional<quint64> wholeArchiveEnd(QByteArrayView header);

} // namespace ChartFiles

/** One entry of the server's chart catalogue: a PMTiles archive to download. */
struct ChartArchive
{
    QString id;
    QString kind;
    QString title;
    std::vector<double> bounds; // west, south, east, north; the count is not enforced
    int minzoom = 0;
    int maxzoom = 0;
    QString pmtiles;
    QString attribution;
    std::optional<QString> surveys;
    std::optional<bool> referenceOnly;
    std::optional<QString> termsURL;
    std::optional<std::vector<QString>> useLimitations;
    std::optional<QString> builtAt;
    std::optional<qint64> rank;

    static ChartArchive decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const ChartArchive &, const ChartArchive &) = default;

    /** Marked for reference only, or limited by the code "not_for_navigation". */
    [[nodiscard]] bool isReferenceOnly() const;
    /** The French label of the kind: "base", "osm", anything else a marine chart. */
    [[nodiscard]] QString kindLabel() const;
};

/**
 * The catalogue document. Entries whose `pmtiles` is not a safe file name are left out;
 * any other fault of one entry fails the whole document.
 */
struct ChartIndex
{
    std::vector<ChartArchive> archives;

    static ChartIndex decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
};

/** A regional extract cut out of an archive, a PMTiles file of its own. */
struct ChartExtract
{
    QString file;
    QString archiveId;
    QString parentFile;
    QString zoneName;
    std::vector<double> bounds; // west, south, east, north
    int minzoom = 0;
    int maxzoom = 0;
    qint64 bytes = 0;
    QDateTime createdAt;
    std::optional<QString> sourceBuiltAt;

    static ChartExtract decode(const JSONDecode::Object &o);
    /** Whether `file` and `parentFile` are safe file names; a record that is not is never used. */
    [[nodiscard]] bool hasSafeNames() const;
    /** `createdAt` as an internet date-time in UTC with whole seconds. */
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const ChartExtract &, const ChartExtract &) = default;

    /**
     * The file name of a new extract of the archive file `parent` for the zone `zone`:
     * the parent's name less ".pmtiles", "__", the zone's slug (at most 40 characters,
     * "zone" when nothing is left) and ".pmtiles". None when `parent` is not a safe name.
     */
    [[nodiscard]] static std::optional<QString> fileName(const QString &parent, const QString &zone);
};

[[nodiscard]] size_t qHash(const ChartArchive &archive, size_t seed = 0);
[[nodiscard]] size_t qHash(const ChartExtract &extract, size_t seed = 0);
