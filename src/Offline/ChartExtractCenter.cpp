/*
 * Cuts regional extracts out of remote chart archives as cancellable background jobs, keyed by
 * destination file name. A plan comes back from the extractor first; starting it picks a free
 * name, records progress and a task, then launches a coroutine that awaits the run and either
 * registers the extract with the chart store or keeps a failure text. Task, progress and error
 * maps share that file key, and the ending coroutine clears the first two before announcing the
 * end. Per-archive queries find their entries by file name prefix.
 */
#include "Offline/ChartExtractCenter.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Engine/ChartStore.h"
#include "Engine/OfflineStore.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

namespace {

/** The file names of the archive's extracts begin with this. */
QString extractPrefix(const ChartArchive &archive)
{
    // "world.pmtiles" gives "world__". The double underscore keeps an archive "world" from
    // claiming a file such as "world-north__x.pmtiles".
    const QString &name = archive.pmtiles;
    const QString stem = name.endsWith(QStringLiteral(".pmtiles")) ? name.chopped(8) : name;
    return stem + QStringLiteral("__");
}

} // namespace

// Rethrows to sort the error by type. Both forms of cancellation must give exactly kCancelledText,
// because failuresOf compares against that text to leave cancelled jobs out.
QString ChartExtractCenter::failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return ChartExtractCenter::kCancelledText;
    } catch (const APIError &apiError) {
        if (apiError.kind() == APIError::Kind::Cancelled)
            return ChartExtractCenter::kCancelledText;
        return apiError.localizedDescription();
    } catch (const PMTilesExtractor::Failure &failure) {
        return failure.message();
    } catch (const PMTiles::FormatError &format) {
        return QString::fromStdString(format.message());
    } catch (...) {
        return APIError::kGenericFailure;
    }
}

