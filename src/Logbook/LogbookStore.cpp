/*
 * Keeps one vessel's logbook lists in memory, fills them from a disk cache and then from the
 * server, and sends navigation edits back. Attaching a vessel shows its cached list first and then
 * runs a load, which replaces the lists and rewrites the cache on success. Every wait can outlive
 * the store, the vessel or the request, so the coroutines hold a guarded pointer and compare a
 * request number or an attach ticket before touching members again. The private setters signal
 * only real changes, and views are expected to read the lists again on those signals.
 */
#include "Logbook/LogbookStore.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/JSONEncode.h"
#include "Core/PoolWork.h"
#include "Core/StorageRoot.h"
#include "Logbook/LogbookAPI.h"
#include "Logbook/LogbookRules.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <cmath>

namespace {

/** 2001-01-01T00:00:00Z in Unix seconds: the cache's reference date. */
constexpr double kCacheEpochSeconds = 978'307'200;

// Takes 64 bits so that a stored number can be checked before it is narrowed to int.
bool isCadence(qint64 hours)
{
    return std::find(LogbookCatalog::cadences.begin(), LogbookCatalog::cadences.end(), hours)
           != LogbookCatalog::cadences.end();
}

} // namespace

// Gives nothing for an empty list, which also makes taking the first outing as the initial record
// valid.
std::optional<LogbookSummary> LogbookSummary::of(const std::vector<LogbookOuting> &outings)
{
    if (outings.empty())
        return std::nullopt;
    LogbookSummary summary;
    summary.count = int(outings.size());
    for (const LogbookOuting &outing : outings) {
        if (outing.distanceNm && std::isfinite(*outing.distanceNm))
            summary.distanceNm += *outing.distanceNm;
    }
    summary.hours = LogbookDates::totalHours(outings);
    const LogbookOuting *record = &outings.front();
    for (const LogbookOuting &outing : outings) {
        // A missing speed counts as 0 and the comparison is strict, so a tie keeps the earlier
        // outing: with 6.2, 7.4 and 7.4 the second is the record. When no outing has a speed, the
        // first one is named with a best speed of 0.
        if (outing.maxSog.value_or(0) > record->maxSog.value_or(0))
            record = &outing;
    }
    summary.bestSog = record->maxSog.value_or(0);
    summary.bestId = record->id();
    return summary;
}

double LogbookMonthGroup::distanceNm() const
{
    double total = 0;
    for (const LogbookOuting &outing : outings) {
        if (outing.distanceNm && std::isfinite(*outing.distanceNm))
            total += *outing.distanceNm;
    }
    return total;
}

// Only neighbouring outings are joined, so the list must already be ordered by date to give one
// group per month. March, February, March gives three groups.
std::vector<LogbookMonthGroup> LogbookMonthGroup::group(const std::vector<LogbookOuting> &outings)
{
    std::vector<LogbookMonthGroup> groups;
    for (const LogbookOuting &outing : outings) {
        const QString key = LogbookDates::dayKey(outing.startTs).left(7);
        if (groups.empty() || groups.back().key != key)
            groups.push_back({key, {}});
        groups.back().outings.push_back(outing);
    }
    return groups;
}

// Builds the path of a cache file from a name that may hold any characters. Different names can
// end up on the same file, since a/b and a_b both become a_b.
QString LogbookCache::url(const QString &folder, const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    // Walking code points instead of UTF-16 units keeps a letter outside the basic plane whole,
    // and turns an emoji into one underscore instead of two.
    for (const char32_t c : name.toUcs4()) {
        const bool kept = QChar::isLetterOrNumber(c) || c == U'-' || c == U'_' || c == U'.';
        safe += kept ? QString::fromUcs4(&c, 1) : QStringLiteral("_");
    }
    if (safe.isEmpty() || safe == u"." || safe == u"..")
        safe = QString(qMax<qsizetype>(safe.size(), 1), u'_'); // a name must never step out of the folder
    return folder + u'/' + safe;
}

