#include "Engine/ChartStore.h"

#include "Engine/DownloadPolicy.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/BatteryMonitor.h"
#include "Core/Async.h"
#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Core/JSONValue.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartDisk.h"
#include "Engine/ChartExtractRegistry.h"
#include "Engine/EngineScheme.h"
#include "Engine/OfflineStore.h"
#include "Shared/CacheFile.h"

#include <QCoro/QCoroFuture>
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

/** Body bytes handed to the file thread and not yet written past which the reply is left to wait. */
constexpr qint64 kReadBufferBytes = 1024 * 1024;

struct ChartStore::Transfer
{
    ChartArchive archive;
    quint64 serial = 0;
    QPointer<QNetworkReply> reply;
    /** Opened, written and closed on the file thread only. */
    std::shared_ptr<ChartDisk::PartFile> part;
    /** Bytes the part file held when this reply started; 0 for a fresh transfer. */
    qint64 offset = 0;
    bool wifiOnly = true;
    QByteArray validator;
    bool requested = false; ///< the resume state was read and the request sent
    bool started = false; ///< the reply's headers were read and the part file set up
    bool refused = false; ///< a status that is not a body of the archive
    bool finished = false; ///< the reply ended: what it brought is on its way to the disk
    int status = 0;
    qint64 expected = -1;
    qint64 written = 0; ///< bytes of this reply handed to the part file
    qint64 queued = 0; ///< bytes handed to the file thread and not yet written
};

/** How a transfer ends: the text to show, and what becomes of its part file. */
struct ChartStore::Ending
{
    QString text;
    /** Keep the part and its resume state for a later resume (when it holds bytes). */
    bool keepResume = false;
    /** Move the part over the archive when it is whole. */
    bool install = false;
};

struct ChartStore::FolderScan : ChartDisk::Scan
{
};

