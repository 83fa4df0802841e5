#pragma once

#include "Core/Clock.h"
#include "Instruments/InstrumentsRows.h"
#include "Instruments/InstrumentsRowsModel.h"
#include "Instruments/LocationSettings.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiPace.h"
#include "NMEA/Model/NMEASourceCandidate.h"
#include "NMEA/UI/NMEAManualConfigModel.h"
#include "NMEA/UI/NMEAScannerModel.h"
#include "Shared/ReadingAge.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AuthStore;
class BoatDataStore;
class NMEANetworkScanner;
class PhoneLocation;
class GPSSourceStore;
class TelemetryStore;
class NMEAConnectionManager;
class QSettings;
class TrackingService;

/**
 * What the instruments screen's cards show, worked out in C++. What the user or the link
 * changes (source, link state, relay state, account) shows at once; what the data moves
 * (counts, throughput, ages, targets' figures, the queue, the live tiles through `pace`) shows
 * at the one-second beat of the program's clock, all together, so a live feed has the window
 * drawn once a second. Each property notifies only when its text really changed, so an idle
 * screen wakes no view. The stores are driven only through their public operations. Main thread.
 */
class InstrumentsScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool networkSelected READ networkSelected NOTIFY sourceCardChanged)
    Q_PROPERTY(QString nmeaSubtitle READ nmeaSubtitle NOTIFY sourceCardChanged)
    Q_PROPERTY(int nmeaTone READ nmeaTone NOTIFY sourceCardChanged)
    Q_PROPERTY(bool showsScanner READ showsScanner NOTIFY sheetsChanged)
    Q_PROPERTY(NMEAScannerModel *scannerModel READ scannerModel NOTIFY sheetsChanged)
    Q_PROPERTY(int manualRequest READ manualRequest NOTIFY sheetsChanged)
    Q_PROPERTY(NMEAManualConfigModel *manualModel READ manualModel CONSTANT)
    Q_PROPERTY(QList<InstrumentsSourceRow> recentSources READ recentSources NOTIFY sourcesChanged)
    Q_PROPERTY(QList<InstrumentsGatewayRow> gateways READ gateways CONSTANT)
    Q_PROPERTY(bool linkInUse READ linkInUse NOTIFY linkInUseChanged)
    Q_PROPERTY(bool linkConnected READ linkConnected NOTIFY linkStateChanged)
    Q_PROPERTY(QString linkStateLabel READ linkStateLabel NOTIFY linkStateChanged)
    Q_PROPERTY(int linkTone READ linkTone NOTIFY linkStateChanged)
    Q_PROPERTY(bool canReconnect READ canReconnect NOTIFY linkStateChanged)
    Q_PROPERTY(bool canDisconnect READ canDisconnect NOTIFY linkStateChanged)
    Q_PROPERTY(InstrumentsRowsModel *linkRows READ linkRows CONSTANT)
    Q_PROPERTY(QString sentenceLine READ sentenceLine NOTIFY sentenceLineChanged)
    Q_PROPERTY(QList<InstrumentsDataKindRow> dataKinds READ dataKinds NOTIFY dataKindsChanged)
    Q_PROPERTY(QStringList liveIds READ liveIds NOTIFY liveIdsChanged)
    Q_PROPERTY(InstrumentsRowsModel *liveTiles READ liveTiles CONSTANT)
    Q_PROPERTY(KpiPace *pace READ pace CONSTANT)
    /** The engine the live readings come from: the tiles read it, as the screen does. */
    Q_PROPERTY(KpiEngine *kpis READ kpis CONSTANT)
    Q_PROPERTY(QString instrumentsOrigin READ instrumentsOrigin NOTIFY liveChanged)
    Q_PROPERTY(bool readingsStale READ readingsStale NOTIFY liveChanged)
    Q_PROPERTY(QString plotterWaypoint READ plotterWaypoint NOTIFY liveChanged)
    Q_PROPERTY(QString positionOrigin READ positionOrigin NOTIFY liveChanged)
    Q_PROPERTY(bool showsAIS READ showsAIS NOTIFY aisChanged)
    Q_PROPERTY(int aisCount READ aisCount NOTIFY aisChanged)
    Q_PROPERTY(QList<InstrumentsAISRow> aisRows READ aisRows NOTIFY aisChanged)
    Q_PROPERTY(bool tracking READ tracking NOTIFY relayChanged)
    Q_PROPERTY(QString trackingLabel READ trackingLabel NOTIFY relayChanged)
    Q_PROPERTY(int trackingTone READ trackingTone NOTIFY relayChanged)
    Q_PROPERTY(QString degradedMessage READ degradedMessage NOTIFY relayChanged)
    Q_PROPERTY(QString sampleLabel READ sampleLabel NOTIFY relayChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY relayChanged)
    Q_PROPERTY(int queuedCount READ queuedCount NOTIFY relayFiguresChanged)
    Q_PROPERTY(QString lastUpload READ lastUpload NOTIFY relayFiguresChanged)
    Q_PROPERTY(QString session READ session NOTIFY relayFiguresChanged)
    Q_PROPERTY(bool canClearQueue READ canClearQueue NOTIFY relayFiguresChanged)
    Q_PROPERTY(bool confirmingClearQueue READ confirmingClearQueue NOTIFY confirmingClearQueueChanged)
    Q_PROPERTY(QString clearQueueMessage READ clearQueueMessage NOTIFY relayFiguresChanged)
    Q_PROPERTY(int sentPoints READ sentPoints NOTIFY relayFiguresChanged)
    Q_PROPERTY(QString vesselName READ vesselName NOTIFY relayChanged)
    Q_PROPERTY(bool hasDeviceKey READ hasDeviceKey NOTIFY relayChanged)
    Q_PROPERTY(bool canRenewKey READ canRenewKey NOTIFY relayChanged)
    Q_PROPERTY(QString deviceKeyError READ deviceKeyError NOTIFY relayChanged)
    Q_PROPERTY(QString authorizationLabel READ authorizationLabel NOTIFY relayChanged)
    Q_PROPERTY(bool showsLocationSettings READ showsLocationSettings NOTIFY relayChanged)
    Q_PROPERTY(bool showsAISHub READ showsAISHub NOTIFY relayChanged)
    Q_PROPERTY(bool shareAISHub READ shareAISHub WRITE setShareAISHub NOTIFY relayChanged)