bool LogbookCache::save(const QString &folder, const JSONValue &value, const QString &name)
{
    return CacheFile::write(url(folder, name), value.data());
}

// The three keys must stay the same as those toJSON writes, or existing cache files stop being
// readable. The saved time is in seconds since the cache's reference date, not the Unix epoch.
LogbookStore::CachedList LogbookStore::CachedList::decode(const JSONDecode::Object &o)
{
    return {o.required<std::vector<LogbookOuting>>("days"), o.required<std::vector<LogbookOuting>>("navigations"),
            o.required<double>("savedAt")};
}

JSONValue LogbookStore::CachedList::toJSON() const
{
    return JSONEncode::object({{"days", days}, {"navigations", navigations}, {"savedAt", savedAt}});
}

// The labels are translated at each call instead of being kept, so they follow the translator
// installed at that moment. The numbers are days and also end up in the cache file names.
std::vector<std::pair<int, QString>> LogbookStore::ranges()
{
    const auto text = [](const char *french) { return QCoreApplication::translate("LogbookStore", french); };
    return {{30, text("30 j")}, {90, text("3 mois")}, {365, text("1 an")}, {4000, text("Tout")}};
}

LogbookStore::LogbookStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

LogbookStore &LogbookStore::shared()
{
    // The instance is created on first use and never deleted here, so it takes no part in the
    // destruction order at program exit.
    static auto *instance = new LogbookStore(Services{APIClient::shared(), Clock::shared(), PreferencesStore::shared(),
                                                      StorageRoot::shared().root() + QStringLiteral("/logbook")});
    return *instance;
}

// Each pair of vessel and range has its own file, so switching the range never overwrites the list
// saved for another one.
QString LogbookStore::listFile(const QString &vesselId, int rangeDays) const
{
    return LogbookCache::url(m_services.cacheFolder, QStringLiteral("list-") + CacheFile::safeName(vesselId) + u'-'
                                                         + QString::number(rangeDays) + QStringLiteral(".json"));
}

QString LogbookStore::sourceFile(const QString &vesselId) const
{
    return LogbookCache::url(m_services.cacheFolder,
                             QStringLiteral("source-") + CacheFile::safeName(vesselId) + QStringLiteral(".json"));
}

// Runs on a pool thread, so it is static and works from the path alone. A missing file and an
// undecodable one both come back as nothing, and the caller goes on to the server.
std::optional<LogbookStore::CachedList> LogbookStore::readCachedList(const QString &path)
{
    const auto bytes = CacheFile::read(path);
    if (!bytes)
        return std::nullopt;
    try {
        return JSONDecode::record<LogbookStore::CachedList>(*bytes);
    } catch (const JSONDecodeError &) {
        return std::nullopt; // a cache that does not read is no cache
    }
}

// The path is worked out before the first suspension and captured by value, so the pool work
// touches neither the store nor the vessel reference.
QCoro::Task<std::optional<LogbookStore::CachedList>> LogbookStore::readList(const QString &vesselId, int rangeDays) const
{
    // Off the GUI thread: thousands of outings take a long moment to decode.
    QCoro::Task<std::optional<CachedList>> reading =
        PoolWork::run([file = listFile(vesselId, rangeDays)] { return LogbookStore::readCachedList(file); });
    co_return co_await std::move(reading);
}

