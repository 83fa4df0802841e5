#pragma once

#include "Core/CancelToken.h"
#include "Offline/PMTiles.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class APIClient;
class Clock;
class OfflineStore;

/** What to cut out of a remote archive: where it is, the zone (degrees), the zooms, the network allowed. */
struct ChartExtractRequest
{
    QUrl remote;
    QString userAgent;
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    int minZoom = 0;
    int maxZoom = 0;
    /** Reads may use an expensive or constrained network (cellular, a shared connection). */
    bool allowsExpensive = false;

    friend bool operator==(const ChartExtractRequest &, const ChartExtractRequest &) = default;
};
/** All nine fields in order; a zero coordinate hashes the same whatever its sign. */
[[nodiscard]] size_t qHash(const ChartExtractRequest &request, size_t seed = 0);

/** One tile content to copy: its offset in the remote tile data and its length. */
struct ChartExtractContent
{
    std::uint64_t source = 0;
    std::uint64_t length = 0;

    friend bool operator==(const ChartExtractContent &, const ChartExtractContent &) = default;
};

/**
 * A planned extract: the remote archive as read (header, entity tag, metadata as stored) and the
 * new archive's tile entries, already placed in its tile data, with the distinct contents to copy
 * in the order they follow each other there. A plain value: it can be kept and run later.
 */
struct ChartExtractPlan
{
    ChartExtractRequest request;
    PMTiles::Header header;
    /** The tag of the first read; every later read is pinned to it. None when the server sent none. */
    std::optional<QByteArray> etag;
    /** The remote metadata block exactly as stored (still in the header's internal compression). */
    std::string metadata;
    std::vector<PMTiles::Entry> entries;
    std::vector<ChartExtractContent> contents;
    std::uint64_t tileBytes = 0;
    int minZoom = 0;
    int maxZoom = 0;
    /** How the new archive's directories are laid out. */
    PMTiles::DirectoryLayout layout;
};

/**
 * Regional extracts of a remote PMTiles archive read by HTTP ranges: planning (header, root,
 * metadata and the leaf directories that hold a wanted tile), the ranged read every step uses,
 * and the run that copies the tiles and writes the new archive. Main thread: the reads go
 * through the program's HTTP client as streamed replies read into buffers bounded by the range
 * asked; inflating, decoding, sorting and directory building run on a worker, file work on the
 * offline store's file thread.
 */
