#include "Engine/ChartStore.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Core/JSONValue.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartExtractRegistry.h"
#include "Engine/EngineScheme.h"
#include "Engine/OfflineStore.h"
#include "Shared/CacheFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <charconv>
#include <cstdio>

namespace {

/** A reply's "Content-Length": an optional sign, then decimal digits only. */
std::optional<qint64> chartContentLength(const QByteArray &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QByteArrayView digits = text;
    if (digits.startsWith('+'))
        digits = digits.sliced(1);
    qint64 value = 0;
    const char *end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

/** Where a resumed reply starts: the first byte of its "Content-Range", or none. */
std::optional<qint64> chartRangeStart(const QByteArray &contentRange)
{
    if (!contentRange.startsWith("bytes "))
        return std::nullopt;
    const QByteArray first = contentRange.mid(6).split('-').value(0);
    return chartContentLength(first);
}

/** The whole size a "Content-Range" announces ("bytes a-b/size"), or none. */
std::optional<qint64> chartRangeTotal(const QByteArray &contentRange)
{
    const qsizetype slash = contentRange.lastIndexOf('/');
    return slash < 0 ? std::nullopt : chartContentLength(contentRange.sliced(slash + 1));
}

bool chartRename(const QString &from, const QString &to)
{
    // rename(2) replaces the target in one step: the earlier file stays until the new one is in place.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

template<typename T>
QVariantMap chartVariantMap(const std::map<QString, T> &values)
{
    QVariantMap map;
    for (const auto &[name, value] : values)
        map.insert(name, value);
    return map;
}

QStringList chartSortedNames(const QSet<QString> &names)
{
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

QNetworkRequest chartRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

} // namespace

const QStringList ChartStore::kGlyphFonts = {QStringLiteral("Noto Sans Regular"), QStringLiteral("Noto Sans Medium"),
                                             QStringLiteral("Noto Sans Italic")};
const QStringList ChartStore::kGlyphRanges = {QStringLiteral("0-255"), QStringLiteral("256-511"),
                                              QStringLiteral("8192-8447")};

constexpr qint64 kReadBufferBytes = 1024 * 1024;

struct ChartStore::Transfer
{
    ChartArchive archive;
    QPointer<QNetworkReply> reply;
    QFile part;
    /** Bytes the part file held when this reply started; 0 for a fresh transfer. */
    qint64 offset = 0;
    bool wifiOnly = true;
    QByteArray validator;
    bool started = false; ///< the reply's headers were read and the part file set up
    bool refused = false; ///< a status that is not a body of the archive
    int status = 0;
    qint64 expected = -1;
    qint64 written = 0; ///< bytes of this reply written to the part file
};

ChartStore::ChartStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_moveFile(chartRename)
{
    QSettings settings;
    m_acceptedTerms = settings.value(QString::fromUtf16(kTermsKey)).toStringList();
    m_extracts = ChartExtractRegistry::load(folder()).extracts;
    scanFiles();
    if (const auto saved = CacheFile::read(folder() + QStringLiteral("/index.json"))) {
        try {
            m_archives = JSONDecode::record<ChartIndex>(*saved).archives;
        } catch (const JSONDecodeError &) {
        }
    }
    connect(&m_services.network, &NetworkMonitor::isExpensiveChanged, this, &ChartStore::stopForPolicy);
    connect(&m_services.network, &NetworkMonitor::isConstrainedChanged, this, &ChartStore::stopForPolicy);
}

ChartStore::~ChartStore()
{
    for (auto &[name, transfer] : m_tasks) {
        if (transfer->reply) {
            transfer->reply->disconnect(this);
            transfer->reply->abort();
            transfer->reply->deleteLater();
        }
    }
}

ChartStore &ChartStore::shared()
{
    static auto *instance = [] {
        auto *store = new ChartStore({APIClient::shared(), OfflineStore::shared(), NetworkMonitor::shared()});
        store->serve(EngineScheme::shared());
        return store;
    }();
    return *instance;
}

void ChartStore::serve(EngineScheme &scheme)
{
    m_scheme = &scheme;
    scheme.setChartsHandler([self = QPointer(this)](EngineRequest request, QString rest) -> QCoro::Task<EngineReply> {
        if (!self)
            co_return EngineReply::statusOnly(404);
        co_return co_await self->handle(std::move(request), std::move(rest));
    });
}

QString ChartStore::folder() const
{
    return m_services.offline.directory(QStringLiteral("charts"));
}

QString ChartStore::files() const
{
    return m_services.offline.directory(QStringLiteral("charts/files"));
}

QUrl ChartStore::remoteURL(const QString &name) const
{
    QUrl url = AppConfig::baseURL();
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("charts/") + name);
    return url;
}

QString ChartStore::partPath(const QString &name) const
{
    return files() + u'/' + name + QStringLiteral(".part");
}

QString ChartStore::resumePath(const QString &name) const
{
    return folder() + u'/' + name + QStringLiteral(".resume");
}

// ---------------------------------------------------------------------------------------------
// State

void ChartStore::setAcceptedTerms(const QStringList &terms)
{
    const bool changed = terms != m_acceptedTerms;
    m_acceptedTerms = terms;
    QSettings().setValue(QString::fromUtf16(kTermsKey), terms);
    if (changed)
        Q_EMIT acceptedTermsChanged();
}

void ChartStore::setArchives(std::vector<ChartArchive> archives)
{
    if (archives == m_archives)
        return;
    m_archives = std::move(archives);
    Q_EMIT archivesChanged();
}

void ChartStore::setLastError(const QString &text)
{
    if (text == m_lastError)
        return;
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

void ChartStore::setExtracts(std::vector<ChartExtract> extracts)
{
    if (extracts == m_extracts)
        return;
    m_extracts = std::move(extracts);
    Q_EMIT extractsChanged();
}

void ChartStore::raiseRevision()
{
    ++m_indexRevision;
    Q_EMIT indexRevisionChanged();
}

void ChartStore::scanFiles()
{
    QSet<QString> found;
    for (const QString &name : QDir(files()).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (name.endsWith(u".pmtiles"))
            found.insert(name);
    }
    if (found != m_downloaded) {
        m_downloaded = found;
        raiseRevision();
        Q_EMIT downloadedChanged();
    }
    QSet<QString> paused;
    for (const QString &name : QDir(folder()).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (name.endsWith(u".pmtiles.resume") && !m_tasks.contains(name.chopped(7)))
            paused.insert(name.chopped(7));
    }
    if (paused != m_paused) {
        m_paused = paused;
        Q_EMIT pausedChanged();
    }
    std::vector<ChartExtract> kept;
    std::ranges::copy_if(m_extracts, std::back_inserter(kept),
                         [&](const ChartExtract &extract) { return found.contains(extract.file); });
    if (kept.size() != m_extracts.size()) {
        setExtracts(std::move(kept));
        saveExtracts();
    }
}

void ChartStore::saveExtracts()
{
    ChartExtractRegistry::save(folder(), m_extracts);
}

// ---------------------------------------------------------------------------------------------
// Catalogue and sizes

QCoro::Task<> ChartStore::refreshIndex()
{
    QPointer self(this);
    APIClient::Request out;
    out.method = "GET";
    out.timeout = kRequestTimeout;
    out.request = chartRequest(remoteURL(QStringLiteral("index.json")));
    out.request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    out.request.setRawHeader("User-Agent", AppConfig::userAgent().toUtf8());
    APIClient::Reply reply;
    try {
        reply = co_await m_services.api.relay(std::move(out));
    } catch (...) {
        co_return;
    }
    if (!self || reply.status != 200)
        co_return;
    ChartIndex index;
    try {
        index = JSONDecode::record<ChartIndex>(reply.body);
    } catch (const JSONDecodeError &) {
        co_return;
    }
    CacheFile::write(folder() + QStringLiteral("/index.json"), reply.body);
    setArchives(std::move(index.archives));
}

QCoro::Task<std::optional<qint64>> ChartStore::size(ChartArchive archive)
{
    if (const auto known = m_remoteSizes.find(archive.pmtiles); known != m_remoteSizes.end())
        co_return known->second;
    if (!ChartFiles::isSafeName(archive.pmtiles))
        co_return std::nullopt;
    QPointer self(this);
    APIClient::Request out;
    out.method = "HEAD";
    out.timeout = kRequestTimeout;
    out.request = chartRequest(remoteURL(archive.pmtiles));
    APIClient::Reply reply;
    try {
        reply = co_await m_services.api.relay(std::move(out));
    } catch (...) {
        co_return std::nullopt;
    }
    // An error page's length is not the archive's.
    if (!self || reply.status < 200 || reply.status > 299)
        co_return std::nullopt;
    const auto length = chartContentLength(reply.header("Content-Length").value_or(QByteArray()));
    if (!length)
        co_return std::nullopt;
    m_remoteSizes[archive.pmtiles] = *length;
    Q_EMIT remoteSizesChanged();
    co_return length;
}

// ---------------------------------------------------------------------------------------------
// Downloads

bool ChartStore::wifiOnly()
{
    const QVariant value = QSettings().value(QString::fromUtf16(kWifiOnlyKey));
    return value.typeId() == QMetaType::Bool ? value.toBool() : true;
}

void ChartStore::setWifiOnly(bool wifiOnly)
{
    QSettings().setValue(QString::fromUtf16(kWifiOnlyKey), wifiOnly);
}

bool ChartStore::policyRefuses(bool wifiOnly) const
{
    return wifiOnly && (m_services.network.isExpensive() || m_services.network.isConstrained());
}

void ChartStore::download(const ChartArchive &archive)
{
    const QString name = archive.pmtiles;
    if (!ChartFiles::isSafeName(name) || m_tasks.contains(name))
        return;
    setLastError({});

    auto transfer = std::make_unique<Transfer>();
    transfer->archive = archive;
    transfer->wifiOnly = wifiOnly();
    transfer->part.setFileName(partPath(name));
    // Resume state: the validator of the bytes in the part file and the policy of the transfer it continues.
    if (const auto saved = CacheFile::read(resumePath(name))) {
        const auto state = JSONValue::from(*saved);
        const JSONValue *validator = state ? (*state)["validator"] : nullptr;
        const JSONValue *policy = state ? (*state)["wifiOnly"] : nullptr;
        if (validator && validator->asString() && !validator->asString()->isEmpty() && transfer->part.exists()) {
            transfer->validator = validator->asString()->toUtf8();
            transfer->offset = transfer->part.size();
            if (policy && policy->asBool())
                transfer->wifiOnly = *policy->asBool();
        }
        CacheFile::remove(resumePath(name));
    }

    QNetworkRequest request = chartRequest(remoteURL(name));
    request.setRawHeader("User-Agent", AppConfig::userAgent().toUtf8());
    request.setTransferTimeout(int(kRequestTimeout * 1000));
    if (transfer->offset > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(transfer->offset) + '-');
        request.setRawHeader("If-Range", transfer->validator);
    }

    const bool hadProgress = m_progress.contains(name);
    m_paused.remove(name);
    Q_EMIT pausedChanged();
    if (!hadProgress)
        m_progress[name] = 0;
    m_received[name] = transfer->offset;
    Q_EMIT progressChanged();

    Transfer &running = *transfer;
    m_tasks[name] = std::move(transfer);
    if (policyRefuses(running.wifiOnly)) {
        // The network this transfer may use is not there: it fails as a lost connection would.
        failTransfer(name, QString::fromUtf16(kInterruptedText), running.offset > 0);
    } else {
        running.reply = m_services.api.openStream({request, "GET", {}, kRequestTimeout});
        // The network manager reads no further ahead than this while the body goes to disk.
        running.reply->setReadBufferSize(kReadBufferBytes);
        connect(running.reply, &QNetworkReply::readyRead, this, [this, name] { onData(name); });
        connect(running.reply, &QNetworkReply::finished, this, [this, name] { onFinished(name); });
    }
    Async::spawn(cacheSupportFiles(archive));
}

void ChartStore::onData(const QString &name)
{
    const auto found = m_tasks.find(name);
    if (found == m_tasks.end())
        return;
    Transfer &transfer = *found->second;
    QNetworkReply *reply = transfer.reply;
    if (!reply)
        return;
    if (!transfer.started) {
        transfer.started = true;
        transfer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray contentRange = reply->rawHeader("Content-Range");
        if (transfer.status == 206 && transfer.offset > 0 && chartRangeStart(contentRange) == transfer.offset) {
            transfer.expected = chartRangeTotal(contentRange).value_or(-1);
        } else if (transfer.status == 206 && transfer.offset > 0) {
            // These bytes do not continue the part file: appending them would install a scrambled
            // archive, so the part is dropped and the whole file asked for again.
            const ChartArchive archive = transfer.archive;
            endTransfer(name, false);
            download(archive);
            return;
        } else if (transfer.status == 200) {
            // A fresh transfer, or the server's file changed since the part was written (If-Range
            // did not match): the part starts over.
            transfer.offset = 0;
            transfer.expected = chartContentLength(reply->rawHeader("Content-Length")).value_or(-1);
        } else {
            transfer.refused = true;
            return;
        }
        QByteArray validator = reply->rawHeader("ETag");
        if (validator.isEmpty() || validator.startsWith("W/"))
            validator = reply->rawHeader("Last-Modified");
        if (transfer.offset > 0 && validator.isEmpty())
            validator = transfer.validator;
        transfer.validator = validator;
        const auto mode = transfer.offset > 0 ? QIODevice::WriteOnly | QIODevice::Append
                                              : QIODevice::WriteOnly | QIODevice::Truncate;
        if (!transfer.part.open(mode)) {
            transfer.refused = true;
            failTransfer(name, QString::fromUtf16(kNotSavedText), false);
            return;
        }
    }
    if (transfer.refused)
        return;
    // The body goes to disk chunk by chunk; it never sits whole in memory.
    const QByteArray chunk = reply->readAll();
    if (transfer.part.write(chunk) != chunk.size()) {
        failTransfer(name, QString::fromUtf16(kNotSavedText), false);
        return;
    }
    transfer.written += chunk.size();
    const qint64 received = transfer.offset + transfer.written;
    m_received[name] = received;
    if (transfer.expected >= 1) {
        m_progress[name] = double(received) / double(transfer.expected);
        m_remoteSizes[name] = transfer.expected;
        Q_EMIT remoteSizesChanged();
    }
    Q_EMIT progressChanged();
}

void ChartStore::onFinished(const QString &name)
{
    const auto found = m_tasks.find(name);
    if (found == m_tasks.end())
        return;
    Transfer &transfer = *found->second;
    QNetworkReply *reply = transfer.reply;
    if (!reply)
        return;
    reply->deleteLater();
    if (!transfer.started && reply->error() == QNetworkReply::NoError)
        onData(name); // an empty body gives no readyRead
    if (m_tasks.find(name) == m_tasks.end())
        return;
    if (reply->bytesAvailable() > 0 && !transfer.refused)
        onData(name);
    if (m_tasks.find(name) == m_tasks.end())
        return;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (transfer.refused || (status != 0 && status != 200 && status != 206)) {
        transfer.part.close();
        if (status == 416) // the part no longer fits the server's file: start over next time
            QFile::remove(partPath(name));
        endTransfer(name, status != 416 && transfer.offset > 0);
        setLastError(QStringLiteral("Téléchargement refusé par le serveur (%1).").arg(status));
        scanFiles();
        Q_EMIT transferEnded(name);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        transfer.part.close();
        const bool resumable = transfer.started && !transfer.validator.isEmpty() && QFileInfo(partPath(name)).size() > 0;
        failTransfer(name, QString::fromUtf16(kInterruptedText), resumable);
        return;
    }
    transfer.part.close();
    if (const auto broken = brokenArrival(transfer)) {
        failTransfer(name, broken->text, broken->resumable);
        return;
    }
    const QString target = files() + u'/' + name;
    const bool moved = m_moveFile(partPath(name), target);
    endTransfer(name, false);
    if (!moved) {
        QFile::remove(partPath(name));
        setLastError(QString::fromUtf16(kNotSavedText));
    }
    scanFiles();
    Q_EMIT transferEnded(name);
}

std::optional<ChartStore::BrokenArrival> ChartStore::brokenArrival(const Transfer &transfer) const
{
    // Qt can end a reply cut after its headers without an error: only the count of bytes and
    // the archive's own header tell a whole file from a part of one.
    const qint64 received = transfer.offset + transfer.written;
    const bool resumable = !transfer.validator.isEmpty() && received > 0;
    if (transfer.expected >= 0 && received < transfer.expected)
        return BrokenArrival{QString::fromUtf16(kInterruptedText), resumable};
    if (transfer.expected >= 0 && received > transfer.expected)
        return BrokenArrival{QString::fromUtf16(kDamagedText), false};
    QFile part(partPath(transfer.archive.pmtiles));
    QByteArray header;
    if (part.open(QIODevice::ReadOnly))
        header = part.read(ChartFiles::kArchiveHeaderBytes);
    const auto end = ChartFiles::wholeArchiveEnd(header);
    if (!end)
        return BrokenArrival{QString::fromUtf16(kDamagedText), false};
    if (quint64(part.size()) < *end)
        return BrokenArrival{QString::fromUtf16(kInterruptedText), resumable};
    return std::nullopt;
}

void ChartStore::endTransfer(const QString &name, bool keepResume)
{
    const auto found = m_tasks.find(name);
    if (found == m_tasks.end())
        return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    m_tasks.erase(found);
    if (transfer->reply) {
        transfer->reply->disconnect(this);
        transfer->reply->abort();
        transfer->reply->deleteLater();
    }
    transfer->part.close();
    if (keepResume) {
        const QByteArray state = JSONEncode::object({{"validator", QString::fromUtf8(transfer->validator)},
                                                     {"wifiOnly", transfer->wifiOnly}})
                                     .data();
        if (CacheFile::write(resumePath(name), state)) {
            m_paused.insert(name);
            Q_EMIT pausedChanged();
        }
    } else {
        QFile::remove(partPath(name));
    }
    m_progress.erase(name);
    m_received.erase(name);
    Q_EMIT progressChanged();
}

void ChartStore::failTransfer(const QString &name, const QString &text, bool keepResume)
{
    const auto found = m_tasks.find(name);
    if (found == m_tasks.end())
        return;
    endTransfer(name, keepResume);
    setLastError(text);
    Q_EMIT transferEnded(name);
}

void ChartStore::stopForPolicy()
{
    QStringList refused;
    for (const auto &[name, transfer] : m_tasks) {
        if (policyRefuses(transfer->wifiOnly))
            refused.append(name);
    }
    for (const QString &name : refused) {
        Transfer &transfer = *m_tasks.at(name);
        const bool resumable = transfer.started && !transfer.refused && !transfer.validator.isEmpty();
        failTransfer(name, QString::fromUtf16(kInterruptedText), resumable);
    }
}

void ChartStore::cancel(const ChartArchive &archive)
{
    const auto found = m_tasks.find(archive.pmtiles);
    if (found == m_tasks.end())
        return;
    Transfer &transfer = *found->second;
    const bool resumable = transfer.started && !transfer.refused && !transfer.validator.isEmpty();
    endTransfer(archive.pmtiles, resumable);
    Q_EMIT transferEnded(archive.pmtiles);
}

void ChartStore::remove(const ChartArchive &archive)
{
    const QString name = archive.pmtiles;
    if (!ChartFiles::isSafeName(name))
        return;
    endTransfer(name, false);
    QFile::remove(files() + u'/' + name);
    QFile::remove(partPath(name));
    QFile::remove(resumePath(name));
    if (m_paused.remove(name))
        Q_EMIT pausedChanged();
    scanFiles();
}

void ChartStore::removeAll()
{
    for (auto &[name, transfer] : m_tasks) {
        if (transfer->reply) {
            transfer->reply->disconnect(this);
            transfer->reply->abort();
            transfer->reply->deleteLater();
        }
    }
    m_tasks.clear();
    m_progress.clear();
    m_received.clear();
    Q_EMIT progressChanged();
    QDir(files()).removeRecursively();
    for (const QString &name : std::as_const(m_paused))
        QFile::remove(resumePath(name));
    m_paused.clear();
    Q_EMIT pausedChanged();
    setExtracts({});
    saveExtracts();
    scanFiles();
}

// ---------------------------------------------------------------------------------------------
// Extracts

void ChartStore::registerExtract(const ChartExtract &extract)
{
    setExtracts(ChartExtractRegistry::registered(m_extracts, extract));
    saveExtracts();
    scanFiles();
    raiseRevision();
}

void ChartStore::deleteExtract(const ChartExtract &extract)
{
    ChartExtractRegistry::deleteFile(files(), extract);
    setExtracts(ChartExtractRegistry::removed(m_extracts, extract.file));
    saveExtracts();
    scanFiles();
    raiseRevision();
}

std::vector<ChartExtract> ChartStore::extractsOf(const ChartArchive &archive) const
{
    return ChartExtractRegistry::of(m_extracts, archive);
}

qint64 ChartStore::archiveBytes() const
{
    return ChartExtractRegistry::archiveBytes(files(), QStringList(m_downloaded.begin(), m_downloaded.end()),
                                              m_extracts);
}

qint64 ChartStore::extractBytes() const
{
    return ChartExtractRegistry::extractBytes(files(), m_extracts);
}

// ---------------------------------------------------------------------------------------------
// Routes of the map page

QCoro::Task<EngineReply> ChartStore::handle(EngineRequest request, QString path)
{
    QPointer self(this);
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    const QString p = decoded.isEmpty() ? path : decoded;
    if (p == u"index.json") {
        co_await refreshIndex();
        if (!self)
            co_return EngineReply::statusOnly(503);
        const auto data = CacheFile::read(folder() + QStringLiteral("/index.json"));
        if (!data)
            co_return EngineReply::statusOnly(503);
        co_return EngineReply::bytes(augmentedIndex(*data, m_extracts, m_downloaded), "application/json");
    }
    if (p.endsWith(u".pmtiles")) {
        const QString name = p.section(u'/', -1);
        if (!ChartFiles::isSafeName(name))
            co_return EngineReply::statusOnly(404);
        const QString local = files() + u'/' + name;
        if (QFileInfo(local).isFile())
            co_return EngineReply::fromFile(local, request.header("Range"), "application/octet-stream");
        if (!m_scheme)
            co_return EngineReply::statusOnly(404);
        co_return co_await m_scheme->proxy(std::move(request), QStringLiteral("/charts/") + path);
    }
    const std::optional<QByteArray> bytes = co_await cached(p);
    if (!bytes)
        co_return EngineReply::statusOnly(404);
    co_return EngineReply::bytes(*bytes, EngineScheme::mime(p));
}

QByteArray ChartStore::augmentedIndex(const QByteArray &data, const std::vector<ChartExtract> &extracts,
                                      const QSet<QString> &downloaded)
{
    if (extracts.empty())
        return data;
    const std::optional<JSONValue> root = JSONValue::from(data);
    const JSONValue::Object *object = root ? root->asObject() : nullptr;
    const JSONValue *archivesValue = root ? (*root)["archives"] : nullptr;
    if (!object || !archivesValue || !archivesValue->asArray())
        return data;
    JSONValue::Array archives = *archivesValue->asArray();
    for (const ChartExtract &extract : extracts) {
        if (downloaded.contains(extract.parentFile) || !downloaded.contains(extract.file))
            continue;
        const auto parent = std::ranges::find_if(archives, [&](const JSONValue &entry) {
            const JSONValue *pmtiles = entry.asObject() ? entry["pmtiles"] : nullptr;
            return pmtiles && pmtiles->asString() == extract.parentFile;
        });
        if (parent == archives.end())
            continue;
        const QStringList pieces = extract.file.chopped(std::min<qsizetype>(8, extract.file.size()))
                                       .split(u'_', Qt::SkipEmptyParts);
        const QString suffix = pieces.isEmpty() ? QStringLiteral("zone") : pieces.last();
        JSONValue::Object copy = *parent->asObject();
        JSONValue::Array bounds;
        for (double value : extract.bounds)
            bounds.emplace_back(value);
        copy[QStringLiteral("id")] = extract.archiveId + QStringLiteral("__") + suffix;
        copy[QStringLiteral("pmtiles")] = extract.file;
        copy[QStringLiteral("bounds")] = JSONValue(std::move(bounds));
        copy[QStringLiteral("minzoom")] = extract.minzoom;
        copy[QStringLiteral("maxzoom")] = extract.maxzoom;
        copy[QStringLiteral("extract_of")] = extract.archiveId;
        copy[QStringLiteral("extract_zone")] = extract.zoneName;
        archives.emplace_back(std::move(copy));
    }
    JSONValue::Object augmented = *object;
    augmented[QStringLiteral("archives")] = JSONValue(std::move(archives));
    return JSONValue(std::move(augmented)).data();
}

QString ChartStore::cacheName(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts).join(QStringLiteral("__"));
}

QCoro::Task<std::optional<QByteArray>> ChartStore::cached(QString path)
{
    const QString name = cacheName(path);
    // The pieces are joined without "/", but a ".." piece or a bare "." would still name no file of its own.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'\\'))
        co_return std::nullopt;
    const QString file = m_services.offline.directory(QStringLiteral("charts/cache")) + u'/' + name;
    if (const auto bytes = CacheFile::read(file))
        co_return bytes;
    QUrl url = AppConfig::baseURL();
    url.setPath(QStringLiteral("/charts/") + path, QUrl::DecodedMode);
    url.setQuery(QString());
    if (!url.isValid())
        co_return std::nullopt;
    APIClient::Request out;
    out.method = "GET";
    out.request = chartRequest(url);
    const APIClient::Reply reply = co_await m_services.api.relay(std::move(out));
    if (reply.status != 200)
        co_return std::nullopt;
    CacheFile::write(file, reply.body);
    co_return reply.body;
}

QCoro::Task<> ChartStore::cacheSupportFiles(ChartArchive archive)
{
    QPointer self(this);
    for (const QString &font : kGlyphFonts) {
        for (const QString &range : kGlyphRanges) {
            if (!self)
                co_return;
            try {
                co_await cached(QStringLiteral("glyphs/%1/%2.pbf").arg(font, range));
            } catch (...) {
            }
        }
    }
    if (self && archive.termsURL && archive.termsURL->startsWith(u"/charts/")) {
        try {
            co_await cached(archive.termsURL->sliced(8));
        } catch (...) {
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Readers for QML

QStringList ChartStore::downloadedList() const
{
    return chartSortedNames(m_downloaded);
}

QVariantMap ChartStore::progressMap() const
{
    return chartVariantMap(m_progress);
}

QVariantMap ChartStore::receivedMap() const
{
    return chartVariantMap(m_received);
}

QVariantMap ChartStore::remoteSizesMap() const
{
    return chartVariantMap(m_remoteSizes);
}

QStringList ChartStore::pausedList() const
{
    return chartSortedNames(m_paused);
}