ChartStore::ChartStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_moveFile(chartRename)
{
    m_acceptedTerms = QSettings().value(QString::fromUtf16(kTermsKey)).toStringList();
    connect(&m_services.network, &NetworkMonitor::isExpensiveChanged, this, &ChartStore::stopForPolicy);
    connect(&m_services.network, &NetworkMonitor::isConstrainedChanged, this, &ChartStore::stopForPolicy);
    Async::spawn(load());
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

template<typename Work>
QCoro::Task<std::invoke_result_t<Work>> ChartStore::onFileThread(Work work) const
{
    using Result = std::invoke_result_t<Work>;
    const QPointer<const ChartStore> self(this);
    ++m_fileJobs;
    QCoro::Task<Result> running = m_services.offline.fileTask(std::move(work));
    Result result = co_await std::move(running);
    // Counted until here: the caller takes the result back before the event loop turns.
    if (self)
        --self->m_fileJobs;
    co_return result;
}

QCoro::Task<> ChartStore::load()
{
    struct Saved
    {
        ChartDisk::Scan scan;
        std::vector<ChartExtract> extracts;
        std::optional<std::vector<ChartArchive>> archives;
    };
    const QPointer<ChartStore> self(this);
    const QString charts = folder();
    const QString chartFiles = files();
    // Named before it is awaited: GCC 12 mishandles a temporary that lives across the suspension.
    QCoro::Task<Saved> reading = onFileThread([charts, chartFiles] {
        Saved read;
        read.scan = ChartDisk::scan(charts, chartFiles);
        read.extracts = ChartExtractRegistry::load(charts).extracts;
        if (const auto index = CacheFile::read(charts + QStringLiteral("/index.json"))) {
            try {
                read.archives = JSONDecode::record<ChartIndex>(*index).archives;
            } catch (const JSONDecodeError &) {
            }
        }
        return read;
    });
    Saved saved = co_await std::move(reading);
    if (!self)
        co_return;
    if (saved.archives && !m_catalogueFetched)
        setArchives(std::move(*saved.archives));
    setExtracts(std::move(saved.extracts));
    adoptScan({std::move(saved.scan)});
    m_loaded = true;
    // Edits of the extracts asked meanwhile apply to the saved list, not to an empty one.
    for (const std::function<void()> &edit : std::exchange(m_afterLoad, {}))
        edit();
}

ChartStore &ChartStore::shared()
{
    static auto *instance = [] {
        auto *store = new ChartStore({APIClient::shared(), OfflineStore::shared(), NetworkMonitor::shared(), &BatteryMonitor::shared()});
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

QCoro::Task<> ChartStore::changeFiles(std::function<void()> work)
{
    const QPointer<ChartStore> self(this);
    const QString charts = folder();
    const QString chartFiles = files();
    QCoro::Task<ChartDisk::Scan> changing = onFileThread([work, charts, chartFiles] {
        if (work)
            work();
        return ChartDisk::scan(charts, chartFiles);
    });
    ChartDisk::Scan scan = co_await std::move(changing);
    if (self)
        self->adoptScan({std::move(scan)});
}

void ChartStore::adoptScan(const FolderScan &scan)
{
    if (scan.archives != m_downloaded) {
        m_downloaded = scan.archives;
        raiseRevision();
        Q_EMIT downloadedChanged();
    }
    QSet<QString> paused;
    for (const QString &name : scan.resumable) {
        if (!m_tasks.contains(name))
            paused.insert(name);
    }
    if (paused != m_paused) {
        m_paused = paused;
        Q_EMIT pausedChanged();
    }
    std::vector<ChartExtract> kept;
    std::ranges::copy_if(m_extracts, std::back_inserter(kept),
                         [&](const ChartExtract &extract) { return scan.archives.contains(extract.file); });
    if (kept.size() != m_extracts.size()) {
        setExtracts(std::move(kept));
        saveExtracts();
    }
}

void ChartStore::saveExtracts()
{
    const QString charts = folder();
    const std::vector<ChartExtract> extracts = m_extracts;
    Async::spawn(changeFiles([charts, extracts] { ChartExtractRegistry::save(charts, extracts); }));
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
    const QString indexFile = folder() + QStringLiteral("/index.json");
    const QByteArray body = reply.body;
    QCoro::Task<bool> saving = onFileThread([indexFile, body] { return CacheFile::write(indexFile, body); });
    co_await std::move(saving);
    if (!self)
        co_return;
    m_catalogueFetched = true;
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
    // Whole archives and extracts always count as large downloads.
    const DownloadPolicy::Facts facts =
        DownloadPolicy::factsOf(m_services.network, m_services.battery, m_services.offline.lastFreeSpace());
    return DownloadPolicy::refusesNetwork(wifiOnly, true, facts);
}

ChartStore::Transfer *ChartStore::running(const QString &name, quint64 serial) const
{
    const auto found = m_tasks.find(name);
    return found != m_tasks.end() && found->second->serial == serial ? found->second.get() : nullptr;
}

void ChartStore::download(const ChartArchive &archive)
{
    const QString name = archive.pmtiles;
    if (!ChartFiles::isSafeName(name) || m_tasks.contains(name))
        return;
    setLastError({});

    auto transfer = std::make_unique<Transfer>();
    transfer->archive = archive;
    transfer->serial = ++m_nextSerial;
    transfer->wifiOnly = wifiOnly();
    transfer->part = std::make_shared<ChartDisk::PartFile>(partPath(name));

    const bool hadProgress = m_progress.contains(name);
    m_paused.remove(name);
    Q_EMIT pausedChanged();
    if (!hadProgress)
        m_progress[name] = 0;
    m_received[name] = 0;
    Q_EMIT progressChanged();

    const quint64 serial = transfer->serial;
    m_tasks[name] = std::move(transfer);
    Async::spawn(startTransfer(name, serial));
    Async::spawn(cacheSupportFiles(archive));
    Async::spawn(m_services.offline.refreshFreeSpace()); // a fresh reading for the next question
}

QCoro::Task<> ChartStore::startTransfer(QString name, quint64 serial)
{
    const QPointer<ChartStore> self(this);
    const QString resumeFile = resumePath(name);
    const QString partFile = partPath(name);
    const QString chartFiles = files();
    // The resume state: the validator of the bytes in the part file and the policy of the transfer it continues.
    QCoro::Task<ChartDisk::Resume> taking = onFileThread(
        [resumeFile, partFile, chartFiles] { return ChartDisk::takeResume(resumeFile, partFile, chartFiles); });
    const ChartDisk::Resume resume = co_await std::move(taking);
    if (!self)
        co_return;
    Transfer *transfer = running(name, serial);
    if (!transfer)
        co_return; // paused or removed meanwhile
    transfer->requested = true;
    if (!resume.validator.isEmpty()) {
        transfer->validator = resume.validator;
        transfer->offset = resume.offset;
        if (resume.wifiOnly)
            transfer->wifiOnly = *resume.wifiOnly;
    }
    m_received[name] = transfer->offset;
    Q_EMIT progressChanged();

    QNetworkRequest request = chartRequest(remoteURL(name));
    request.setRawHeader("User-Agent", AppConfig::userAgent().toUtf8());
    request.setTransferTimeout(int(kRequestTimeout * 1000));
    if (transfer->offset > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(transfer->offset) + '-');
        request.setRawHeader("If-Range", transfer->validator);
    }
    if (policyRefuses(transfer->wifiOnly)) {
        // The network this transfer may use is not there: it fails as a lost connection would.
        failTransfer(name, QString::fromUtf16(kInterruptedText), transfer->offset > 0);
        co_return;
    }
    transfer->reply = m_services.api.openStream({request, "GET", {}, kRequestTimeout});
    // The network manager reads no further ahead than this while the body goes to disk.
    transfer->reply->setReadBufferSize(kReadBufferBytes);
    connect(transfer->reply, &QNetworkReply::readyRead, this, [this, name] { onData(name); });
    connect(transfer->reply, &QNetworkReply::finished, this, [this, name] { onFinished(name); });
}

void ChartStore::onData(const QString &name)
{
    const auto found = m_tasks.find(name);
    if (found == m_tasks.end())
        return;
    Transfer &transfer = *found->second;
    QNetworkReply *reply = transfer.reply;
    if (!reply || transfer.finished)
        return;
    std::optional<bool> openToAppend;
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
            endTransfer(name, {}, false);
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
        openToAppend = transfer.offset > 0;
    }
    if (transfer.refused)
        return;
    // The body goes to disk chunk by chunk and never sits whole in memory: while the file
    // thread is behind, the rest waits in the reply, whose bounded buffer holds the server back.
    if (!openToAppend && transfer.queued >= kReadBufferBytes)
        return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty() && !openToAppend)
        return;
    handToDisk(name, transfer, chunk, openToAppend);
}