namespace PMTilesExtractor {

inline constexpr std::uint64_t kFirstReadBytes = 16384;
inline constexpr std::uint64_t kMaxTiles = 4'000'000;
inline constexpr int kLeafReadsInFlight = 6;
inline constexpr int kBatchReadsInFlight = 4;
/** Neighbouring contents at most this far apart share one read; the gap is read and dropped. */
inline constexpr std::uint64_t kBatchGap = 131072;
/** The most one read spans from its first byte to the end of its last content (one longer content excepted). */
inline constexpr std::uint64_t kBatchSpan = 8388608;
/** The largest single tile content, as the format's readers take one tile. */
inline constexpr std::uint64_t kMaxContentBytes = PMTiles::kMaxInflatedBytes;
inline constexpr std::chrono::seconds kRequestTimeout{60};
/** Sends of one read: the first and three more after a transport failure. */
inline constexpr int kAttempts = 4;

inline const QString kIncompleteText = QStringLiteral("Réponse incomplète du serveur.");
inline const QString kRepublishedText = QStringLiteral("La carte a été republiée pendant l’extraction : relancez-la.");
inline const QString kCompressionText = QStringLiteral("Compression de cette carte non prise en charge pour un extrait.");
inline const QString kOutsideText = QStringLiteral("Cette zone est en dehors de la carte.");
inline const QString kTooManyText = QStringLiteral("Zone trop grande pour un extrait : réduisez-la ou baissez le zoom maximal.");
inline const QString kNoDataText = QStringLiteral("Aucune donnée de cette carte dans la zone choisie.");
inline const QString kTreeText = QStringLiteral("Répertoires de cette carte trop profonds ou en boucle : extrait impossible.");
inline const QString kNotSavedText = QStringLiteral("L’extrait n’a pas pu être enregistré sur cet ordinateur.");
/** "Le serveur ne permet pas de lire la carte par morceaux (<status>)." */
[[nodiscard]] QString noRangesText(int status);

/** A failure of an extract; `message()` is the French text. */
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

/** Moves the finished archive over the destination in one step; false when it could not. */
using FileMover = std::function<bool(const QString &from, const QString &to)>;

struct Services
{
    APIClient &api;
    /** Its file thread does the run's file work; its "charts" folder holds the work folders. */
    OfflineStore &offline;
    /** The waits between attempts and the time limit of each read. */
    Clock &clock;
    /** The chart store's mover; a plain rename when empty. */
    FileMover move;
};

/** What one ranged read gave: the bytes and the entity tag to pin the next reads to. */
struct Fetched
{
    QByteArray bytes;
    std::optional<QByteArray> etag;
};

/** A tag marked weak ("W/…"): it is never sent in If-Match, where it could never match. */
[[nodiscard]] bool isWeak(const QByteArray &etag);

/**
 * Reads `length` bytes from `from`: a 206 of exactly that many bytes (any non-empty body when
 * not `exact`). A strong `etag` goes out as If-Match; an answer whose ETag differs from `etag`
 * is a republished file. Transport failures are sent again after 2, 4 and 6 s; statuses are
 * never retried. Throws Failure, APIError (transport) or CancelledError.
 */
QCoro::Task<Fetched> fetch(Services services, ChartExtractRequest request, std::uint64_t from, std::uint64_t length,
                           std::optional<QByteArray> etag, bool exact, CancelToken cancel = {});

/** Plans the extract of `request`. Throws Failure, PMTiles::FormatError, APIError or CancelledError. */
QCoro::Task<ChartExtractPlan> plan(Services services, ChartExtractRequest request, CancelToken cancel = {});

/** Called after each wave of reads with the tile bytes written so far and the plan's total. */
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

/**
 * Runs `plan` into the archive `destination`, which is replaced in one rename only once the new
 * archive is whole; returns its size in bytes. The archive is written in its final order (the
 * head, then the tile data wave by wave) to "out.pmtiles" in a folder "extract-<UUID>" of the
 * storage root's "charts" folder (same volume as the chart files), removed however the run ends.
 */
QCoro::Task<std::uint64_t> run(Services services, ChartExtractPlan plan, QString destination, Progress progress,
                               CancelToken cancel = {});

// ---- the pure steps, for the tests ---------------------------------------------------------

/** The zone clipped to the archive's bounds and the zooms to its range; Failure when they do not overlap. */
struct Zone
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    int minZoom = 0;
    int maxZoom = 0;
};
[[nodiscard]] Zone clip(const ChartExtractRequest &request, const PMTiles::Header &header);
/** Tiles the zone covers over its zooms (saturating). */
[[nodiscard]] std::uint64_t tileCount(const Zone &zone);
/** The ids of the zone's tiles, ascending; Failure past kMaxTiles. */
[[nodiscard]] std::vector<std::uint64_t> wantedIds(const Zone &zone);

/** A leaf directory to read: its place in the leaf section. */
struct Leaf
{
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    friend bool operator==(const Leaf &, const Leaf &) = default;
};
/** What one directory gives: the new tile entries of the wanted ids, and the leaves that hold some. */
struct Matched
{
    std::vector<PMTiles::Entry> tiles;
    std::vector<Leaf> leaves;
};
/** Matches a decoded directory against the sorted wanted ids; runs are cut to the wanted stretches. */
void match(const std::vector<PMTiles::Entry> &directory, const std::vector<std::uint64_t> &wanted, Matched &into);
/** Sorts the entries and places their contents in new tile data; returns the contents and sets each offset. */
[[nodiscard]] std::vector<ChartExtractContent> layOut(std::vector<PMTiles::Entry> &entries, std::uint64_t &tileBytes);

/** One ranged read of the run: [start, end) of the remote tile data and the contents it covers. */
struct Batch
{
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::vector<ChartExtractContent> items;
};
[[nodiscard]] std::vector<Batch> batches(const std::vector<ChartExtractContent> &contents);

/** The new archive's header for its directories, laid out header, root, metadata, leaves, tiles. */
[[nodiscard]] PMTiles::Header extractHeader(const ChartExtractPlan &plan, const PMTiles::Directories &directories,
                                            std::uint64_t metadataLength);
/**
 * The remote metadata (as stored) with the extract's "bounds", "center", "minzoom" and
 * "maxzoom", each written as the source wrote it (text or numbers), every other key kept;
 * unchanged when it is not a JSON object.
 */
[[nodiscard]] std::string extractMetadata(const ChartExtractPlan &plan, const PMTiles::Header &header);

} // namespace PMTilesExtractor
