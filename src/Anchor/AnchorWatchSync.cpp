#include "Anchor/AnchorWatch.h"

#include "Anchor/AnchorAPI.h"
#include "Core/APIError.h"
#include "Core/AtomicFile.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <cmath>

QCoro::Task<> AnchorWatch::poll()
{
    if (!m_vesselId || !m_services.api)
        co_return;
    const QPointer<AnchorWatch> self(this);
    const QString id = *m_vesselId;
    const Generation::Ticket generation = m_generation.ticket();
    APIClient &api = *m_services.api;
    m_polling = true;
    if (!waitingCommands().empty()) {
        // What was started or ended on board goes first; until the server took it, its view
        // of the watch is older than ours.
        co_await flushCommands();
        if (!self)
            co_return;
        if (!waitingCommands().empty() || !isCurrent(generation, id)) {
            m_polling = false;
            m_lastPollAt = m_clock.monotonicMs();
            co_return;
        }
    }
    const std::optional<AnchorView> held = m_view;
    const quint64 serial = m_commandSerial;

    std::optional<double> cursor;
    if (held && held->watch && !held->track.empty())
        cursor = held->track.back().ts();

    bool refetch = false;
    try {
        std::optional<AnchorView> reply = co_await AnchorAPI::anchorWatch(api, id, cursor);
        if (!self)
            co_return;
        if (isCurrent(generation, id) && (serial != m_commandSerial || !waitingCommands().empty())) {
            // a start or an end made on board meanwhile: this reply predates it
            refetch = true;
        } else if (isCurrent(generation, id)) {
            setOffline(false);
            if (!reply || !reply->watch) {
                apply(std::nullopt);
                pushAccountSettingsIfNeeded();
            } else if (!cursor) {
                apply(std::move(reply));
                pushAccountSettingsIfNeeded();
            } else if (held->watch && held->watch->id == reply->watch->id) {
                reply->track = mergeAnchorTrack(held->track, reply->track);
                apply(std::move(reply));
                pushAccountSettingsIfNeeded();
            } else {
                // Another watch on the server: fetch it whole at the next tick. The held view stays
                // meanwhile, so the watch does not fall silent for that one second.
                refetch = true;
            }
        }
    } catch (const APIError &error) {
        if (!self)
            co_return;
        if (isCurrent(generation, id)) {
            if (error.kind() == APIError::Kind::Cancelled) {
                // nothing to report
            } else if (error.isNetworkFailure()) {
                setOffline(true);
            } else {
                setError(error.errorDescription().value_or(APIError::describe(std::current_exception())));
            }
        }
    } catch (...) {
        if (!self)
            co_return;
        if (isCurrent(generation, id))
            setOffline(true);
    }
    m_polling = false;
    if (refetch)
        m_lastPollAt.reset();
    else
        m_lastPollAt = m_clock.monotonicMs();
}

bool AnchorWatch::isCurrent(quint64 generation, const QString &vesselId) const
{
    return m_generation.isCurrent(generation) && m_vesselId == vesselId;
}

void AnchorWatch::measureSkew(double serverTime)
{
    // The measure moves with each reply's latency; alarm times derive from it, so a jitter
    // must not re-date (and re-announce) an alarm: only a real change of clock is taken.
    const double measured = serverTime - localNow();
    if (!m_skewMeasured || std::abs(measured - m_skew) > double(kSkewTolerance)) {
        m_skew = measured;
        m_skewMeasured = true;
    }
}

void AnchorWatch::apply(std::optional<AnchorView> view)
{
    double lastServer = 0;
    double startedAt = 0;
    if (view) {
        measureSkew(view->serverTime);
        lastServer = view->track.empty() ? 0 : view->track.back().ts();
        startedAt = view->watch ? view->watch->startedAt : 0;
    }
    setView(std::move(view));
    // Compared on the server's clock (a local time plus the skew). The boat's own fixes near
    // the end of the server's track stay: they are the ones that decide over its last rows.
    const auto acknowledged = std::erase_if(m_localFixes, [&](const AnchorFix &fix) {
        const double serverTs = fix.ts + m_skew;
        return serverTs <= lastServer - double(kLocalCoverMs) || serverTs < startedAt;
    });
    if (acknowledged > 0)
        m_fixesOnDisk.reset(); // the server has them: the file is written anew with what is left
    saveViewCache();
    refreshDerived();
    saveLocalFixes();
}