// Attaching the vessel already attached does nothing, not even a reload; load is the way to
// refresh. The id is taken by value because the coroutine needs it after its caller has moved on.
QCoro::Task<> LogbookStore::attach(QString vesselId)
{
    if (m_vesselId == vesselId)
        co_return;
    m_vesselId = vesselId;
    // The ticket must be taken after the bump. A later attach or a reset bumps again, which makes
    // this ticket out of date and stops this call after its reads.
    m_attached.bump();
    const Generation::Ticket attached = m_attached.ticket();
    setIsLoading(true); // from now: the cache is read, then the server asked
    const QPointer<LogbookStore> self(this);
    const QString sourcePath = sourceFile(vesselId);
    // QCoro tasks start at once, so this read runs alongside the list read below. A missing file,
    // or one that does not hold a JSON string, falls back to auto.
    QCoro::Task<QString> readingSource = PoolWork::run([sourcePath] {
        if (const auto bytes = CacheFile::read(sourcePath)) {
            if (const auto value = JSONValue::from(*bytes); value && value->asString())
                return *value->asString();
        }
        return QStringLiteral("auto");
    });
    std::optional<CachedList> cached = co_await readList(vesselId, m_rangeDays);
    const QString source = co_await std::move(readingSource);
    if (!self || !m_attached.isCurrent(attached))
        co_return; // another vessel, or none, meanwhile (even if the same vessel came back since)
    if (cached) {
        setLists(cached->days, cached->navigations);
        // The cache stores seconds since 2001, so a saved value of 1000 becomes 978308200 Unix
        // seconds, then milliseconds. Rounding avoids losing a millisecond to floating-point
        // error.
        setSavedAt(QDateTime::fromMSecsSinceEpoch(qint64(std::llround((cached->savedAt + kCacheEpochSeconds) * 1000))));
        setIsStale(true);
    } else {
        // Without a cache the lists must still be cleared, or the previous vessel's outings would
        // stay on screen under the new one.
        setLists({}, {});
    }
    setPositionSource(source);
    co_await load();
}

// Asks the server for days, navigations and position source at the same time. The days decide the
// outcome: their failure marks the lists stale, while a failure of the navigations alone only
// keeps the ones already held.
QCoro::Task<> LogbookStore::load()
{
    if (!m_vesselId)
        co_return;
    const QPointer<LogbookStore> self(this);
    // Each load takes the next number and only the newest may write. If a 30-day load is number 1
    // and the user picks 90 days, number 2 starts; when the first resumes it sees 1 against 2 and
    // leaves the lists and the loading flag to the second.
    const quint64 token = ++m_requestId;
    const QString vesselId = *m_vesselId;
    const int range = m_rangeDays;
    // The client, vessel and range are taken before any wait, because the store's members may be
    // gone or changed when the coroutine resumes.
    APIClient &api = m_services.client;
    setIsLoading(true);
    setLoadFailed(false);
    setError(std::nullopt);
    // The cache is read only when there is nothing to show, so a refresh never replaces fresher
    // lists with saved ones.
    if (m_days.empty() && m_navigations.empty()) {
        std::optional<CachedList> cached = co_await readList(vesselId, range);
        if (!self || token != m_requestId)
            co_return;
        // Tested again because other code ran during the read and may have filled the lists.
        if (cached && m_days.empty() && m_navigations.empty()) {
            setLists(cached->days, cached->navigations);
            setSavedAt(QDateTime::fromMSecsSinceEpoch(qint64(std::llround((cached->savedAt + kCacheEpochSeconds) * 1000))));
        }
    }
    QCoro::Task<QString> source = LogbookAPI::positionSource(api, vesselId);
    QCoro::Task<std::optional<std::vector<LogbookOuting>>> navigations =
        [](APIClient &client, QString vessel, int days) -> QCoro::Task<std::optional<std::vector<LogbookOuting>>> {
        try {
            co_return co_await LogbookAPI::navigations(client, vessel, days);
        } catch (...) {
            co_return std::nullopt; // a failed navigation list counts as no answer
        }
    }(api, vesselId, range);
    std::optional<std::vector<LogbookOuting>> days;
    try {
        days = co_await LogbookAPI::days(api, vesselId, range);
    } catch (...) {
        // the lists stay as they are and show as stale
    }
    std::optional<std::vector<LogbookOuting>> navigationList = co_await std::move(navigations);
    // No member may be read before this test, since the store can be destroyed during the waits
    // above.
    if (!self || token != m_requestId) {
        co_await std::move(source);
        co_return;
    }
    if (days) {
        setLists(std::move(*days), navigationList ? std::move(*navigationList) : m_navigations);
        setIsStale(false);
        const QDateTime now = m_services.clock.now();
        setSavedAt(now);
        // Built from the members because the answer has just been moved into them. Navigations
        // kept after a failed request are saved here too.
        const CachedList file{m_days, m_navigations, double(now.toMSecsSinceEpoch()) / 1000.0 - kCacheEpochSeconds};
        // The file name has already been through the cache's character replacement; passing it
        // through again changes nothing, so the save lands on the file that listFile names.
        LogbookCache::save(m_services.cacheFolder, file.toJSON(),
                           QFileInfo(listFile(vesselId, range)).fileName());
    } else {
        // The failure screen is for having nothing at all to show; with older lists present the
        // stale mark is enough.
        if (m_days.empty() && m_navigations.empty())
            setLoadFailed(true);
        setIsStale(true);
    }
    const QString answer = co_await std::move(source);
    if (!self || token != m_requestId)
        co_return;
    setPositionSource(answer);
    LogbookCache::save(m_services.cacheFolder, JSONValue(answer), QFileInfo(sourceFile(vesselId)).fileName());
    // Loading ends only after the position source is known and stored, so it can still be true
    // when the lists have already been replaced.
    setIsLoading(false);
}