public:
    struct Services
    {
        Clock &clock;
        GPSSourceStore &source;
        NMEAConnectionManager &link;
        BoatDataStore &boat;
        TrackingService &tracking;
        /** The device's settings: the saved source. */
        QSettings &settings;
        /** The merged boat state (position, origins); none: the boat data store's own position. */
        TelemetryStore *telemetry = nullptr;
        /** The live readings' displays; none: no live readings. */
        KpiEngine *kpis = nullptr;
        /** The account: vessel and device key; none: no vessel. */
        AuthStore *auth = nullptr;
        /** This computer's location, whose access the relay needs; none: not asked yet. */
        PhoneLocation *location = nullptr;
        /** The network scanner of the scanner sheet; none: no scanner sheet. */
        NMEANetworkScanner *scanner = nullptr;
        /** Where the desktop's settings programs are looked for; empty: the PATH. */
        QStringList settingsSearchPaths = {};
    };

    static constexpr Clock::Duration kTick{1000};
    /** Seconds within which a kind of data counts as present. */
    static constexpr double kDataWindow = 10;
    /** Readings measured longer ago than this show as old, greyed with their age. */
    static constexpr std::chrono::seconds kReadingsStaleAfter = ReadingAge::kStaleAfter;
    /** The KPIs the live readings card offers, in display order. */
    static const QStringList &liveCatalogue();

    explicit InstrumentsScreenModel(Services services, QObject *parent = nullptr);
    /** Over the program's clock and stores. */
    explicit InstrumentsScreenModel(QObject *parent = nullptr);
    ~InstrumentsScreenModel() override;

    /** The position source is the boat's network rather than this computer. */
    [[nodiscard]] bool networkSelected() const { return m_networkSelected; }
    /** The network option's subtitle: the not-configured hint, or "Connecté · host:port (TCP)". */
    [[nodiscard]] QString nmeaSubtitle() const { return m_nmeaSubtitle; }
    /** The network option's dot, a PLTone::Tone; -1 for no dot (the network is not the source). */
    [[nodiscard]] int nmeaTone() const { return m_nmeaTone; }
    [[nodiscard]] bool showsScanner() const { return m_showsScanner; }
    /** The scanner sheet's model; none without a scanner. */
    [[nodiscard]] NMEAScannerModel *scannerModel() const { return m_scannerModel; }
    /** Counts the requests for the manual sheet, 0 while it is closed: each request shows a fresh sheet. */
    [[nodiscard]] int manualRequest() const { return m_manualRequest; }
    [[nodiscard]] NMEAManualConfigModel *manualModel() const { return m_manualModel; }
    /** The recent sources, newest first. */
    [[nodiscard]] QList<InstrumentsSourceRow> recentSources() const { return m_recentSources; }
    /** The known gateways in table order. */
    [[nodiscard]] static QList<InstrumentsGatewayRow> gateways();

    /** The position source is the network, or the link runs (in any state but disconnected). */
    [[nodiscard]] bool linkInUse() const { return m_linkInUse; }
    /** From the link's state: a link stopped by disconnect() keeps its source for display but is not connected. */
    [[nodiscard]] bool linkConnected() const { return m_linkConnected; }
    [[nodiscard]] QString linkStateLabel() const { return m_linkStateLabel; }
    /** A PLTone::Tone. */
    [[nodiscard]] int linkTone() const { return m_linkTone; }
    /** Disconnected with a saved source to go back to. */
    [[nodiscard]] bool canReconnect() const { return m_canReconnect; }
    /** A source is shown and no reconnection is offered. */
    [[nodiscard]] bool canDisconnect() const { return m_canDisconnect; }
    /** The link card's rows after "État". */
    [[nodiscard]] InstrumentsRowsModel *linkRows() const { return m_linkRows; }
    [[nodiscard]] QString sentenceLine() const { return m_sentenceLine; }
    /** Every kind of data in order. */
    [[nodiscard]] QList<InstrumentsDataKindRow> dataKinds() const { return m_dataKinds; }
    /** The beat of the live tiles: the second at which the cards change too. */
    [[nodiscard]] KpiPace *pace() const { return m_pace; }
    [[nodiscard]] KpiEngine *kpis() const { return m_services.kpis; }
    /** The live readings with a value, in catalogue order. */
    [[nodiscard]] QStringList liveIds() const;
    /** The same readings as rows labelled by their id: a reading that comes or goes adds or
     *  takes one tile, the others live on. */
    [[nodiscard]] InstrumentsRowsModel *liveTiles() const { return m_liveTiles; }
    /** "Instruments : réseau NMEA"; empty without readings or origin. */
    /** Where the readings come from, and their age once they are old. */
    [[nodiscard]] QString instrumentsOrigin() const { return m_instrumentsOrigin; }
    /** The readings were measured more than kReadingsStaleAfter ago. */
    [[nodiscard]] bool readingsStale() const { return m_readingsStale; }
    /** The plotter's waypoint row value; empty without one worth a row. */
    [[nodiscard]] QString plotterWaypoint() const { return m_plotterWaypoint; }
    /** "Position affichée : réseau NMEA"; empty while the origin is unknown. */
    [[nodiscard]] QString positionOrigin() const { return m_positionOrigin; }
    [[nodiscard]] bool showsAIS() const { return m_showsAIS; }
    [[nodiscard]] int aisCount() const { return m_aisCount; }
    /** The nearest targets; `mmsi` is its digits. */
    [[nodiscard]] QList<InstrumentsAISRow> aisRows() const { return m_aisRows; }
    [[nodiscard]] bool tracking() const { return m_tracking; }
    /** "Arrêté", "Autorisation…", "En cours" or "Dégradé". */
    [[nodiscard]] QString trackingLabel() const { return m_trackingLabel; }
    /** A PLTone::Tone. */
    [[nodiscard]] int trackingTone() const { return m_trackingTone; }
    /** The degraded relay's own message; empty otherwise. */
    [[nodiscard]] QString degradedMessage() const { return m_degradedMessage; }
    /** "Collecte toutes les 5 s". */
    [[nodiscard]] QString sampleLabel() const { return m_sampleLabel; }
    /** "Envoi toutes les 30 s". */
    [[nodiscard]] QString sendLabel() const { return m_sendLabel; }
    [[nodiscard]] int queuedCount() const { return m_queuedCount; }
    /** "il y a 5 s", or "—" before any upload. */
    [[nodiscard]] QString lastUpload() const { return m_lastUpload; }
    /** "12.4 NM · max 7.9 kn" while tracking, else empty. */
    [[nodiscard]] QString session() const { return m_session; }
    /** Points wait and the relay is stopped. */
    [[nodiscard]] bool canClearQueue() const { return m_canClearQueue; }
    [[nodiscard]] bool confirmingClearQueue() const { return m_confirmingClearQueue; }
    [[nodiscard]] QString clearQueueMessage() const { return m_clearQueueMessage; }
    [[nodiscard]] int sentPoints() const { return m_sentPoints; }
    /** The selected vessel's name, or "—". */
    [[nodiscard]] QString vesselName() const { return m_vesselName; }
    [[nodiscard]] bool hasDeviceKey() const { return m_hasDeviceKey; }
    /** A vessel is selected, whose key can be renewed. */
    [[nodiscard]] bool canRenewKey() const { return m_canRenewKey; }
    /** Why the last renewal failed; empty otherwise. */
    [[nodiscard]] QString deviceKeyError() const { return m_deviceKeyError; }
    /** "À demander", "Refusée" or "Toujours": a desktop program keeps its access while it runs. */
    [[nodiscard]] QString authorizationLabel() const { return m_authorizationLabel; }
    /** Access refused and a settings program to change that is installed. */
    [[nodiscard]] bool showsLocationSettings() const { return m_showsLocationSettings; }
    /** The AISHub switch belongs to a network position source. */
    [[nodiscard]] bool showsAISHub() const { return m_showsAISHub; }
    [[nodiscard]] bool shareAISHub() const { return m_shareAISHub; }
    /** Stored under "pl.ais.shareAISHub", where the link reads it before relaying AIS sentences. */
    void setShareAISHub(bool share);

    /** Makes `source` the position source and applies it to the tracker; nothing when it already is. */
    Q_INVOKABLE void select(bool network);
    /**
     * Takes a source into use: remembered, the network made the position source, the link
     * connected to it and the choice applied to the tracker; the sheets close.
     */
    void use(const NMEASourceCandidate &candidate);
    Q_INVOKABLE void openScanner();
    Q_INVOKABLE void closeScanner();
    /** "Manuel": the manual sheet on the link's current source, or on its own defaults. */
    Q_INVOKABLE void openManual();
    Q_INVOKABLE void closeManual();
    Q_INVOKABLE void useRecent(int row);
    /** "Modifier": the manual sheet on that source, without a note. */
    Q_INVOKABLE void editRecent(int row);
    /** "Oublier": the source leaves the list; a link to it stays. */
    Q_INVOKABLE void forgetRecent(int row);
    /** The manual sheet filled with the gateway's factory address and its note. */
    Q_INVOKABLE void openGateway(int row);
    /** Asks for a new device key; the outcome shows through the key rows. */
    Q_INVOKABLE void renewDeviceKey();
    /** Starts the desktop's location privacy settings. */
    Q_INVOKABLE void openLocationSettings();

    /** Asks before emptying the relay queue. */
    Q_INVOKABLE void requestClearQueue();
    /**
     * The user confirmed: the queue is emptied only when the relay is still stopped, so
     * points recorded by a relay started meanwhile are kept.
     */
    Q_INVOKABLE void confirmClearQueue();
    Q_INVOKABLE void cancelClearQueue();
    /** Takes the saved source into use again and applies the choice to the tracker. */
    Q_INVOKABLE void reconnect();
    /** Stops the link, makes this computer the position source and applies it to the tracker. */
    Q_INVOKABLE void disconnectLink();
    Q_INVOKABLE void startTracking();
    Q_INVOKABLE void stopTracking();
    Q_INVOKABLE void sendNow();
    /** One press of the sampling stepper: 1 s steps below 60 s, 30 s from there, within 1 … 3600 s. */
    Q_INVOKABLE void stepSampleInterval(bool up);
    /** One press of the sending stepper: 5 s steps below 60 s, 30 s from there, within 5 … 3600 s. */
    Q_INVOKABLE void stepSendInterval(bool up);

    /** Works everything out again now (also done each second, with the live tiles). */
    void refresh();

