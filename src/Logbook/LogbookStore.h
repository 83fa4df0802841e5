#pragma once

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookTracePictures.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

class APIClient;
class PreferencesStore;

/** Which list of outings the logbook shows. */
enum class LogbookMode { days, navigations };

/** Totals of a list of outings for the logbook's header. */
struct LogbookSummary
{
    int count = 0;
    double distanceNm = 0;
    QString hours;
    double bestSog = 0;
    QString bestId;

    /** None for an empty list; the record is the first outing with the strictly highest maxSog. */
    [[nodiscard]] static std::optional<LogbookSummary> of(const std::vector<LogbookOuting> &outings);
};

/** Consecutive outings of one month ("yyyy-MM"), in input order. */
struct LogbookMonthGroup
{
    QString key;
    std::vector<LogbookOuting> outings;

    [[nodiscard]] const QString &id() const { return key; }
    [[nodiscard]] double distanceNm() const;
    /** Groups consecutive outings by the month of their start; nothing is sorted. */
    [[nodiscard]] static std::vector<LogbookMonthGroup> group(const std::vector<LogbookOuting> &outings);
};

/** The logbook's JSON cache files, in the folder "logbook" of the offline storage root. */
namespace LogbookCache {
/** The file of `name`, every character but letters, digits, "-", "_" and "." made "_"; never "." or "..". */
[[nodiscard]] QString url(const QString &folder, const QString &name);
/** Writes the value atomically (0600); false when it could not be written (the old file stays). */
bool save(const QString &folder, const JSONValue &value, const QString &name);
} // namespace LogbookCache

/**
 * The outings of the vessel on screen: its sailed days and its named navigation windows over
 * the chosen range, shown at once from the disk cache and then refreshed from the server,
 * kept and marked stale when the server cannot be reached; and the vessel's position source.
 * Signing out empties the lists, and a load still in flight then changes nothing. Main thread only.
 */
class LogbookStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString mode READ modeText WRITE setModeText NOTIFY modeChanged)
    Q_PROPERTY(int rangeDays READ rangeDays WRITE setRangeDays NOTIFY rangeDaysChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(bool isStale READ isStale NOTIFY isStaleChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QString positionSource READ positionSource NOTIFY positionSourceChanged)

public:
    static constexpr int kDefaultRangeDays = 90;
    static constexpr int kDefaultCadence = 6;
    static constexpr int kMaxNameLength = 80;
    static inline const QString kCadenceKey = QStringLiteral("logbookCadenceHours");
    static inline const QString kInvalidNavigationText =
        QStringLiteral("Renseignez un nom et une période valide (la fin doit suivre le début).");
    static inline const QString kSaveFailedText = QStringLiteral("Impossible d’enregistrer cette navigation.");
    static inline const QString kDeleteFailedText = QStringLiteral("Impossible de supprimer cette navigation.");

    /** The range choices offered, in order. */
    [[nodiscard]] static std::vector<std::pair<int, QString>> ranges();

    struct Services
    {
        APIClient &client;
        Clock &clock;
        PreferencesStore &preferences;
        /** The cache folder ("logbook" of the offline storage root). */
        QString cacheFolder;
    };

    explicit LogbookStore(Services services, QObject *parent = nullptr);
    [[nodiscard]] static LogbookStore &shared();

    /** Shows the vessel's cached lists and position source, then loads; nothing for the vessel already attached. */
    QCoro::Task<> attach(QString vesselId);
    /** Refreshes both lists and the position source; only the newest load applies its replies. */
    QCoro::Task<> load();
    /** Creates (or, for a navigation being edited, changes) a navigation window, then reloads. */
    QCoro::Task<bool> saveNavigation(std::optional<LogbookOuting> editing, QString name, QDateTime start, QDateTime end);
    /** Deletes a navigation window and drops it from the list. */
    QCoro::Task<> deleteNavigation(LogbookOuting outing);
    /** Sign-out: empties the lists and forgets the vessel; loads in flight change nothing afterwards. */
    void reset();
    /** Clears the error while it is still `text`: the sheet whose save failed with it was cancelled. */
    void dismissError(const QString &text);

    [[nodiscard]] LogbookMode mode() const { return m_mode; }
    void setMode(LogbookMode mode);
    [[nodiscard]] QString modeText() const;
    void setModeText(const QString &mode);
    [[nodiscard]] int rangeDays() const { return m_rangeDays; }
    /** A different value starts a load. */
    void setRangeDays(int days);
    [[nodiscard]] const std::vector<LogbookOuting> &days() const { return m_days; }
    [[nodiscard]] const std::vector<LogbookOuting> &navigations() const { return m_navigations; }
    [[nodiscard]] const std::vector<LogbookOuting> &outings() const;
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    [[nodiscard]] bool isStale() const { return m_isStale; }
    [[nodiscard]] const std::optional<QDateTime> &savedAt() const { return m_savedAt; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] const QString &positionSource() const { return m_positionSource; }
    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }

    /** The journal's cadence in hours (1, 6, 12 or 24; 6 otherwise), from the account preferences. */
    [[nodiscard]] int cadence() const;
    /** Stores an allowed cadence in the preferences; any other value is ignored. */
    void setCadence(int hours);

    /** The outing thumbnails drawn so far, for the screen's next visit; let go at sign-out. */
    [[nodiscard]] LogbookTracePictures &tracePictures() { return m_tracePictures; }

    /** The list cache file of a vessel and range, and the position-source file. */
    [[nodiscard]] QString listFile(const QString &vesselId, int rangeDays) const;
    [[nodiscard]] QString sourceFile(const QString &vesselId) const;

Q_SIGNALS:
    void modeChanged();
    void rangeDaysChanged();
    void listsChanged();
    void isLoadingChanged();
    void loadFailedChanged();
    void isStaleChanged();
    void savedAtChanged();
    void errorChanged();
    void positionSourceChanged();

private:
    struct CachedList
    {
        std::vector<LogbookOuting> days;
        std::vector<LogbookOuting> navigations;
        /** Seconds since 2001-01-01T00:00:00Z. */
        double savedAt = 0;

        static CachedList decode(const JSONDecode::Object &o);
        [[nodiscard]] JSONValue toJSON() const;
    };

    /** The cached list of the vessel and range, read and decoded on a worker thread; none when absent or unreadable. */
    [[nodiscard]] QCoro::Task<std::optional<CachedList>> readList(const QString &vesselId, int rangeDays) const;
    /** The same on the calling thread, from the file at `path`. */
    [[nodiscard]] static std::optional<CachedList> readCachedList(const QString &path);
    void setLists(std::vector<LogbookOuting> days, std::vector<LogbookOuting> navigations);
    void setIsLoading(bool value);
    void setLoadFailed(bool value);
    void setIsStale(bool value);
    void setSavedAt(std::optional<QDateTime> value);
    void setError(std::optional<QString> value);
    void setPositionSource(const QString &value);

    Services m_services;
    LogbookTracePictures m_tracePictures;
    LogbookMode m_mode = LogbookMode::days;
    int m_rangeDays = kDefaultRangeDays;
    std::vector<LogbookOuting> m_days;
    std::vector<LogbookOuting> m_navigations;
    bool m_isLoading = false;
    bool m_loadFailed = false;
    bool m_isStale = false;
    std::optional<QDateTime> m_savedAt;
    std::optional<QString> m_error;
    QString m_positionSource = QStringLiteral("auto");
    std::optional<QString> m_vesselId;
    /** Bumped at each attach and reset: an attach adopts its cache only while it is the latest. */
    Generation m_attached;
    quint64 m_requestId = 0;
};