namespace {

QString anchorCommandsStem(const QString &vesselId)
{
    return QStringLiteral("commands-") + CacheFile::safeName(vesselId);
}

QString anchorRefusedStem(const QString &vesselId)
{
    return QStringLiteral("commands-refused-") + CacheFile::safeName(vesselId);
}

/** Takes over a file an earlier version kept beside the caches, unless the account's folder has one. */
void adoptAnchorCommandsFile(const QString &from, const QString &to)
{
    if (!QFileInfo::exists(from) || QFileInfo::exists(to))
        return;
    // Where the move fails the old file stays, and is taken over at the next opening.
    if (AtomicFile::makeFolder(QFileInfo(to).absolutePath()))
        (void)AtomicFile::rename(from, to);
}

} // namespace

QString AnchorWatch::commandsPath(const QString &folder, const std::optional<QString> &account, const QString &vesselId)
{
    return DurableQueueOptions::inAccountFolder(folder, account, anchorCommandsStem(vesselId), anchorRefusedStem(vesselId)).path;
}

AnchorWatch::CommandQueue *AnchorWatch::commands()
{
    if (!m_vesselId)
        return nullptr;
    if (!m_commands) {
        const QString &folder = m_services.cacheFolder;
        const std::optional<QString> account = m_services.userId ? m_services.userId() : std::nullopt;
        DurableQueueOptions options = DurableQueueOptions::inAccountFolder(folder, account, anchorCommandsStem(*m_vesselId),
                                                                           anchorRefusedStem(*m_vesselId));
        options.refusedItemKey = "command";
        options.now = [&clock = m_clock] { return clock.epochMs(); };
        // The folder holds positions: an earlier version made it readable by all.
        if (QFileInfo(folder).isDir())
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        adoptAnchorCommandsFile(QDir(folder).filePath(anchorCommandsStem(*m_vesselId) + QStringLiteral(".json")), options.path);
        adoptAnchorCommandsFile(QDir(folder).filePath(anchorRefusedStem(*m_vesselId) + QStringLiteral(".json")),
                                options.refusedPath);
        m_commands = std::make_shared<CommandQueue>(std::move(options));
    }
    return m_commands.get();
}

void AnchorWatch::showCommandsState()
{
    const bool unsaved = m_commands && m_commands->hasUnsavedChanges();
    if (unsaved)
        setError(QString::fromUtf16(kCommandSaveFailedText));
    else if (m_error == QString::fromUtf16(kCommandSaveFailedText))
        setError(std::nullopt);
}

std::vector<AnchorCommand> AnchorWatch::waitingCommands()
{
    CommandQueue *queue = commands();
    return queue ? queue->items() : std::vector<AnchorCommand>();
}

void AnchorWatch::queueCommand(AnchorCommand command)
{
    CommandQueue *queue = commands();
    if (!queue)
        return;
    ++m_commandSerial;
    queue->append(std::move(command)); // kept in memory when the disk refuses: sent from there, written again at each tick
    showCommandsState();
    if (m_services.api)
        Async::spawn(flushCommands());
}