Q_SIGNALS:
    void sourceCardChanged();
    void sheetsChanged();
    void sourcesChanged();
    void linkInUseChanged();
    void linkStateChanged();
    void sentenceLineChanged();
    void dataKindsChanged();
    void liveIdsChanged();
    void liveChanged();
    void aisChanged();
    void relayChanged();
    /** The relay's figures, which move with each point and each second ("Dernier envoi"). */
    void relayFiguresChanged();
    void confirmingClearQueueChanged();

private:
    void scheduleTick();
    void beat();
    void refreshLink();
    void refreshAIS();
    void refreshLive();
    void refreshRelay();
    void refreshSources();
    void setConfirmingClearQueue(bool value);
    void showManual(const std::optional<NMEASourceCandidate> &initial, const QString &note);


    Services m_services;
    Clock::TimerId m_timer = 0;
    std::optional<LocationSettings::Command> m_locationSettings;
    bool m_networkSelected = false;
    QString m_nmeaSubtitle;
    int m_nmeaTone = -1;
    bool m_showsScanner = false;
    NMEAScannerModel *m_scannerModel = nullptr;
    int m_manualRequest = 0;
    int m_manualRequests = 0;
    NMEAManualConfigModel *m_manualModel = nullptr;
    std::vector<NMEASourceCandidate::Saved> m_recent;
    QList<InstrumentsSourceRow> m_recentSources;
    bool m_linkInUse = false;
    bool m_linkConnected = false;
    QString m_linkStateLabel;
    int m_linkTone = 0;
    bool m_canReconnect = false;
    bool m_canDisconnect = false;
    InstrumentsRowsModel *m_linkRows = nullptr;
    InstrumentsRowsModel *m_liveTiles = nullptr;
    KpiPace *m_pace = nullptr;
    QString m_sentenceLine;
    QList<InstrumentsDataKindRow> m_dataKinds;
    QString m_instrumentsOrigin;
    bool m_readingsStale = false;
    QString m_plotterWaypoint;
    QString m_positionOrigin;
    bool m_showsAIS = false;
    int m_aisCount = 0;
    QList<InstrumentsAISRow> m_aisRows;
    bool m_tracking = false;
    QString m_trackingLabel;
    int m_trackingTone = 0;
    QString m_degradedMessage;
    QString m_sampleLabel;
    QString m_sendLabel;
    int m_queuedCount = 0;
    QString m_lastUpload;
    QString m_session;
    bool m_canClearQueue = false;
    bool m_confirmingClearQueue = false;
    QString m_clearQueueMessage;
    int m_sentPoints = 0;
    QString m_vesselName;
    bool m_hasDeviceKey = false;
    bool m_canRenewKey = false;
    QString m_deviceKeyError;
    QString m_authorizationLabel;
    bool m_showsLocationSettings = false;
    bool m_showsAISHub = false;
    bool m_shareAISHub = false;
};