// Returns whether the server accepted the window, not whether the reload after it worked. A blank
// name or a start not before the end is refused locally with an error text and no request.
QCoro::Task<bool> LogbookStore::saveNavigation(std::optional<LogbookOuting> editing, QString name, QDateTime start,
                                               QDateTime end)
{
    if (!m_vesselId)
        co_return false;
    const QPointer<LogbookStore> self(this);
    const QString vesselId = *m_vesselId;
    const qint64 startTs = LogbookDates::ms(start);
    const qint64 endTs = LogbookDates::ms(end);
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || startTs >= endTs) {
        setError(kInvalidNavigationText);
        co_return false;
    }
    setError(std::nullopt);
    const LogbookNavigationInput input{LogbookRules::firstCharacters(trimmed, kMaxNameLength), startTs, endTs};
    try {
        // An outing without a navigation id is a day, so saving from one creates a new window
        // instead of updating.
        if (editing && editing->navigationId)
            co_await LogbookAPI::updateNavigation(m_services.client, vesselId, *editing->navigationId, input);
        else
            co_await LogbookAPI::createNavigation(m_services.client, vesselId, input);
    } catch (...) {
        if (self)
            setError(kSaveFailedText);
        co_return false;
    }
    // The server has accepted the change even if the store is gone, so the answer is still true.
    if (!self)
        co_return true;
    // The mode changes before the reload so that the screen is already on the navigations when the
    // new list arrives.
    setMode(LogbookMode::navigations);
    co_await load();
    co_return true;
}

// Days have no navigation id and are ignored. After a successful request the window is taken out
// of the list in memory, without a reload.
QCoro::Task<> LogbookStore::deleteNavigation(LogbookOuting outing)
{
    if (!m_vesselId || !outing.navigationId)
        co_return;
    const QPointer<LogbookStore> self(this);
    const QString vesselId = *m_vesselId;
    const QString id = *outing.navigationId;
    const quint64 token = m_requestId;
    setError(std::nullopt);
    try {
        co_await LogbookAPI::deleteNavigation(m_services.client, vesselId, id);
    } catch (...) {
        if (self)
            setError(kDeleteFailedText);
        co_return;
    }
    // After a sign-out or another vessel, the list shown is no longer the one the window was in.
    if (!self || m_vesselId != vesselId || token > m_requestId)
        co_return;
    // The removal works on a copy because setLists compares old and new; erasing in the member
    // itself would make them equal and no signal would go out.
    std::vector<LogbookOuting> kept = m_navigations;
    std::erase_if(kept, [&](const LogbookOuting &o) { return o.navigationId == id; });
    setLists(m_days, std::move(kept));
}

// Both counters move first, so that work still in flight cannot refill the lists cleared below.
// Forgetting the vessel id also lets the same vessel be attached again later.
void LogbookStore::reset()
{
    ++m_requestId; // a load in flight belongs to the account that is leaving
    m_attached.bump(); // and so does a cache still being read
    setLists({}, {});
    m_tracePictures.clear();
    m_vesselId.reset();
    setSavedAt(std::nullopt);
    setIsLoading(false);
}