void ChartStore::handToDisk(const QString &name, Transfer &transfer, const QByteArray &chunk, std::optional<bool> openToAppend)
{
    transfer.queued += chunk.size();
    transfer.written += chunk.size();
    Async::spawn(writeChunk(name, transfer.serial, chunk, openToAppend));
    const qint64 received = transfer.offset + transfer.written;
    m_received[name] = received;
    if (transfer.expected >= 1) {
        m_progress[name] = double(received) / double(transfer.expected);
        m_remoteSizes[name] = transfer.expected;
        Q_EMIT remoteSizesChanged();
    }
    Q_EMIT progressChanged();
}

QCoro::Task<> ChartStore::writeChunk(QString name, quint64 serial, QByteArray chunk, std::optional<bool> openToAppend)
{
    const QPointer<ChartStore> self(this);
    const Transfer *before = running(name, serial);
    if (!before)
        co_return;
    const std::shared_ptr<ChartDisk::PartFile> part = before->part;
    QCoro::Task<bool> writing = onFileThread([part, chunk, openToAppend] {
        if (openToAppend && !part->open(*openToAppend))
            return false;
        return part->write(chunk);
    });
    const bool written = co_await std::move(writing);
    if (!self)
        co_return;
    Transfer *transfer = running(name, serial);
    if (!transfer)
        co_return;
    transfer->queued -= chunk.size();
    if (!written) {
        failTransfer(name, QString::fromUtf16(kNotSavedText), false);
        co_return;
    }
    onData(name); // what waited in the reply meanwhile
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
    // What is left fits the reply's bounded buffer: it goes to the file thread whatever is queued.
    if (transfer.started && !transfer.refused && reply->bytesAvailable() > 0)
        handToDisk(name, transfer, reply->readAll(), std::nullopt);
    transfer.finished = true;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (transfer.refused || (status != 0 && status != 200 && status != 206)) {
        // A 416: the part no longer fits the server's file, and starts over next time.
        endTransfer(name,
                    {QStringLiteral("Téléchargement refusé par le serveur (%1).").arg(status),
                     status != 416 && transfer.offset > 0, false},
                    true);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        endTransfer(name, {QString::fromUtf16(kInterruptedText), transfer.started && !transfer.validator.isEmpty(), false},
                    true);
        return;
    }
    endTransfer(name, {{}, false, true}, true);
}

void ChartStore::endTransfer(const QString &name, Ending ending, bool announce)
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
    m_progress.erase(name);
    m_received.erase(name);
    Q_EMIT progressChanged();
    Async::spawn(finishOnDisk(name, std::move(transfer), std::move(ending), announce));
}

