#pragma once

#include "Core/Async.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfReadings.h"
#include "Performance/PerfSessionAnalysis.h"
#include "Performance/PerfSessionItem.h"
#include "Performance/PerfViewRows.h"
#include "Performance/PerfSessionState.h"
#include "Performance/PerfSessions.h"

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class NetworkMonitor;
class PerfSessionsStore;
class PerfWorkspaceStore;
class PreferencesStore;

/**
 * The sessions workspace: the rail's rows over the sessions store, the selection (kept by id,
 * else the first session), the readings of the selected one (loaded again when its id or
 * revision changes; only the newest load is adopted, its readings or its failure), its parts
 * and the analysis of the chosen part or of the whole period. The analysis is made once per
 * load, part and polar and kept; beyond 20,000 readings it is made on the thread pool, so the
 * window never waits on it. Main thread only.
 */
class PerfSessionsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the performance screen")
    Q_PROPERTY(QList<PerfSessionRow> rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY rowsChanged)
    Q_PROPERTY(QString storeError READ storeError NOTIFY rowsChanged)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY rowsChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY rowsChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY rowsChanged)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY rowsChanged)
    Q_PROPERTY(QString title READ title NOTIFY rowsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY rowsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY phaseChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY detailChanged)
    Q_PROPERTY(bool analysing READ analysing NOTIFY phaseChanged)
    Q_PROPERTY(bool tooLittle READ tooLittle NOTIFY phaseChanged)
    Q_PROPERTY(bool analysed READ analysed NOTIFY phaseChanged)
    Q_PROPERTY(QVariantList partChoices READ partChoices NOTIFY detailChanged)
    Q_PROPERTY(int subIndex READ subIndex WRITE setSubIndex NOTIFY detailChanged)
    Q_PROPERTY(QList<PerfTileRow> summaryTiles READ summaryTiles NOTIFY detailChanged)
    Q_PROPERTY(QString sampleLine READ sampleLine NOTIFY detailChanged)
    Q_PROPERTY(QString polarLabel READ polarLabel NOTIFY detailChanged)
    Q_PROPERTY(bool demo READ demo NOTIFY detailChanged)
    Q_PROPERTY(PerfSessionState *session READ session CONSTANT)

public:
    static constexpr size_t kWorkerThreshold = 20'000;
    static inline const QString kLoadFailedText =
        QStringLiteral("Trace indisponible pour cette séance. Réessayez dans un instant.");

    explicit PerfSessionsViewModel(PerfSessionsStore &store, QObject *parent = nullptr);
    ~PerfSessionsViewModel() override;

    void setPolar(const PerfPolar &polar);
    void setDemo(bool demo);

    [[nodiscard]] QList<PerfSessionRow> rows() const;
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] QString storeError() const;
    [[nodiscard]] bool showsEmpty() const;
    [[nodiscard]] QString selectedId() const;
    [[nodiscard]] bool hasSelection() const { return selected() != nullptr; }
    [[nodiscard]] QString cardTitle() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString loadError() const { return m_loadError; }
    [[nodiscard]] bool analysing() const { return m_analysing; }
    [[nodiscard]] bool tooLittle() const;
    [[nodiscard]] bool analysed() const;
    [[nodiscard]] QVariantList partChoices() const;
    [[nodiscard]] int subIndex() const { return m_subIndex.value_or(-1); }
    /** -1 (or any index beyond the parts) is the whole period. */
    void setSubIndex(int index);
    /** Duration, distance, true wind and speed; none before the analysis. */
    [[nodiscard]] QList<PerfTileRow> summaryTiles() const;
    [[nodiscard]] QString sampleLine() const;
    [[nodiscard]] QString polarLabel() const;
    [[nodiscard]] bool demo() const { return m_demo; }
    [[nodiscard]] PerfSessionState *session() const { return m_session; }
    [[nodiscard]] bool hasPoints() const { return m_points != nullptr; }

    /** Whether the workspace this wide lays its columns side by side. */
    Q_INVOKABLE bool regular(double width) const;
    /** The thumbnail's outline of a listed session, asked by the rows shown only (none for an id not listed). */
    Q_INVOKABLE QVariantList trace(const QString &id) const;
    /** A row pressed: that session becomes the selected one. */
    Q_INVOKABLE void select(const QString &id);

    /** The selected session: the one picked while listed, else the first one; none for an empty list. */
    [[nodiscard]] const PerfSessionItem *selected() const;

    /** The parts of a session's readings: a live session whole, the others split at 30-minute gaps. */
    [[nodiscard]] static std::vector<PerfSessionSlice> parts(const PerfSessionItem &item,
                                                            const std::vector<PerfPoint> &points);
    /** The slice analysed: the part `subIndex` when it exists, else all parts combined. */
    [[nodiscard]] static std::optional<PerfSessionSlice> analysedSlice(const std::vector<PerfSessionSlice> &parts,
                                                                      std::optional<int> subIndex);

Q_SIGNALS:
    void rowsChanged();
    void detailChanged();
    /** Loading, analysing, analysed or too little: told with every detail change, and alone when the analysis lands. */
    void phaseChanged();
    /** The analysis of the current key has been adopted (tests and benchmarks wait on it). */
    void analysisReady();