void LogbookStore::setMode(LogbookMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

QString LogbookStore::modeText() const
{
    return m_mode == LogbookMode::navigations ? QStringLiteral("navigations") : QStringLiteral("days");
}

// An unknown text leaves the mode as it is.
void LogbookStore::setModeText(const QString &mode)
{
    if (mode == u"navigations")
        setMode(LogbookMode::navigations);
    else if (mode == u"days")
        setMode(LogbookMode::days);
}

// The new range is stored before the load starts, because load reads it straight away. The old
// range's lists stay visible until the answer comes.
void LogbookStore::setRangeDays(int days)
{
    if (m_rangeDays == days)
        return;
    m_rangeDays = days;
    Q_EMIT rangeDaysChanged();
    Async::spawn(load());
}

// The reference is to the store's own list, so pointers into it must not be kept across a change
// of the lists.
const std::vector<LogbookOuting> &LogbookStore::outings() const
{
    return m_mode == LogbookMode::navigations ? m_navigations : m_days;
}

int LogbookStore::cadence() const
{
    const auto &settings = m_services.preferences.settings();
    const auto it = settings.find(kCadenceKey);
    if (it == settings.end())
        return kDefaultCadence;
    const auto number = it->second.asDouble();
    // The bound sits just under the largest 64-bit integer, about 9.22e18; converting a larger
    // double would be undefined behaviour.
    if (!number || !std::isfinite(*number) || std::fabs(*number) >= 9.2e18)
        return kDefaultCadence;
    // Decimals are dropped before the lookup, so 6.9 is looked up as 6, and a number not in the
    // catalog gives the default.
    const auto hours = qint64(std::trunc(*number));
    return isCadence(hours) ? int(hours) : kDefaultCadence;
}

// An hour count outside the catalog is ignored. The settings are copied, changed and put back
// whole, which keeps the other preferences.
void LogbookStore::setCadence(int hours)
{
    if (!isCadence(hours))
        return;
    PreferencesStore::Settings settings = m_services.preferences.settings();
    settings.insert_or_assign(kCadenceKey, JSONValue(hours));
    m_services.preferences.setSettings(std::move(settings));
    m_services.preferences.scheduleSave();
}

// Both lists are replaced before the single signal, so a listener never sees new days beside old
// navigations. Equal lists send nothing, which spares the screen a rebuild after an unchanged
// refresh.
void LogbookStore::setLists(std::vector<LogbookOuting> days, std::vector<LogbookOuting> navigations)
{
    if (m_days == days && m_navigations == navigations)
        return;
    m_days = std::move(days);
    m_navigations = std::move(navigations);
    Q_EMIT listsChanged();
}

void LogbookStore::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void LogbookStore::setLoadFailed(bool value)
{
    if (m_loadFailed == value)
        return;
    m_loadFailed = value;
    Q_EMIT loadFailedChanged();
}

void LogbookStore::setIsStale(bool value)
{
    if (m_isStale == value)
        return;
    m_isStale = value;
    Q_EMIT isStaleChanged();
}

void LogbookStore::setSavedAt(std::optional<QDateTime> value)
{
    if (m_savedAt == value)
        return;
    m_savedAt = std::move(value);
    Q_EMIT savedAtChanged();
}

// Clears the error only if it is still the one the caller showed, so closing an old message cannot
// wipe out a newer one.
void LogbookStore::dismissError(const QString &text)
{
    if (m_error == text)
        setError(std::nullopt);
}

void LogbookStore::setError(std::optional<QString> value)
{
    if (m_error == value)
        return;
    m_error = std::move(value);
    Q_EMIT errorChanged();
}

void LogbookStore::setPositionSource(const QString &value)
{
    if (m_positionSource == value)
        return;
    m_positionSource = value;
    Q_EMIT positionSourceChanged();
}
