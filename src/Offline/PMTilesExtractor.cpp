#include "Offline/PMTilesExtractor.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AtomicFile.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/JSONValue.h"
#include "Core/PoolWork.h"
#include "Engine/OfflineStore.h"
#include "Offline/TileMath.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHashFunctions>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <unordered_map>

#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

size_t qHash(const ChartExtractRequest &request, size_t seed)
{
    // +0.0 and −0.0 are equal, so they must hash alike.
    const auto degrees = [](double value) { return value == 0 ? 0.0 : value; };
    QtPrivate::QHashCombine combine;
    seed = combine(seed, request.remote);
    seed = combine(seed, request.userAgent);
    seed = combine(seed, degrees(request.south));
    seed = combine(seed, degrees(request.west));
    seed = combine(seed, degrees(request.north));
    seed = combine(seed, degrees(request.east));
    seed = combine(seed, request.minZoom);
    seed = combine(seed, request.maxZoom);
    seed = combine(seed, request.allowsExpensive);
    return seed;
}

namespace PMTilesExtractor {

namespace {

const QString kInvalidArchiveText = QStringLiteral("Archive PMTiles invalide.");
/** Stretches handed to one writev, within every system's IOV_MAX. */
constexpr std::size_t kStretchesPerWrite = 1024;
/** What Qt holds of one reply before it stops reading the connection (it is taken at each readyRead). */
constexpr std::uint64_t kReadBufferBytes = 2u << 20;

/** a + b, or a FormatError when the archive's numbers pass 2^64 − 1. */
std::uint64_t checkedSum(std::uint64_t a, std::uint64_t b)
{
    if (b > UINT64_MAX - a)
        throw PMTiles::FormatError(kInvalidArchiveText.toStdString());
    return a + b;
}

std::string_view viewOf(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

/** A read that did not get through (connection, time limit): sent again. */
struct TransportFailure
{
    APIError error;
};

/** The bytes of one ranged read as they arrive, never more than asked plus one. */
struct Reading
{
    QByteArray body;
    std::uint64_t length = 0;
    int status = -1;
    bool refused = false; ///< a status other than 206: not read further
    bool overlong = false;
    bool timedOut = false;
};

/**
 * Ends a reply not read further, once Qt is done delivering the signal it was judged in (an
 * abort from inside it reports the reply's end twice), and only while nothing ended it meanwhile.
 */
void stopLater(QNetworkReply *reply)
{
    QMetaObject::invokeMethod(
        reply,
        [reply] {
            if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
                reply->abort();
        },
        Qt::QueuedConnection);
}

QCoro::Task<Fetched> fetchOnce(Services services, const ChartExtractRequest &request, std::uint64_t from,
                               std::uint64_t length, const std::optional<QByteArray> &etag, bool exact,
                               const CancelToken &cancel, QByteArray spare)
{
    QNetworkRequest out(request.remote);
    out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    out.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    out.setRawHeader("Range", "bytes=" + QByteArray::number(from) + '-' + QByteArray::number(from + length - 1));
    out.setRawHeader("User-Agent", request.userAgent.toUtf8());
    // The raw bytes, so that their length can be judged (and Qt inflates nothing).
    out.setRawHeader("Accept-Encoding", "identity");
    if (etag && !isWeak(*etag))
        out.setRawHeader("If-Match", *etag);

    auto reading = std::make_shared<Reading>();
    reading->length = length;
    // A buffer of an earlier read keeps its room: the range is read into pages already touched.
    reading->body = std::move(spare);
    reading->body.resize(0);
    const QPointer<QNetworkReply> reply = services.api.openStream({out, "GET", {}, double(kRequestTimeout.count())});
    // Qt holds no more than this unread: the rest waits on the connection.
    reply->setReadBufferSize(qint64(std::min<std::uint64_t>(length + 1, kReadBufferBytes)));
    const auto take = [reading, raw = reply.data()] {
        if (reading->refused || reading->overlong)
            return;
        if (reading->status < 0) {
            const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid())
                return;
            reading->status = status.toInt();
            if (reading->status != 206) {
                reading->refused = true;
                // a status of error is Qt's to end (its own error would follow an abort's); any
                // other (a whole archive for a range) is not read further
                if (reading->status < 400)
                    stopLater(raw);
                return;
            }
            reading->body.reserve(qsizetype(reading->length));
        }
        if (!raw->isOpen())
            return;
        // Straight into the buffer reserved for the range: one more byte than asked tells an overlong body.
        const qint64 room = qint64(reading->length) + 1 - reading->body.size();
        const qint64 wanted = std::min(room, raw->bytesAvailable());
        if (wanted <= 0)
            return;
        const qsizetype at = reading->body.size();
        reading->body.resize(at + qsizetype(wanted));
        const qint64 got = raw->read(reading->body.data() + at, wanted);
        reading->body.resize(at + qsizetype(std::max<qint64>(got, 0)));
        if (std::uint64_t(reading->body.size()) > reading->length) {
            reading->overlong = true;
            stopLater(raw);
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, take);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    const auto deleteReply = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
    Clock &clock = services.clock;
    const auto timer = clock.schedule(kRequestTimeout, reply, [reading, raw = reply.data()] {
        reading->timedOut = true;
        raw->abort();
    });
    try {
        co_await Async::finished(reply, cancel);
    } catch (const CancelledError &) {
        clock.cancel(timer);
        throw;
    }
    clock.cancel(timer);
    if (!reply)
        throw CancelledError();
    if (!reading->refused && !reading->overlong && !reading->timedOut)
        take(); // what came with the end

    if (reading->timedOut)
        throw TransportFailure{APIError::transport(QStringLiteral("Le serveur ne répond pas."))};
    if (reading->refused || (reading->status >= 0 && reading->status != 206)) {
        if (reading->status == 412)
            throw Failure(kRepublishedText);
        throw Failure(noRangesText(reading->status));
    }
    if (reading->overlong)
        throw Failure(kIncompleteText);
    if (reading->status < 0 || APIClient::transportFailed(*reply))
        throw TransportFailure{reading->status < 0 && reply->error() == QNetworkReply::NoError
                                   ? APIError::transport(QStringLiteral("Réponse du serveur illisible."))
                                   : APIClient::transferFailure(reply->error(), true)};
    // A body that stops before its announced length broke off on the way.
    bool announced = false;
    const qint64 contentLength = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    if (announced && reading->body.size() < contentLength)
        throw TransportFailure{APIClient::transferFailure(QNetworkReply::RemoteHostClosedError, true)};
    const std::uint64_t got = std::uint64_t(reading->body.size());
    if (got == 0 || (exact && got != length))
        throw Failure(kIncompleteText);
    const QByteArray answered = reply->rawHeader("ETag");
    if (etag && !answered.isEmpty() && answered != *etag)
        throw Failure(kRepublishedText);
    Fetched fetched;
    fetched.bytes = std::move(reading->body);
    fetched.etag = answered.isEmpty() ? etag : std::optional<QByteArray>(answered);
    co_return fetched;
}

/** `fetch`, its first attempt reading into `spare` (an earlier read's buffer, or none). */
QCoro::Task<Fetched> fetchInto(Services services, ChartExtractRequest request, std::uint64_t from, std::uint64_t length,
                               std::optional<QByteArray> etag, bool exact, CancelToken cancel, QByteArray spare)
{
    if (length == 0)
        co_return Fetched{{}, etag};
    // Every caller caps its lengths first; this is the last guard before an allocation.
    if (length > std::max(kBatchSpan, kMaxContentBytes) + kBatchGap || length - 1 > UINT64_MAX - from)
        throw PMTiles::FormatError(kInvalidArchiveText.toStdString());
    for (int attempt = 1;; ++attempt) {
        cancel.throwIfCancelled();
        try {
            QCoro::Task<Fetched> once = fetchOnce(services, request, from, length, etag, exact, cancel, std::move(spare));
            co_return co_await std::move(once);
        } catch (const TransportFailure &transport) {
            if (transport.error.kind() == APIError::Kind::Cancelled || attempt == kAttempts)
                throw transport.error;
        }
        co_await services.clock.sleep(std::chrono::seconds(2 * attempt), cancel);
    }
}

/**
 * Runs `count` pieces of work at once, each a task made by `make(i, token)`, and gives their
 * results in index order. The first failure cancels the others and is thrown once all ended.
 */
template<typename T>
QCoro::Task<> joinOne(QCoro::Task<T> work, std::optional<T> *slot, std::exception_ptr *failure, CancelToken group)
{
    try {
        *slot = co_await std::move(work);
    } catch (...) {
        if (!*failure)
            *failure = std::current_exception();
        group.cancel();
    }
}

template<typename T, typename Make>
QCoro::Task<std::vector<T>> together(std::size_t count, CancelToken outer, Make make)
{
    CancelToken group;
    const CancelToken::Registration link = outer.onCancel([group]() mutable { group.cancel(); });
    std::vector<std::optional<T>> slots(count);
    std::exception_ptr failure;
    std::vector<QCoro::Task<>> running;
    running.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        running.push_back(joinOne<T>(make(i, group), &slots[i], &failure, group));
    for (QCoro::Task<> &task : running)
        co_await std::move(task);
    if (failure)
        std::rethrow_exception(failure);
    std::vector<T> results;
    results.reserve(count);
    for (std::optional<T> &slot : slots)
        results.push_back(std::move(*slot));
    co_return results;
}

template<typename Work>
QCoro::Task<std::invoke_result_t<Work &>> onFiles(const Services &services, Work work)
{
    return services.offline.fileTask(std::move(work));
}

/** A directory as stored, inflated and decoded, matched against the wanted ids. */
Matched matchStored(const QByteArray &stored, PMTiles::Compression compression,
                    const std::shared_ptr<const std::vector<std::uint64_t>> &wanted)
{
    const std::string inflated = PMTiles::decompress(viewOf(stored), compression, PMTiles::kMaxDirectoryBytes);
    Matched matched;
    match(PMTiles::decodeDirectory(inflated), *wanted, matched);
    return matched;
}

/** One leaf directory read, inflated, decoded and matched. */
QCoro::Task<Matched> readLeaf(Services services, ChartExtractRequest request, std::uint64_t from, std::uint32_t length,
                              std::optional<QByteArray> etag, PMTiles::Compression compression,
                              std::shared_ptr<const std::vector<std::uint64_t>> wanted, CancelToken cancel)
{
    QCoro::Task<Fetched> reading = fetch(services, request, from, length, etag, true, cancel);
    const Fetched read = co_await std::move(reading);
    const QByteArray bytes = read.bytes;
    QCoro::Task<Matched> matching = PoolWork::run([bytes, compression, wanted] { return matchStored(bytes, compression, wanted); });
    co_return co_await std::move(matching);
}

/** The new archive's header, root directory, metadata and leaf directories. */
struct Head
{
    std::string bytes;
};

/** What writing a wave gave: whether it was written whole, and its buffers to read into again. */
struct Stored
{
    bool done = false;
    std::vector<QByteArray> buffers;
};

bool plainRename(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

/** A file of the run, used on the file thread only. */
struct RunFile
{
    int fd = -1;
    ~RunFile() { close(); }
    bool open(const QString &path, int flags)
    {
        fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
        return fd >= 0;
    }
    bool close()
    {
        if (fd < 0)
            return true;
        const bool closed = ::close(fd) == 0;
        fd = -1;
        return closed;
    }
    /** Writes the stretches whole, in order; false on any failed write. */
    bool writeGathered(std::vector<iovec> stretches) const
    {
        std::size_t first = 0;
        while (first < stretches.size()) {
            const ssize_t written = ::writev(fd, stretches.data() + first, int(stretches.size() - first));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            std::size_t left = std::size_t(written);
            while (first < stretches.size() && left >= stretches[first].iov_len)
                left -= stretches[first++].iov_len;
            if (left > 0) {
                stretches[first].iov_base = static_cast<char *>(stretches[first].iov_base) + left;
                stretches[first].iov_len -= left;
            }
        }
        return true;
    }
    /** Writes the bytes whole; false on any failed write. */
    bool write(const char *data, std::uint64_t size) const
    {
        while (size > 0) {
            const ssize_t written = ::write(fd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= std::uint64_t(written);
        }
        return true;
    }
};

} // namespace

QString noRangesText(int status)
{
    return QStringLiteral("Le serveur ne permet pas de lire la carte par morceaux (%1).").arg(status < 0 ? 0 : status);
}

bool isWeak(const QByteArray &etag)
{
    return etag.startsWith("W/") || etag.startsWith("w/");
}

QCoro::Task<Fetched> fetch(Services services, ChartExtractRequest request, std::uint64_t from, std::uint64_t length,
                           std::optional<QByteArray> etag, bool exact, CancelToken cancel)
{
    return fetchInto(std::move(services), std::move(request), from, length, std::move(etag), exact, std::move(cancel), {});
}

// ---------------------------------------------------------------------------------------------
// Planning

Zone clip(const ChartExtractRequest &request, const PMTiles::Header &header)
{
    Zone zone;
    zone.minZoom = std::max(request.minZoom, int(header.minZoom));
    zone.maxZoom = std::max(zone.minZoom, std::min(request.maxZoom, int(header.maxZoom)));
    zone.south = std::max(request.south, header.minLat);
    zone.north = std::min(request.north, header.maxLat);
    zone.west = std::max(request.west, header.minLon);
    zone.east = std::min(request.east, header.maxLon);
    // Also refuses a zone given east before west (one across the antimeridian) and NaN edges.
    if (!(zone.south < zone.north && zone.west < zone.east))
        throw Failure(kOutsideText);
    return zone;
}

std::uint64_t tileCount(const Zone &zone)
{
    std::uint64_t total = 0;
    for (int z = std::max(0, zone.minZoom); z <= std::min(zone.maxZoom, PMTiles::kMaxZoom); ++z) {
        const std::uint64_t columns = TileMath::x(zone.east, z) - TileMath::x(zone.west, z) + 1;
        const std::uint64_t rows = TileMath::y(zone.south, z) - TileMath::y(zone.north, z) + 1;
        if (rows != 0 && columns > (UINT64_MAX - total) / rows)
            return UINT64_MAX;
        total += columns * rows;
    }
    return total;
}

std::vector<std::uint64_t> wantedIds(const Zone &zone)
{
    const std::uint64_t count = tileCount(zone);
    if (count > kMaxTiles)
        throw Failure(kTooManyText);
    std::vector<std::uint64_t> ids;
    ids.reserve(std::size_t(count));
    for (int z = std::max(0, zone.minZoom); z <= std::min(zone.maxZoom, PMTiles::kMaxZoom); ++z) {
        const std::uint64_t x0 = TileMath::x(zone.west, z), x1 = TileMath::x(zone.east, z);
        const std::uint64_t y0 = TileMath::y(zone.north, z), y1 = TileMath::y(zone.south, z);
        for (std::uint64_t x = x0; x <= x1; ++x) {
            for (std::uint64_t y = y0; y <= y1; ++y)
                ids.push_back(PMTiles::tileId(z, x, y));
        }
    }
    std::ranges::sort(ids);
    return ids;
}

void match(const std::vector<PMTiles::Entry> &directory, const std::vector<std::uint64_t> &wanted, Matched &into)
{
    for (std::size_t i = 0; i < directory.size(); ++i) {
        const PMTiles::Entry &entry = directory[i];
        auto at = std::ranges::lower_bound(wanted, entry.tileId);
        if (entry.runLength > 0) {
            const std::uint64_t end = checkedSum(entry.tileId, entry.runLength);
            while (at != wanted.end() && *at < end) {
                auto last = at;
                while (last + 1 != wanted.end() && *(last + 1) == *last + 1 && *(last + 1) < end)
                    ++last;
                into.tiles.push_back({*at, entry.offset, entry.length, std::uint32_t(last - at + 1)});
                at = last + 1;
            }
        } else {
            const bool last = i + 1 == directory.size();
            if (at != wanted.end() && (last || *at < directory[i + 1].tileId))
                into.leaves.push_back({entry.offset, entry.length});
        }
    }
}

std::vector<ChartExtractContent> layOut(std::vector<PMTiles::Entry> &entries, std::uint64_t &tileBytes)
{
    std::ranges::sort(entries, {}, &PMTiles::Entry::tileId);
    std::vector<ChartExtractContent> contents;
    std::unordered_map<std::uint64_t, std::uint64_t> placed;
    std::uint64_t running = 0;
    for (PMTiles::Entry &entry : entries) {
        const auto [found, fresh] = placed.try_emplace(entry.offset, running);
        if (fresh) {
            contents.push_back({entry.offset, entry.length});
            running += entry.length;
        }
        entry.offset = found->second;
    }
    tileBytes = running;
    return contents;
}

QCoro::Task<ChartExtractPlan> plan(Services services, ChartExtractRequest request, CancelToken cancel)
{
    QCoro::Task<Fetched> firstRead = fetch(services, request, 0, kFirstReadBytes, std::nullopt, false, cancel);
    const Fetched first = co_await std::move(firstRead);
    ChartExtractPlan result;
    result.request = request;
    result.etag = first.etag;
    result.header = PMTiles::Header(viewOf(first.bytes));
    const PMTiles::Header &header = result.header;
    if (header.internalCompression != PMTiles::Compression::None && header.internalCompression != PMTiles::Compression::Gzip)
        throw Failure(kCompressionText);
    const Zone zone = clip(request, header);
    result.minZoom = zone.minZoom;
    result.maxZoom = zone.maxZoom;
    if (tileCount(zone) > kMaxTiles)
        throw Failure(kTooManyText);
    // Lengths the archive announces are held to the format's caps before anything is read or allocated.
    if (header.rootLength > PMTiles::kMaxDirectoryBytes || header.metadataLength > PMTiles::kMaxMetadataBytes)
        throw PMTiles::FormatError(kInvalidArchiveText.toStdString());
    const std::uint64_t rootEnd = checkedSum(header.rootOffset, header.rootLength);
    (void)checkedSum(header.metadataOffset, header.metadataLength);
    (void)checkedSum(header.leafOffset, header.leafLength);

    QCoro::Task<std::vector<std::uint64_t>> listing = PoolWork::run([zone] { return wantedIds(zone); });
    std::vector<std::uint64_t> listed = co_await std::move(listing);
    const auto wanted = std::make_shared<const std::vector<std::uint64_t>>(std::move(listed));

    QByteArray root;
    if (std::uint64_t(first.bytes.size()) >= rootEnd) {
        root = first.bytes.mid(qsizetype(header.rootOffset), qsizetype(header.rootLength));
    } else {
        QCoro::Task<Fetched> rootRead = fetch(services, request, header.rootOffset, header.rootLength, result.etag, true, cancel);
        root = (co_await std::move(rootRead)).bytes;
    }
    QCoro::Task<Fetched> metadataRead =
        fetch(services, request, header.metadataOffset, header.metadataLength, result.etag, true, cancel);
    const Fetched metadata = co_await std::move(metadataRead);
    result.metadata = metadata.bytes.toStdString();

    const PMTiles::Compression compression = header.internalCompression;
    QCoro::Task<Matched> matching = PoolWork::run([root, compression, wanted] { return matchStored(root, compression, wanted); });
    Matched level = co_await std::move(matching);
    std::vector<PMTiles::Entry> emitted = std::move(level.tiles);
    std::set<std::pair<std::uint64_t, std::uint32_t>> seen;
    for (int depth = 1; !level.leaves.empty(); ++depth) {
        cancel.throwIfCancelled();
        // Leaves below the last level followed, or met again, would leave tiles out unseen.
        if (depth > PMTiles::kMaxLeafDepth)
            throw Failure(kTreeText);
        const std::vector<Leaf> leaves = std::move(level.leaves);
        for (const Leaf &leaf : leaves) {
            if (!seen.emplace(leaf.offset, leaf.length).second)
                throw Failure(kTreeText);
            if (leaf.length > PMTiles::kMaxDirectoryBytes || checkedSum(leaf.offset, leaf.length) > header.leafLength)
                throw PMTiles::FormatError(kInvalidArchiveText.toStdString());
        }
        level = {};
        for (std::size_t at = 0; at < leaves.size(); at += kLeafReadsInFlight) {
            const std::size_t count = std::min<std::size_t>(kLeafReadsInFlight, leaves.size() - at);
            const std::optional<QByteArray> etag = result.etag;
            QCoro::Task<std::vector<Matched>> group = together<Matched>(count, cancel, [&, at](std::size_t i, CancelToken token) {
                return readLeaf(services, request, header.leafOffset + leaves[at + i].offset, leaves[at + i].length, etag,
                                compression, wanted, token);
            });
            std::vector<Matched> read = co_await std::move(group);
            for (Matched &one : read) {
                emitted.insert(emitted.end(), one.tiles.begin(), one.tiles.end());
                level.leaves.insert(level.leaves.end(), one.leaves.begin(), one.leaves.end());
            }
        }
    }
    if (emitted.empty())
        throw Failure(kNoDataText);
    struct Laid
    {
        std::vector<PMTiles::Entry> entries;
        std::vector<ChartExtractContent> contents;
        std::uint64_t tileBytes = 0;
    };
    QCoro::Task<Laid> laying = PoolWork::run([entries = std::move(emitted)]() mutable {
        Laid laid;
        laid.contents = layOut(entries, laid.tileBytes);
        laid.entries = std::move(entries);
        return laid;
    });
    Laid laid = co_await std::move(laying);
    result.entries = std::move(laid.entries);
    result.contents = std::move(laid.contents);
    result.tileBytes = laid.tileBytes;
    co_return result;
}

// ---------------------------------------------------------------------------------------------
// The run

std::vector<Batch> batches(const std::vector<ChartExtractContent> &contents)
{
    std::vector<Batch> out;
    for (const ChartExtractContent &content : contents) {
        const std::uint64_t end = checkedSum(content.source, content.length);
        if (!out.empty()) {
            Batch &last = out.back();
            if (content.source >= last.end && content.source - last.end <= kBatchGap && end - last.start <= kBatchSpan) {
                last.items.push_back(content);
                last.end = end;
                continue;
            }
        }
        out.push_back({content.source, end, {content}});
    }
    return out;
}

PMTiles::Header extractHeader(const ChartExtractPlan &plan, const PMTiles::Directories &directories, std::uint64_t metadataLength)
{
    const ChartExtractRequest &request = plan.request;
    PMTiles::Header header;
    header.rootOffset = PMTiles::kHeaderBytes;
    header.rootLength = directories.root.size();
    header.metadataOffset = header.rootOffset + header.rootLength;
    header.metadataLength = metadataLength;
    header.leafOffset = header.metadataOffset + header.metadataLength;
    header.leafLength = directories.leaves.size();
    header.dataOffset = header.leafOffset + header.leafLength;
    header.dataLength = plan.tileBytes;
    header.addressedTiles = 0;
    for (const PMTiles::Entry &entry : plan.entries)
        header.addressedTiles += entry.runLength;
    header.tileEntries = plan.entries.size();
    header.tileContents = plan.contents.size();
    header.clustered = true;
    header.internalCompression = plan.header.internalCompression;
    header.tileCompression = plan.header.tileCompression;
    header.tileType = plan.header.tileType;
    header.minZoom = std::uint8_t(plan.minZoom);
    header.maxZoom = std::uint8_t(plan.maxZoom);
    header.minLon = std::max(plan.header.minLon, request.west);
    header.minLat = std::max(plan.header.minLat, request.south);
    header.maxLon = std::min(plan.header.maxLon, request.east);
    header.maxLat = std::min(plan.header.maxLat, request.north);
    header.centerZoom = std::uint8_t(std::clamp(int(plan.header.centerZoom), plan.minZoom, plan.maxZoom));
    header.centerLon = (header.minLon + header.maxLon) * 0.5;
    header.centerLat = (header.minLat + header.maxLat) * 0.5;
    return header;
}

std::string extractMetadata(const ChartExtractPlan &plan, const PMTiles::Header &header)
{
    std::string json;
    try {
        json = PMTiles::decompress(plan.metadata, plan.header.internalCompression, PMTiles::kMaxMetadataBytes);
    } catch (const std::exception &) {
        return plan.metadata;
    }
    const std::optional<JSONValue> parsed = JSONValue::from(QByteArray::fromStdString(json));
    if (!parsed || !parsed->asObject())
        return plan.metadata;
    JSONValue::Object object = *parsed->asObject();
    const auto asText = [&](const char *key) {
        const auto found = object.find(QLatin1StringView(key));
        return found != object.end() && found->second.asString().has_value();
    };
    const auto number = [](double value) { return QString::number(value, 'g', 12); };
    const std::vector<double> bounds{header.minLon, header.minLat, header.maxLon, header.maxLat};
    const std::vector<double> center{header.centerLon, header.centerLat, double(header.centerZoom)};
    const auto list = [&](const char *key, const std::vector<double> &values) {
        if (asText(key)) {
            QStringList texts;
            for (double value : values)
                texts.append(number(value));
            object[QString::fromLatin1(key)] = texts.join(u',');
        } else {
            JSONValue::Array array;
            for (double value : values)
                array.emplace_back(value);
            object[QString::fromLatin1(key)] = JSONValue(std::move(array));
        }
    };
    const auto zoom = [&](const char *key, int value) {
        object[QString::fromLatin1(key)] = asText(key) ? JSONValue(QString::number(value)) : JSONValue(value);
    };
    list("bounds", bounds);
    list("center", center);
    zoom("minzoom", header.minZoom);
    zoom("maxzoom", header.maxZoom);
    return PMTiles::compress(JSONValue(std::move(object)).data().toStdString(), plan.header.internalCompression);
}

QCoro::Task<std::uint64_t> run(Services services, ChartExtractPlan plan, QString destination, Progress progress,
                               CancelToken cancel)
{
    const QString folder = services.offline.directory(QStringLiteral("charts")) + QStringLiteral("/extract-")
                           + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString outPath = folder + QStringLiteral("/out.pmtiles");
    auto out = std::make_shared<RunFile>();
    QCoro::Task<bool> opening = onFiles(services, [folder, out, outPath] {
        return AtomicFile::makeFolder(folder) && out->open(outPath, O_WRONLY | O_CREAT | O_TRUNC);
    });
    const bool opened = co_await std::move(opening);
    std::exception_ptr failure;
    std::uint64_t size = 0;
    std::optional<QCoro::Task<Head>> building;
    bool headTaken = false;
    try {
        if (!opened)
            throw Failure(kNotSavedText);
        for (const ChartExtractContent &content : plan.contents) {
            if (content.length > kMaxContentBytes)
                throw PMTiles::FormatError(kInvalidArchiveText.toStdString());
        }
        // The head depends on the entries alone: a worker builds it while the first wave arrives.
        building.emplace(PoolWork::run([&plan] {
            const PMTiles::Directories directories = PMTiles::buildDirectories(plan.entries, plan.header.internalCompression, plan.layout);
            // The header's bounds and centre first: the metadata repeats them.
            const PMTiles::Header bare = extractHeader(plan, directories, 0);
            const std::string metadata = extractMetadata(plan, bare);
            const PMTiles::Header header = extractHeader(plan, directories, metadata.size());
            return Head{header.data() + directories.root + metadata + directories.leaves};
        }));
        // The archive is written in its final order, the head then the tile data: nothing is copied after.
        std::shared_ptr<const Head> head;
        const std::vector<Batch> all = batches(plan.contents);
        std::uint64_t written = 0;
        // The buffers of a wave, once written, are read into again by the next one.
        std::vector<QByteArray> spares;
        for (std::size_t at = 0; at < all.size(); at += kBatchReadsInFlight) {
            cancel.throwIfCancelled();
            const std::size_t count = std::min<std::size_t>(kBatchReadsInFlight, all.size() - at);
            spares.resize(count); // the first wave reads into new buffers
            QCoro::Task<std::vector<Fetched>> wave = together<Fetched>(count, cancel, [&, at](std::size_t i, CancelToken token) {
                const Batch &batch = all[at + i];
                return fetchInto(services, plan.request, checkedSum(plan.header.dataOffset, batch.start), batch.end - batch.start,
                                 plan.etag, true, token, std::move(spares[i]));
            });
            std::vector<Fetched> read = co_await std::move(wave);
            // The head goes out in front of the first wave's tiles.
            std::shared_ptr<const Head> lead;
            if (!head) {
                headTaken = true;
                Head built = co_await std::move(*building);
                lead = head = std::make_shared<const Head>(std::move(built));
            }
            // Only the contents go to the file, in plan order; the gaps between them are dropped.
            std::vector<std::pair<QByteArray, std::vector<ChartExtractContent>>> pieces;
            pieces.reserve(count);
            std::uint64_t waveBytes = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const Batch &batch = all[at + i];
                std::vector<ChartExtractContent> items = batch.items;
                for (ChartExtractContent &item : items) {
                    item.source -= batch.start;
                    waveBytes += item.length;
                }
                pieces.emplace_back(std::move(read[i].bytes), std::move(items));
            }
            read.clear();
            // As many buffers as the next wave reads come back; the others are let go on the file thread.
            const std::size_t kept = std::min<std::size_t>(kBatchReadsInFlight, all.size() - (at + count));
            QCoro::Task<Stored> storing = onFiles(services, [out, lead, kept, pieces = std::move(pieces)]() mutable {
                // Contents that follow each other in a batch go out as one stretch, the stretches
                // gathered a thousand to a call: a wave is a few system calls, not one per tile.
                std::vector<iovec> stretches;
                const auto flush = [&] {
                    const bool done = out->writeGathered(stretches);
                    stretches.clear();
                    return done;
                };
                const auto finish = [&] {
                    Stored stored{flush(), {}};
                    for (std::size_t i = 0; i < std::min(kept, pieces.size()); ++i)
                        stored.buffers.push_back(std::move(pieces[i].first));
                    pieces.clear();
                    return stored;
                };
                if (lead)
                    stretches.push_back({const_cast<char *>(lead->bytes.data()), lead->bytes.size()});
                for (const auto &[bytes, items] : pieces) {
                    for (const ChartExtractContent &item : items) {
                        char *start = const_cast<char *>(bytes.constData()) + item.source;
                        if (!stretches.empty()
                            && static_cast<char *>(stretches.back().iov_base) + stretches.back().iov_len == start) {
                            stretches.back().iov_len += item.length;
                            continue;
                        }
                        if (stretches.size() == kStretchesPerWrite && !flush())
                            return Stored{};
                        stretches.push_back({start, item.length});
                    }
                }
                return finish();
            });
            Stored stored = co_await std::move(storing);
            if (!stored.done)
                throw Failure(kNotSavedText);
            spares = std::move(stored.buffers);
            written += waveBytes;
            if (progress)
                progress(written, plan.tileBytes);
        }
        // Without tiles the archive is its head alone.
        std::shared_ptr<const Head> lead;
        if (!head) {
            headTaken = true;
            Head built = co_await std::move(*building);
            lead = head = std::make_shared<const Head>(std::move(built));
        }
        QCoro::Task<bool> closing =
            onFiles(services, [out, lead] { return (!lead || out->write(lead->bytes.data(), lead->bytes.size())) && out->close(); });
        const bool closed = co_await std::move(closing);
        if (!closed)
            throw Failure(kNotSavedText);
        size = head->bytes.size() + plan.tileBytes;

        const FileMover move = services.move ? services.move : FileMover(plainRename);
        QCoro::Task<bool> installing = onFiles(services, [outPath, destination, move] {
            // The chart files folder goes with "delete everything": it is made again when missing.
            if (!AtomicFile::makeFolder(QFileInfo(destination).absolutePath()))
                return false;
            // One rename: the old extract stays whole until the new one is in place.
            return move(outPath, destination);
        });
        const bool installed = co_await std::move(installing);
        if (!installed)
            throw Failure(kNotSavedText);
    } catch (...) {
        failure = std::current_exception();
    }
    // The worker reads the plan: it ends before the plan goes.
    if (building && !headTaken) {
        try {
            co_await std::move(*building);
        } catch (...) {
        }
    }
    QCoro::Task<bool> cleaning = onFiles(services, [folder, out] {
        out->close();
        QDir(folder).removeRecursively();
        return true;
    });
    co_await std::move(cleaning);
    if (failure)
        std::rethrow_exception(failure);
    co_return size;
}

} // namespace PMTilesExtractor