QCoro::Task<> AnchorWatch::flushCommands()
{
    if (m_flushing || !m_vesselId || !m_services.api || !commands())
        co_return;
    const QPointer<AnchorWatch> self(this);
    const QString id = *m_vesselId;
    const Generation::Ticket generation = m_generation.ticket();
    const std::shared_ptr<CommandQueue> queue = m_commands;
    APIClient &api = *m_services.api;
    m_flushing = true;
    setBusy(true);
    while (const auto command = queue->peek()) {
        if (!command->isSendable()) {
            // never sent as something it is not; kept aside whole, and the ones behind it go
            queue->markRefused(command->id, QString::fromUtf16(kCommandUnknownText));
            setError(QString::fromUtf16(kCommandUnknownText));
            tellCommand(QString::fromUtf16(kCommandUnknownText));
            continue;
        }
        std::optional<AnchorView> started;
        std::optional<QString> refusal;
        bool passing = false;
        try {
            if (command->kind == QLatin1String("start"))
                started = co_await AnchorAPI::startAnchorWatch(api, id, command->start->at, command->start->settings);
            else
                co_await AnchorAPI::endAnchorWatch(api, id);
        } catch (const APIError &error) {
            using Kind = APIError::Kind;
            const bool gone = command->kind == QLatin1String("end") && error.kind() == Kind::NotFound; // nothing left to end
            passing = error.isNetworkFailure() || error.isSessionExpired() || error.kind() == Kind::Cancelled
                      || (error.kind() == Kind::Server && (error.status() >= 500 || error.status() == 429 || error.status() == 408));
            if (!gone && !passing)
                refusal = error.errorDescription().value_or(APIError::describe(std::current_exception()));
        } catch (...) {
            passing = true; // a reply that does not read: the command is tried again
        }
        if (!self)
            co_return;
        if (!isCurrent(generation, id))
            break;
        if (passing) {
            setOffline(true);
            break;
        }
        setOffline(false);
        if (refusal) {
            // kept aside with the server's message, never dropped
            queue->markRefused(command->id, *refusal);
            setError(*refusal);
            tellCommand(*refusal);
            continue;
        }
        queue->remove(command->id);
        showCommandsState();
        if (!queue->isEmpty())
            continue; // a later start or end decides what runs
        if (started && m_view && m_view->watch && m_view->watch->id.startsWith(QString::fromUtf16(kLocalWatchPrefix)))
            adoptStarted(std::move(*started));
        else if (started)
            apply(std::move(*started));
        else if (!watch())
            apply(std::nullopt);
        m_lastPollAt.reset(); // the full view at the next tick
    }
    if (!self)
        co_return;
    m_flushing = false;
    setBusy(false);
}

void AnchorWatch::adoptStarted(AnchorView view)
{
    // The server's watch carries on the one armed on board: the evaluation goes on from its own
    // state, so an alarm keeps its start and key. Its last fix is brought to the measured server
    // clock, so that the same fixes stay behind it.
    const double skewBefore = m_skew;
    measureSkew(view.serverTime);
    if (m_evaluation && view.watch) {
        AnchorEvaluation carried = *m_evaluation;
        if (carried.lastFixTs)
            *carried.lastFixTs += m_skew - skewBefore;
        const AnchorWatchInfo &w = *view.watch;
        m_evaluatedFor = EvaluatedWatch{w.id, w.anchor, w.settings.rules(), w.startedAt, m_skew};
        setEvaluation(std::move(carried));
    }
    apply(std::move(view));
}

QString AnchorWatch::fixesPath(const QString &folder, const QString &vesselId)
{
    return QDir(folder).filePath(QStringLiteral("fixes-") + CacheFile::safeName(vesselId) + QStringLiteral(".json"));
}

namespace {

QByteArray anchorFixLines(std::deque<AnchorFix>::const_iterator from, std::deque<AnchorFix>::const_iterator to)
{
    QByteArray lines;
    for (auto it = from; it != to; ++it) {
        lines += AnchorTrackRow{{it->ts, it->lat, it->lng, it->sog, it->tws, it->twd}}.toJSON().data();
        lines += '\n';
    }
    return lines;
}

/** Appends to the end of the fixes file and waits until the bytes are on disk. */
bool appendAnchorFixes(const QString &path, const QByteArray &lines)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(lines) == lines.size() && file.flush() && ::fdatasync(file.handle()) == 0;
}

} // namespace