private:
    struct Outcome
    {
        std::vector<PerfSessionSlice> parts;
        std::optional<PerfSessionAnalysis> analysis;
    };
    [[nodiscard]] QString taskKey() const;
    void followStore();
    QCoro::Task<> load(Generation::Ticket ticket);
    void analyse();
    /** What the thread pool analyses. */
    struct Job
    {
        std::shared_ptr<const std::vector<PerfPoint>> points;
        PerfSessionItem item;
        std::optional<int> subIndex;
        PerfPolar polar;
    };
    QCoro::Task<> analyseOffThread(std::shared_ptr<const Job> job, Generation::Ticket ticket);
    void adopt(Outcome outcome);
    void announceDetail();
    static Outcome compute(const std::vector<PerfPoint> &points, const PerfSessionItem &item,
                           std::optional<int> subIndex, const PerfPolar &polar);

    PerfSessionsStore &m_store;
    PerfSessionState *m_session;
    PerfPolar m_polar;
    bool m_demo = false;
    std::optional<QString> m_selectedId;
    QString m_loadedKey;
    bool m_started = false;
    Generation m_loads;
    Generation m_analyses;
    std::shared_ptr<const std::vector<PerfPoint>> m_points;
    std::optional<PerfSessionItem> m_loadedItem;
    bool m_loading = false;
    QString m_loadError;
    std::optional<int> m_subIndex;
    bool m_analysing = false;
    std::vector<PerfSessionSlice> m_parts;
    /** The adopted analysis's summary; its samples live in the session state. */
    std::optional<PerfSummary> m_summary;
};

/**
 * The performance screen's state over the process-wide workspace and sessions stores: the
 * attach of both (the workspace, then the session list) for the signed-in user and the
 * selected vessel, "demo" without one, made again whenever the vessel changes and the newest
 * only; the tab, kept in the device setting "pelorin-performance-tab"; the header's status,
 * Save, Undo and Redo with their enabling; the notice, the offline state and the footer.
 * Main thread only.
 */
class PerformanceScreenModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY accountChanged)
    Q_PROPERTY(QString vesselId READ vesselId WRITE setVesselId NOTIFY accountChanged)
    Q_PROPERTY(QString vesselName READ vesselName WRITE setVesselName NOTIFY accountChanged)
    Q_PROPERTY(bool demo READ demo NOTIFY accountChanged)
    Q_PROPERTY(QString boatName READ boatName NOTIFY accountChanged)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QVariantList tabOptions READ tabOptions CONSTANT)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(bool noticeError READ noticeError NOTIFY changed)
    Q_PROPERTY(bool offline READ offline NOTIFY changed)
    Q_PROPERTY(QString footerPolars READ footerPolars NOTIFY changed)
    Q_PROPERTY(PerfSessionsViewModel *sessions READ sessions CONSTANT)
    Q_PROPERTY(PreferencesStore *preferences READ preferences CONSTANT)

public:
    static constexpr char kTabKey[] = "pelorin-performance-tab";

    struct Services
    {
        PerfWorkspaceStore &workspace;
        PerfSessionsStore &sessions;
        NetworkMonitor &network;
        PreferencesStore *preferences = nullptr;
    };

    /** The screen over the program's stores. */
    explicit PerformanceScreenModel(QObject *parent = nullptr);
    PerformanceScreenModel(Services services, QObject *parent = nullptr);
    ~PerformanceScreenModel() override;

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] QString userId() const { return m_userId; }
    void setUserId(const QString &id);
    [[nodiscard]] QString vesselId() const { return m_vesselId; }
    /** Another vessel (or none) attaches the stores again; the older attach is dropped. */
    void setVesselId(const QString &id);
    [[nodiscard]] QString vesselName() const { return m_vesselName; }
    void setVesselName(const QString &name);
    [[nodiscard]] bool demo() const { return m_vesselId.isEmpty(); }
    [[nodiscard]] QString boatName() const;
    [[nodiscard]] QString tab() const;
    void setTab(const QString &tab);
    [[nodiscard]] static QVariantList tabOptions();
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool ready() const;
    [[nodiscard]] bool dirty() const;
    [[nodiscard]] bool saving() const;
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] bool canRedo() const;
    [[nodiscard]] QString noticeText() const;
    [[nodiscard]] bool noticeError() const;
    [[nodiscard]] bool offline() const;
    [[nodiscard]] QString footerPolars() const;
    [[nodiscard]] PerfSessionsViewModel *sessions() const { return m_sessionsView; }
    [[nodiscard]] PreferencesStore *preferences() const { return m_services.preferences; }
    [[nodiscard]] PerfWorkspaceStore &workspaceStore() const { return m_services.workspace; }
    [[nodiscard]] PerfSessionsStore &sessionsStore() const { return m_services.sessions; }

    /** Starts the attach now (tests; QML starts it when the screen is made). */
    void start();
    Q_INVOKABLE void save();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void dismissNotice();
    /** Whether a view this wide lays itself out for a regular width. */
    Q_INVOKABLE bool regular(double width) const;

Q_SIGNALS:
    void accountChanged();
    void tabChanged();
    void changed();
    /** Both stores are attached for the current vessel (tests wait on it). */
    void attached();

private:
    QCoro::Task<> attach(Generation::Ticket ticket);
    void restart();
    void followWorkspace();

    Services m_services;
    PerfSessionsViewModel *m_sessionsView;
    QString m_userId;
    QString m_vesselId;
    QString m_vesselName;
    bool m_complete = false;
    Generation m_attach;
};