ChartExtractCenter::ChartExtractCenter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // A run ended by the program's end (a kill, a crash) leaves its work folder behind.
    const QString charts = m_services.offline.directory(QStringLiteral("charts"));
    (void)m_services.offline.onFileThread([charts] {
        const QStringList left = QDir(charts).entryList({QStringLiteral("extract-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &name : left)
            QDir(charts + u'/' + name).removeRecursively();
    });
}

ChartExtractCenter::~ChartExtractCenter()
{
    // The coroutines may resume after this object is gone; they hold a QPointer and leave without
    // touching its members once it is null.
    for (auto &[file, task] : m_tasks)
        task.cancel.cancel();
}

ChartExtractCenter &ChartExtractCenter::shared()
{
    // Created with new and given no parent, so static destruction at exit does not run its
    // destructor.
    static auto *instance =
        new ChartExtractCenter({ChartStore::shared(), APIClient::shared(), OfflineStore::shared(), Clock::shared()});
    return *instance;
}

PMTilesExtractor::Services ChartExtractCenter::extractor() const
{
    return {m_services.api, m_services.offline, m_services.clock, m_services.charts.fileMover()};
}

ChartExtractRequest ChartExtractCenter::request(const ChartArchive &archive, const ZoneBounds &bounds, int minZoom,
                                                int maxZoom) const
{
    ChartExtractRequest request;
    request.remote = m_services.charts.remoteURL(archive.pmtiles);
    request.userAgent = AppConfig::userAgent();
    request.south = bounds.south;
    request.west = bounds.west;
    request.north = bounds.north;
    request.east = bounds.east;
    request.minZoom = minZoom;
    request.maxZoom = maxZoom;
    // Read when the request is built: a later change of the Wi-Fi setting does not alter a request
    // already made.
    request.allowsExpensive = !ChartStore::wifiOnly();
    return request;
}

// Arguments are taken by value so the coroutine frame keeps its own copies across the suspension,
// when the caller's may be gone.
QCoro::Task<ChartExtractPlan> ChartExtractCenter::plan(ChartArchive archive, ZoneBounds bounds, int minZoom, int maxZoom,
                                                       CancelToken cancel)
{
    const ChartExtractRequest asked = request(archive, bounds, minZoom, maxZoom);
    QCoro::Task<ChartExtractPlan> planning = PMTilesExtractor::plan(extractor(), asked, std::move(cancel));
    co_return co_await std::move(planning);
}

// Tries the plain name, then "-2", "-3" and so on up to "-1000", and returns an empty string when
// none fits. A name held by the same zone counts as free, so cutting a zone again reuses its file
// instead of adding a numbered one.
QString ChartExtractCenter::fileFor(const QString &base, const QString &zoneName) const
{
    const QString stem = base.chopped(8); // ".pmtiles"
    for (int number = 1;; ++number) {
        const QString file = number == 1 ? base : stem + u'-' + QString::number(number) + QStringLiteral(".pmtiles");
        const std::vector<ChartExtract> &extracts = m_services.charts.extracts();
        const bool otherExtract = std::ranges::any_of(
            extracts, [&](const ChartExtract &extract) { return extract.file == file && extract.zoneName != zoneName; });
        // Running jobs are checked too, since their extracts are not in the store's list until
        // they finish.
        const auto task = m_tasks.find(file);
        const bool otherJob = task != m_tasks.end() && task->second.zoneName != zoneName;
        if (!otherExtract && !otherJob && ChartFiles::isSafeName(file))
            return file;
        if (number > 999)
            return {};
    }
}

QString ChartExtractCenter::start(const ChartArchive &archive, const QString &zoneName, ChartExtractPlan plan)
{
    const std::optional<QString> base = ChartExtract::fileName(archive.pmtiles, zoneName);
    if (!base)
        return {};
    const QString file = fileFor(*base, zoneName);
    if (file.isEmpty())
        return {};
    // The destination is a bare name in the chart files folder, never a path leading out of it.
    const QString folder = m_services.charts.files();
    const QString destination = folder + u'/' + file;
    // The dummy "/x" makes Qt derive both folders the same way. A name like "a/b.pmtiles" would
    // yield a subfolder and be refused.
    if (QFileInfo(destination).absolutePath() != QFileInfo(folder + QStringLiteral("/x")).absolutePath())
        return {};
    // fileFor has ruled out other zones' jobs, so a task found here is this zone's own; the new
    // plan is dropped.
    if (m_tasks.contains(file))
        return file;
    m_errorZones.erase(file);
    // A retry clears the file's previous error, and the signal goes out only if there was one.
    if (m_errors.erase(file))
        Q_EMIT errorsChanged();
    setJob(file, {0, plan.tileBytes});
    Task task;
    task.zoneName = zoneName;
    task.serial = ++m_nextSerial;
    const CancelToken cancel = task.cancel;
    const quint64 serial = task.serial;
    // The task must be in the map before runJob is called: a QCoro task starts running at once,
    // and its progress callback and final cleanup both look there.
    m_tasks.emplace(file, std::move(task));
    Async::spawn(runJob(archive, zoneName, file, std::move(plan), serial, cancel));
    return file;
}

QCoro::Task<> ChartExtractCenter::runJob(ChartArchive archive, QString zoneName, QString file, ChartExtractPlan plan,
                                         quint64 serial, CancelToken cancel)
{
    const QPointer<ChartExtractCenter> self(this);
    const QString destination = m_services.charts.files() + u'/' + file;
    // Copied out first, because the plan is moved into the run below and may not be read
    // afterwards.
    const ChartExtractRequest request = plan.request;
    const PMTiles::Header source = plan.header;
    const int minZoom = plan.minZoom;
    const int maxZoom = plan.maxZoom;
    std::exception_ptr failure;
    std::uint64_t bytes = 0;
    try {
        QCoro::Task<std::uint64_t> running = PMTilesExtractor::run(
            extractor(), std::move(plan), destination,
            [self, file, serial](std::uint64_t done, std::uint64_t total) {
                if (!self)
                    return;
                // Progress counts only while this very run holds the file. Without the serial
                // check, a late call could bring back the entry of an ended job or overwrite a
                // newer one's.
                const auto task = self->m_tasks.find(file);
                if (task != self->m_tasks.end() && task->second.serial == serial)
                    self->setJob(file, {done, total});
            },
            cancel);
        bytes = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        ChartExtract extract;
        extract.file = file;
        extract.archiveId = archive.id;
        extract.parentFile = archive.pmtiles;
        extract.zoneName = zoneName;
        // The overlap of the zone and the source: longitudes -6 to 2 asked of a source covering -5
        // to 10 are recorded as -5 to 2.
        extract.bounds = {std::max(source.minLon, request.west), std::max(source.minLat, request.south),
                          std::min(source.maxLon, request.east), std::min(source.maxLat, request.north)};
        extract.minzoom = minZoom;
        extract.maxzoom = maxZoom;
        extract.bytes = qint64(bytes);
        extract.createdAt = QDateTime::currentDateTimeUtc();
        extract.sourceBuiltAt = archive.builtAt;
        m_services.charts.registerExtract(extract);
    } else {
        m_errors[file] = failureText(failure);
        m_errorZones[file] = zoneName;
        Q_EMIT errorsChanged();
    }
    // Dropped only after registering, so the name stays taken throughout; jobEnded comes last,
    // when isRunning is already false for its listeners.
    m_tasks.erase(file);
    if (m_jobs.erase(file))
        Q_EMIT jobsChanged();
    Q_EMIT jobEnded(file);
}

// Only signals the token. The entry stays, and keeps its file name reserved, until runJob resumes
// and removes it.
void ChartExtractCenter::cancel(const QString &file)
{
    const auto found = m_tasks.find(file);
    if (found != m_tasks.end())
        found->second.cancel.cancel();
}

std::vector<std::pair<QString, ChartExtractCenter::Job>> ChartExtractCenter::jobsOf(const ChartArchive &archive) const
{
    const QString prefix = extractPrefix(archive);
    std::vector<std::pair<QString, Job>> found;
    for (const auto &[file, job] : m_jobs) {
        if (file.startsWith(prefix))
            found.emplace_back(file, job);
    }
    return found; // the map is ordered by file name already
}

std::vector<ChartExtractCenter::Failed> ChartExtractCenter::failuresOf(const ChartArchive &archive) const
{
    const QString prefix = extractPrefix(archive);
    std::vector<Failed> found;
    for (const auto &[file, text] : m_errors) {
        if (!file.startsWith(prefix) || text == kCancelledText)
            continue;
        const auto zone = m_errorZones.find(file);
        found.push_back({file, zone != m_errorZones.end() ? zone->second : QString(), text});
    }
    return found;
}

void ChartExtractCenter::setJob(const QString &file, Job job)
{
    const auto found = m_jobs.find(file);
    // An unchanged progress value sends no signal.
    if (found != m_jobs.end() && found->second == job)
        return;
    m_jobs[file] = job;
    Q_EMIT jobsChanged();
}

QVariantMap ChartExtractCenter::jobsMap() const
{
    QVariantMap map;
    // Byte counts go out as doubles, exact up to 2^53.
    for (const auto &[file, job] : m_jobs)
        map.insert(file, QVariantMap{{QStringLiteral("done"), double(job.done)}, {QStringLiteral("total"), double(job.total)}});
    return map;
}

// Unlike failuresOf, this includes cancelled jobs.
QVariantMap ChartExtractCenter::errorsMap() const
{
    QVariantMap map;
    for (const auto &[file, text] : m_errors)
        map.insert(file, text);
    return map;
}