void AnchorWatch::saveLocalFixes()
{
    if (!m_vesselId)
        return;
    const QString path = fixesPath(m_services.cacheFolder, *m_vesselId);
    m_fixesSavedAt = m_clock.monotonicMs();
    m_fixesSavedKey = alarmKey();
    if (!watch()) {
        CacheFile::remove(path);
        m_fixesOnDisk.reset();
        return;
    }
    // The file holds one row per line, and the list is always the end of its history: fixes
    // leave from its front only, so the reader keeps the last rows. New fixes are appended; the
    // file is written anew once the server took some, or once it holds twice the list, so hours
    // offline with a full list add a line per fix instead of rewriting thousands.
    const auto rewrite = [&] {
        if (!CacheFile::write(path, anchorFixLines(m_localFixes.begin(), m_localFixes.end()))) {
            m_fixesOnDisk.reset(); // unknown: the next save writes the whole list
            return;
        }
        m_fixesOnDisk = FixesOnDisk{m_localFixes.size(), m_localFixes.empty() ? 0 : m_localFixes.back().ts};
    };
    if (m_fixesOnDisk && m_fixesOnDisk->rows == 0 && m_localFixes.empty())
        return; // nothing new
    if (!m_fixesOnDisk || m_fixesOnDisk->rows == 0 || m_localFixes.empty())
        return rewrite();
    const FixesOnDisk disk = *m_fixesOnDisk;
    if (m_localFixes.back().ts == disk.lastTs)
        return; // nothing new
    const auto last = std::lower_bound(m_localFixes.begin(), m_localFixes.end(), disk.lastTs,
                                       [](const AnchorFix &fix, double ts) { return fix.ts < ts; });
    if (last == m_localFixes.end() || last->ts != disk.lastTs)
        return rewrite(); // the list no longer holds the file's last fix
    const auto from = last + 1;
    const size_t added = size_t(m_localFixes.end() - from);
    if (disk.rows + added > 2 * m_localFixes.size())
        return rewrite();
    if (!appendAnchorFixes(path, anchorFixLines(from, m_localFixes.end()))) {
        m_fixesOnDisk.reset();
        return;
    }
    m_fixesOnDisk = FixesOnDisk{disk.rows + added, m_localFixes.back().ts};
}

void AnchorWatch::loadLocalFixes()
{
    m_localFixes.clear();
    m_fixesOnDisk.reset(); // whatever was read, the first save writes the list whole
    if (!m_vesselId || !watch())
        return;
    const auto bytes = CacheFile::read(fixesPath(m_services.cacheFolder, *m_vesselId));
    if (!bytes)
        return;
    const auto take = [this](const AnchorTrackRow &row) {
        const auto fix = row.fix();
        if (fix && std::isfinite(fix->ts) && (m_localFixes.empty() || fix->ts > m_localFixes.back().ts))
            m_localFixes.push_back(*fix);
    };
    if (bytes->startsWith("[[") || bytes->startsWith("[]")) {
        // the whole list as one array, as earlier versions wrote it
        try {
            for (const AnchorTrackRow &row : JSONDecode::decode<JSONDecode::LossyArray<AnchorTrackRow>>(*bytes).items)
                take(row);
        } catch (const JSONDecodeError &) {
            m_localFixes.clear();
        }
    } else {
        // one row per line; bytes after the last line feed are an append cut short
        qsizetype start = 0;
        for (qsizetype end = bytes->indexOf('\n'); end >= 0; start = end + 1, end = bytes->indexOf('\n', start)) {
            try {
                take(JSONDecode::decode<AnchorTrackRow>(bytes->mid(start, end - start)));
            } catch (const JSONDecodeError &) {
                // a damaged line is left out
            }
        }
    }
    while (m_localFixes.size() > kLocalFixLimit)
        m_localFixes.pop_front();
}

QString AnchorWatch::defaultCacheFolder()
{
    return CacheFile::dataFolder(QStringLiteral("anchor"));
}

QString AnchorWatch::cachePath(const QString &folder, const QString &vesselId)
{
    return QDir(folder).filePath(QStringLiteral("view-") + CacheFile::safeName(vesselId) + QStringLiteral(".json"));
}