QCoro::Task<> ChartStore::finishOnDisk(QString name, std::unique_ptr<Transfer> transfer, Ending ending, bool announce)
{
    const QPointer<ChartStore> self(this);
    ChartDisk::Finish finish;
    finish.part = transfer->part;
    finish.target = ending.install ? files() + u'/' + name : QString();
    finish.expected = transfer->expected;
    finish.keepResume = ending.keepResume && !transfer->validator.isEmpty();
    finish.canResume = !transfer->validator.isEmpty();
    finish.resumePath = resumePath(name);
    finish.resumeState = JSONEncode::object({{"validator", QString::fromUtf8(transfer->validator)},
                                             {"wifiOnly", transfer->wifiOnly}})
                             .data();
    finish.move = m_moveFile;
    const QString charts = folder();
    const QString chartFiles = files();
    // Queued after every chunk of the transfer: the part is whole on disk when it is judged.
    QCoro::Task<std::pair<ChartDisk::Finished, ChartDisk::Scan>> finishing = onFileThread([finish, charts, chartFiles] {
        const ChartDisk::Finished done = ChartDisk::finish(finish);
        return std::pair{done, ChartDisk::scan(charts, chartFiles)};
    });
    const std::pair<ChartDisk::Finished, ChartDisk::Scan> ended = co_await std::move(finishing);
    const ChartDisk::Finished &finished = ended.first;
    if (!self)
        co_return;
    QString text = ending.text;
    if (ending.install) {
        switch (finished.arrival) {
        case ChartDisk::Arrival::Whole: break;
        case ChartDisk::Arrival::Short: text = QString::fromUtf16(kInterruptedText); break;
        case ChartDisk::Arrival::Damaged: text = QString::fromUtf16(kDamagedText); break;
        case ChartDisk::Arrival::NotSaved: text = QString::fromUtf16(kNotSavedText); break;
        }
    }
    adoptScan({ended.second});
    if (finished.paused && !m_tasks.contains(name) && !m_paused.contains(name)) {
        m_paused.insert(name);
        Q_EMIT pausedChanged();
    }
    if (!text.isEmpty())
        setLastError(text);
    if (announce)
        Q_EMIT transferEnded(name);
}

void ChartStore::failTransfer(const QString &name, const QString &text, bool keepResume)
{
    endTransfer(name, {text, keepResume, false}, true);
}

void ChartStore::stopForPolicy()
{
    QStringList refused;
    for (const auto &[name, transfer] : m_tasks) {
        if (transfer->requested && policyRefuses(transfer->wifiOnly))
            refused.append(name);
    }
    for (const QString &name : refused) {
        Transfer &transfer = *m_tasks.at(name);
        const bool resumable = transfer.started && !transfer.refused;
        failTransfer(name, QString::fromUtf16(kInterruptedText), resumable);
    }
}

void ChartStore::cancel(const ChartArchive &archive)
{
    const auto found = m_tasks.find(archive.pmtiles);
    if (found == m_tasks.end())
        return;
    const Transfer &transfer = *found->second;
    endTransfer(archive.pmtiles, {{}, transfer.started && !transfer.refused, false}, true);
}

void ChartStore::remove(const ChartArchive &archive)
{
    const QString name = archive.pmtiles;
    if (!ChartFiles::isSafeName(name))
        return;
    endTransfer(name, {}, false);
    if (m_paused.remove(name))
        Q_EMIT pausedChanged();
    const QString paths[] = {files() + u'/' + name, partPath(name), resumePath(name)};
    Async::spawn(changeFiles([paths] {
        for (const QString &path : paths)
            QFile::remove(path);
    }));
}

void ChartStore::removeAll()
{
    if (!m_loaded) {
        m_afterLoad.emplace_back([this] { removeAll(); });
        return;
    }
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
    QStringList resumeFiles;
    for (const QString &name : std::as_const(m_paused))
        resumeFiles.append(resumePath(name));
    m_paused.clear();
    Q_EMIT pausedChanged();
    setExtracts({});
    const QString chartFiles = files();
    const QString charts = folder();
    Async::spawn(changeFiles([chartFiles, charts, resumeFiles] {
        QDir(chartFiles).removeRecursively();
        for (const QString &path : resumeFiles)
            QFile::remove(path);
        ChartExtractRegistry::save(charts, {});
    }));
}

// ---------------------------------------------------------------------------------------------
// Extracts

void ChartStore::registerExtract(const ChartExtract &extract)
{
    if (!m_loaded) {
        m_afterLoad.emplace_back([this, extract] { registerExtract(extract); });
        return;
    }
    setExtracts(ChartExtractRegistry::registered(m_extracts, extract));
    const QString charts = folder();
    const std::vector<ChartExtract> extracts = m_extracts;
    raiseRevision();
    Async::spawn(changeFiles([charts, extracts] { ChartExtractRegistry::save(charts, extracts); }));
}

