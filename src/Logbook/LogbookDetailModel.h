#pragma once

#include "Core/CancelToken.h"
#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookJournalSectionModel.h"
#include "Logbook/LogbookMapImage.h"
#include "Logbook/LogbookViewRows.h"
#include "Navigation/NavigationReplay.h"
#include "Shared/AppModule.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class LogbookOutbox;
class LogbookStore;

/** The outing page's texts and its replay hand-over, from the outing record alone. */
namespace LogbookDetail {

inline const QString kEyebrow = QStringLiteral("Analyse de la sortie");
inline const QString kReplayLabel = QStringLiteral("Lancer le replay");
inline const QString kRetryLabel = QStringLiteral("Réessayer");
inline const QString kLoadingText = QStringLiteral("Chargement des courbes détaillées…");
inline const QString kNoVesselTitle = QStringLiteral("Aucun bateau");
inline const QString kNoVesselMessage = QStringLiteral("Choisissez un bateau pour ouvrir son livre de bord.");

/** One figure of the statistics card. */
struct Tile
{
    QString label;
    QString value;
    /** Empty: no unit. */
    QString unit;
    /** "brand", "neutral", "ok" or "warn". */
    QString tone;
    friend bool operator==(const Tile &, const Tile &) = default;
};

/** The outing's name, else the long date of its start. */
[[nodiscard]] QString title(const LogbookOuting &outing);
/** "long date · start → end · duration". */
[[nodiscard]] QString subtitle(const LogbookOuting &outing);
/** "n positions": the outing's own count, else the points loaded. */
[[nodiscard]] QString positions(const LogbookOuting &outing, int loadedPoints);
/** Distance, duration, mean and top speed, mean and top wind, in that order. */
[[nodiscard]] std::vector<Tile> tiles(const LogbookOuting &outing);
/** "Direction moyenne du vent " and the prevailing direction in whole degrees, or "—". */
[[nodiscard]] QString windDirection(const LogbookOuting &outing);
/**
 * The replay of the outing: its earlier to its later instant, its title, and its day key for a
 * sailed day, none for a navigation window.
 */
[[nodiscard]] NavigationReplay::Request replayRequest(const LogbookOuting &outing, QUuid id);

} // namespace LogbookDetail

/**
 * The analysis page of one outing: its header, figures and replay over the outing record, and
 * its three tasks while shown: the history load (again at each retry), the journal bound to the
 * selected vessel with the store's position source and cadence, and the tiles of the outing's
 * own trace brought to disk for a later export. Hiding the page cancels all three; without a
 * vessel none runs and nothing shows as loading. Main thread only.
 */
class LogbookDetailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the logbook screen for the outing it opens.")
    Q_PROPERTY(LogbookHistoryModel *history READ history CONSTANT)
    Q_PROPERTY(LogbookJournalModel *journal READ journal CONSTANT)
    Q_PROPERTY(LogbookJournalSectionModel *section READ section CONSTANT)
    Q_PROPERTY(QString vesselId READ vesselIdText WRITE setVesselIdText NOTIFY vesselIdChanged)
    Q_PROPERTY(bool hasVessel READ hasVessel NOTIFY vesselIdChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QList<LogbookTileRow> tiles READ tiles CONSTANT)
    Q_PROPERTY(QString windDirection READ windDirection CONSTANT)
    Q_PROPERTY(QString positions READ positions NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool canReplay READ canReplay NOTIFY stateChanged)
    Q_PROPERTY(int reloadKey READ reloadKey NOTIFY reloadKeyChanged)

public:
    using Prefetch = std::function<QCoro::Task<>(std::vector<LogbookTracePoint>, CancelToken)>;

    struct Services
    {
        /** Its position source and cadence bind the journal. */
        LogbookStore &store;
        /** None: the program's. */
        std::optional<LogbookHistoryModel::Services> history;
        std::optional<LogbookJournalModel::Services> journal;
        /** None: LogbookOutbox::shared(). */
        LogbookOutbox *outbox = nullptr;
        /** Empty: LogbookMapImage::prefetch with the program's tile cache and service. */
        Prefetch prefetch;
        /** None: NavigationReplay::shared(). */
        NavigationReplay *replay = nullptr;
        /** Empty: the shell's router, as set by setRouter(). */
        std::function<AppModule()> module;
        std::function<void(AppModule)> openModule;
    };

    /** Where the program's pages read and change the module on screen (set once by the shell). */
    static void setRouter(std::function<AppModule()> module, std::function<void(AppModule)> openModule);

    /** A page over the program's stores. */
    explicit LogbookDetailModel(LogbookOuting outing, QObject *parent = nullptr);
    LogbookDetailModel(LogbookOuting outing, Services services, QObject *parent = nullptr);
    /** Cancels its tasks: nothing of theirs ends on this page. */
    ~LogbookDetailModel() override;

    [[nodiscard]] const LogbookOuting &outing() const { return m_outing; }
    [[nodiscard]] LogbookHistoryModel *history() const { return m_history; }
    [[nodiscard]] LogbookJournalModel *journal() const { return m_journal; }
    /** The journal section over the page's journal and loaded points. */
    [[nodiscard]] LogbookJournalSectionModel *section() const { return m_section; }

    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }
    /** Another vessel while shown starts the history and the journal again for it; none stops them. */
    void setVesselId(std::optional<QString> vesselId);
    [[nodiscard]] QString vesselIdText() const { return m_vesselId.value_or(QString()); }
    void setVesselIdText(const QString &vesselId);
    [[nodiscard]] bool hasVessel() const { return m_vesselId.has_value(); }

    [[nodiscard]] bool shown() const { return m_shown; }
    /** Shown: starts the three tasks; hidden: cancels them. */
    void setShown(bool shown);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    /** {label, value, unit, tone} of each figure. */
    [[nodiscard]] QList<LogbookTileRow> tiles() const;
    [[nodiscard]] QString windDirection() const;
    [[nodiscard]] QString positions() const;
    /** True until the first history load ends; never without a vessel. */
    [[nodiscard]] bool loading() const;
    [[nodiscard]] QString errorText() const;
    /** A vessel, points and no load running. */
    [[nodiscard]] bool canReplay() const;
    [[nodiscard]] int reloadKey() const { return m_reloadKey; }

    /** Raises the reload key: the running history load gives way to a new one. */
    Q_INVOKABLE void retry();
    /** Hands the outing to the navigation map's replay and shows navigation; false when it cannot replay. */
    Q_INVOKABLE bool replay();

Q_SIGNALS:
    void vesselIdChanged();
    void shownChanged();
    void stateChanged();
    void reloadKeyChanged();

private:
    void startTasks();
    void stopTasks();
    void startHistory();
    void startJournal();
    QCoro::Task<> prefetchTiles(std::vector<LogbookTracePoint> trace, CancelToken token);

    const LogbookOuting m_outing;
    Services m_services;
    LogbookHistoryModel *m_history = nullptr;
    LogbookJournalModel *m_journal = nullptr;
    LogbookJournalSectionModel *m_section = nullptr;
    std::optional<QString> m_vesselId;
    bool m_shown = false;
    /** No history load started yet: the page shows its loading row. */
    bool m_awaitingFirstLoad = true;
    int m_reloadKey = 0;
    /** The shown page's tasks: cancelled when it goes or its vessel changes. */
    CancelToken m_tasks;
};