bool AnchorWatch::saveCache(const QString &folder, const std::optional<AnchorView> &view, const QString &vesselId)
{
    const QString path = cachePath(folder, vesselId);
    if (view && (!view->watch || !view->watch->endedAt))
        return CacheFile::write(path, view->toJSON().data());
    CacheFile::remove(path);
    return true;
}

void AnchorWatch::saveViewCache()
{
    if (!m_vesselId)
        return;
    // The server's time in the file is never read back (the clock is measured on each reply),
    // so a reply that only moved it leaves the file as it is.
    if (m_cacheWritten && m_cacheWritten->has_value() == m_view.has_value()) {
        if (!m_view)
            return;
        AnchorView written = **m_cacheWritten;
        written.serverTime = m_view->serverTime;
        if (written == *m_view)
            return;
    }
    if (saveCache(m_services.cacheFolder, m_view, *m_vesselId))
        m_cacheWritten = m_view;
    else
        m_cacheWritten.reset();
}

std::optional<AnchorView> AnchorWatch::loadCache(const QString &folder, const QString &vesselId)
{
    const auto bytes = CacheFile::read(cachePath(folder, vesselId));
    if (!bytes)
        return std::nullopt;
    try {
        return JSONDecode::decode<AnchorView>(*bytes);
    } catch (const JSONDecodeError &) {
        return std::nullopt;
    }
}

std::optional<double> AnchorWatch::preferenceNumber(const QString &key) const
{
    if (!m_services.preferences)
        return std::nullopt;
    const auto &settings = m_services.preferences->settings();
    const auto it = settings.find(key);
    return it == settings.end() ? std::nullopt : it->second.asDouble();
}

void AnchorWatch::pushAccountSettingsIfNeeded()
{
    const AnchorWatchInfo *w = watch();
    PreferencesStore *preferences = m_services.preferences;
    if (!m_vesselId || !w || !preferences || !preferences->isLoaded())
        return;
    const auto &settings = preferences->settings();
    const QString lostKey = QStringLiteral("anchorGpsLostMin");
    const QString stepKey = QStringLiteral("anchorLogStepMin");
    const QString emailsKey = QStringLiteral("anchorAlertEmails");
    if (!settings.contains(lostKey) && !settings.contains(stepKey))
        return;
    const double lost = preferenceNumber(lostKey).value_or(w->settings.gpsLostMin);
    const double step = preferenceNumber(stepKey).value_or(w->settings.logStepMin);
    const QStringList watchEmails = w->settings.alertEmails.value_or(QStringList());
    const QStringList emails = settings.contains(emailsKey) ? preferences->strings(emailsKey) : watchEmails;
    if (lost == w->settings.gpsLostMin && step == w->settings.logStepMin && emails == watchEmails)
        return;
    const QString key = w->id + QLatin1Char('|') + QString::number(lost) + QLatin1Char('|') + QString::number(step)
                        + QLatin1Char('|') + emails.join(QLatin1Char('\n'));
    if (key == m_lastSettingsPush)
        return;
    m_lastSettingsPush = key;
    JSONValue::Array emailValues;
    for (const QString &email : emails)
        emailValues.emplace_back(email);
    AnchorPatch patch;
    patch.settings = JSONValue::Object{{QStringLiteral("gpsLostMin"), lost},
                                       {QStringLiteral("logStepMin"), step},
                                       {QStringLiteral("alertEmails"), JSONValue(std::move(emailValues))}};
    Async::spawn(pushTask(*m_vesselId, m_generation.ticket(), std::move(patch)), [](std::exception_ptr) {});
}

QCoro::Task<> AnchorWatch::pushTask(QString vesselId, Generation::Ticket generation, AnchorPatch patch)
{
    const QPointer<AnchorWatch> self(this);
    AnchorView view = co_await AnchorAPI::updateAnchorWatch(*m_services.api, vesselId, std::move(patch));
    if (self && self->isCurrent(generation, vesselId))
        self->apply(std::move(view));
}