void ChartStore::deleteExtract(const ChartExtract &asked)
{
    // the caller may hand a record of m_extracts itself, which setExtracts() replaces
    const ChartExtract extract = asked;
    if (!m_loaded) {
        m_afterLoad.emplace_back([this, extract] { deleteExtract(extract); });
        return;
    }
    setExtracts(ChartExtractRegistry::removed(m_extracts, extract.file));
    const QString charts = folder();
    const QString chartFiles = files();
    const std::vector<ChartExtract> extracts = m_extracts;
    raiseRevision();
    Async::spawn(changeFiles([charts, chartFiles, extract, extracts] {
        ChartExtractRegistry::deleteFile(chartFiles, extract);
        ChartExtractRegistry::save(charts, extracts);
    }));
}

std::vector<ChartExtract> ChartStore::extractsOf(const ChartArchive &archive) const
{
    return ChartExtractRegistry::of(m_extracts, archive);
}

QCoro::Task<qint64> ChartStore::archiveBytes() const
{
    const QString chartFiles = files();
    const QStringList downloaded(m_downloaded.begin(), m_downloaded.end());
    const std::vector<ChartExtract> extracts = m_extracts;
    QCoro::Task<qint64> measuring = onFileThread([chartFiles, downloaded, extracts] {
        return ChartExtractRegistry::archiveBytes(chartFiles, downloaded, extracts);
    });
    const qint64 bytes = co_await std::move(measuring);
    co_return bytes;
}

QCoro::Task<qint64> ChartStore::extractBytes() const
{
    const QString chartFiles = files();
    const std::vector<ChartExtract> extracts = m_extracts;
    QCoro::Task<qint64> measuring =
        onFileThread([chartFiles, extracts] { return ChartExtractRegistry::extractBytes(chartFiles, extracts); });
    const qint64 bytes = co_await std::move(measuring);
    co_return bytes;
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
        const QString indexFile = folder() + QStringLiteral("/index.json");
        QCoro::Task<std::optional<QByteArray>> reading = onFileThread([indexFile] { return CacheFile::read(indexFile); });
        const std::optional<QByteArray> data = co_await std::move(reading);
        if (!self || !data)
            co_return EngineReply::statusOnly(503);
        co_return EngineReply::bytes(augmentedIndex(*data, m_extracts, m_downloaded), "application/json");
    }
    if (p.endsWith(u".pmtiles")) {
        const QString name = p.section(u'/', -1);
        if (!ChartFiles::isSafeName(name))
            co_return EngineReply::statusOnly(404);
        const QString local = files() + u'/' + name;
        const std::optional<QByteArray> range = request.header("Range");
        QCoro::Task<std::optional<EngineReply>> opening = onFileThread([local, range]() -> std::optional<EngineReply> {
            if (!QFileInfo(local).isFile())
                return std::nullopt;
            return EngineReply::fromFile(local, range, "application/octet-stream");
        });
        std::optional<EngineReply> reply = co_await std::move(opening);
        if (reply)
            co_return std::move(*reply);
        if (!self || !self->m_scheme)
            co_return EngineReply::statusOnly(404);
        co_return co_await self->m_scheme->proxy(std::move(request), QStringLiteral("/charts/") + path);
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
    const QPointer<ChartStore> self(this);
    const QString file = m_services.offline.directory(QStringLiteral("charts/cache")) + u'/' + name;
    QCoro::Task<std::optional<QByteArray>> reading = onFileThread([file] { return CacheFile::read(file); });
    const std::optional<QByteArray> kept = co_await std::move(reading);
    if (kept || !self)
        co_return kept;
    QUrl url = AppConfig::baseURL();
    url.setPath(QStringLiteral("/charts/") + path, QUrl::DecodedMode);
    url.setQuery(QString());
    if (!url.isValid())
        co_return std::nullopt;
    APIClient::Request out;
    out.method = "GET";
    out.request = chartRequest(url);
    const APIClient::Reply reply = co_await self->m_services.api.relay(std::move(out));
    if (reply.status != 200)
        co_return std::nullopt;
    const QByteArray body = reply.body;
    if (self) {
        QCoro::Task<bool> saving = self->onFileThread([file, body] { return CacheFile::write(file, body); });
        co_await std::move(saving);
    }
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
