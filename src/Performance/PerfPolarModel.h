#pragma once

#include "Core/Async.h"
#include "Performance/PerfExport.h"
#include "Performance/PerfLearning.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfPolarRules.h"
#include "Performance/PerfReadings.h"
#include "Performance/PerfValidation.h"
#include "Performance/PerfViewRows.h"
#include "Performance/PerformanceScreenModel.h"

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <span>
#include <optional>
#include <vector>

class Clock;
class PerfSessionsStore;
class PerfWorkspaceStore;

/**
 * The polar tab's view state and what its sections show: the editor (selected cell, mode,
 * comparison, global scale), the speed table and its audit, the management panel (name,
 * health figures, files, versions), the targets grid, and the recorded readings of the vessel
 * with their period filter and the one review of them that every section shares. The review
 * is made again only when its inputs change (the readings, the period, the workspace, the
 * learning mode and profile), beyond `kWorkerThreshold` readings on the thread pool; a review
 * or a load overtaken by a newer one writes nothing. Made by the polar view over its screen's
 * stores, so its state lives as long as the view. Main thread only.
 */
/**
 * One cell of the speed table as its field follows it: each cell has its own signals, so a speed
 * typed in one cell, a proposal or the selection moving tells the cells it changed and no other.
 * Made and owned by `PerfPolarModel`, which sets them.
 */
class PerfPolarCell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The polar model makes the cells of its table")
    /** Moves on when the cell's speed or audit flag changes. */
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    /** Moves on when the proposal the cell shows changes. */
    Q_PROPERTY(int proposalRevision READ proposalRevision NOTIFY proposalRevisionChanged)
    Q_PROPERTY(bool selected READ selected NOTIFY selectedChanged)

public:
    using QObject::QObject;

    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] int proposalRevision() const { return m_proposalRevision; }
    [[nodiscard]] bool selected() const { return m_selected; }
    void setRevision(int revision);
    void setProposalRevision(int revision);
    void setSelected(bool selected);

Q_SIGNALS:
    void revisionChanged();
    void proposalRevisionChanged();
    void selectedChanged();

private:
    int m_revision = -1;
    int m_proposalRevision = -1;
    bool m_selected = false;
};

class PerfPolarModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(PerformanceScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
    // view state
    Q_PROPERTY(QString view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(int wind READ wind WRITE setWind NOTIFY selectionChanged)
    Q_PROPERTY(int angle READ angle WRITE setAngle NOTIFY selectionChanged)
    Q_PROPERTY(bool compare READ compare WRITE setCompare NOTIFY changed)
    Q_PROPERTY(bool allWinds READ allWinds WRITE setAllWinds NOTIFY changed)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY changed)
    Q_PROPERTY(bool showVersions READ showVersions WRITE setShowVersions NOTIFY changed)
    Q_PROPERTY(bool showSamples READ showSamples WRITE setShowSamples NOTIFY changed)
    Q_PROPERTY(int reload READ reload WRITE setReload NOTIFY changed)
    Q_PROPERTY(bool useStart READ useStart WRITE setUseStart NOTIFY changed)
    Q_PROPERTY(bool useEnd READ useEnd WRITE setUseEnd NOTIFY changed)
    Q_PROPERTY(double start READ start WRITE setStart NOTIFY changed)
    Q_PROPERTY(double end READ end WRITE setEnd NOTIFY changed)
    Q_PROPERTY(bool loadingRecorded READ loadingRecorded NOTIFY changed)
    Q_PROPERTY(QString recordedError READ recordedError NOTIFY changed)
    // derived
    Q_PROPERTY(int wi READ wi NOTIFY selectionChanged)
    /** The selected cell as wi × twaCount + ai, told only when it changes. */
    Q_PROPERTY(int selectedCell READ selectedCell NOTIFY selectedCellChanged)
    Q_PROPERTY(int ai READ ai NOTIFY selectionChanged)
    Q_PROPERTY(bool disabled READ disabled NOTIFY editableChanged)
    Q_PROPERTY(bool invalidRange READ invalidRange NOTIFY changed)
    Q_PROPERTY(QString periodMessage READ periodMessage NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY changed)
    Q_PROPERTY(int twsCount READ twsCount NOTIFY axesChanged)
    Q_PROPERTY(int twaCount READ twaCount NOTIFY axesChanged)
    Q_PROPERTY(QStringList twsLabels READ twsLabels NOTIFY axesChanged)
    Q_PROPERTY(QStringList twaLabels READ twaLabels NOTIFY axesChanged)
    Q_PROPERTY(QVariantList windOptions READ windOptions NOTIFY axesChanged)
    Q_PROPERTY(QVariantList angleOptions READ angleOptions NOTIFY axesChanged)
    // the editor card
    Q_PROPERTY(QString boatName READ boatName NOTIFY screenChanged)
    Q_PROPERTY(QString adjustedText READ adjustedText NOTIFY selectionChanged)
    Q_PROPERTY(QString referenceText READ referenceText NOTIFY selectionChanged)
    Q_PROPERTY(QString windAngleText READ windAngleText NOTIFY selectionChanged)
    Q_PROPERTY(QColor windColor READ windColor NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList viewOptions READ viewOptions NOTIFY gridChanged)
    Q_PROPERTY(bool canApplyScale READ canApplyScale NOTIFY changed)
    Q_PROPERTY(QString scaleText READ scaleText NOTIFY changed)
    // the audit
    Q_PROPERTY(int auditScore READ auditScore NOTIFY gridChanged)
    Q_PROPERTY(int auditTone READ auditTone NOTIFY gridChanged)
    Q_PROPERTY(QString auditTitle READ auditTitle NOTIFY gridChanged)
    Q_PROPERTY(QString auditLine READ auditLine NOTIFY gridChanged)
    Q_PROPERTY(QList<PerfPolarIssue> auditIssues READ auditIssues NOTIFY gridChanged)
    Q_PROPERTY(QString zeroRowsNotice READ zeroRowsNotice NOTIFY gridChanged)
    Q_PROPERTY(QString cellRefusal READ cellRefusal NOTIFY cellRefusalChanged)
    Q_PROPERTY(QString importNotice READ importNotice NOTIFY importNoticeChanged)
    Q_PROPERTY(bool importNoticeError READ importNoticeError NOTIFY importNoticeChanged)
    Q_PROPERTY(QString learningNotice READ learningNotice NOTIFY importNoticeChanged)
    // the management panel
    Q_PROPERTY(QString polarName READ polarName NOTIFY gridChanged)
    Q_PROPERTY(QString originLine READ originLine NOTIFY gridChanged)
    Q_PROPERTY(QList<PerfTileRow> healthTiles READ healthTiles NOTIFY gridChanged)
    Q_PROPERTY(QList<PerfPolarVersion> versions READ versions NOTIFY gridChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QStringList targetCells READ targetCells NOTIFY gridChanged)
    // the curves
    Q_PROPERTY(QList<PerfWindChip> windChips READ windChips NOTIFY axesChanged)
    Q_PROPERTY(QString curvesCaption READ curvesCaption NOTIFY curvesChanged)
    Q_PROPERTY(QString curvesNote READ curvesNote NOTIFY curvesChanged)
    Q_PROPERTY(QString plotLabel READ plotLabel NOTIFY pointChanged)
    Q_PROPERTY(QString plotValue READ plotValue NOTIFY pointChanged)
    // the selected point
    Q_PROPERTY(QString pointReferenceText READ pointReferenceText NOTIFY pointChanged)
    Q_PROPERTY(QString pointGapText READ pointGapText NOTIFY pointChanged)
    Q_PROPERTY(bool canRevertPoint READ canRevertPoint NOTIFY pointChanged)
    Q_PROPERTY(QString pointProposalText READ pointProposalText NOTIFY pointChanged)
    Q_PROPERTY(QString pointTargetsTitle READ pointTargetsTitle NOTIFY pointChanged)
    Q_PROPERTY(QString pointUpwindText READ pointUpwindText NOTIFY pointChanged)
    Q_PROPERTY(QString pointDownwindText READ pointDownwindText NOTIFY pointChanged)
    Q_PROPERTY(QString pointWindText READ pointWindText NOTIFY pointChanged)
    Q_PROPERTY(QString pointAngleText READ pointAngleText NOTIFY pointChanged)
    Q_PROPERTY(PerfExporter *exporter READ exporter CONSTANT)

public:
    /** Beyond this many recorded readings the review is made on the thread pool. */
    static constexpr size_t kWorkerThreshold = 2'000;
    static inline const QString kRecordedErrorText =
        QStringLiteral("Impossible de charger toutes les navigations. Réessayez pour obtenir un bilan complet.");
    static inline const QString kInvalidPeriodText =
        QStringLiteral("La fin de période doit suivre son début.");

    struct Services
    {
        PerfWorkspaceStore &workspace;
        PerfSessionsStore &sessions;
        Clock &clock;
    };

    /** For QML: the stores come with `screen`. */
    explicit PerfPolarModel(QObject *parent = nullptr);
    PerfPolarModel(Services services, QObject *parent = nullptr);
    ~PerfPolarModel() override;

    void classBegin() override {}
    void componentComplete() override;
    /** Starts the load of the recorded readings (tests; QML starts it when the view is made). */
    void startLoading();

    [[nodiscard]] PerformanceScreenModel *screen() const { return m_screen; }
    void setScreen(PerformanceScreenModel *screen);
    /** Replaces the export path (tests hand one with their own panel); takes it over. */
    void useExporter(PerfExporter *exporter);

    [[nodiscard]] QString view() const { return m_view; }
    void setView(const QString &view);
    [[nodiscard]] int wind() const { return m_wind; }
    void setWind(int wind);
    [[nodiscard]] int angle() const { return m_angle; }
    void setAngle(int angle);
    [[nodiscard]] bool compare() const { return m_compare; }
    void setCompare(bool on);
    [[nodiscard]] bool allWinds() const { return m_allWinds; }
    void setAllWinds(bool on);
    [[nodiscard]] double scale() const { return m_scale; }
    void setScale(double scale);
    [[nodiscard]] bool showVersions() const { return m_showVersions; }
    void setShowVersions(bool on);
    [[nodiscard]] bool showSamples() const { return m_showSamples; }
    void setShowSamples(bool on);
    [[nodiscard]] int reload() const { return m_reload; }
    void setReload(int reload);
    [[nodiscard]] bool useStart() const { return m_useStart; }
    void setUseStart(bool on);
    [[nodiscard]] bool useEnd() const { return m_useEnd; }
    void setUseEnd(bool on);
    [[nodiscard]] double start() const { return m_start; }
    void setStart(double ms);
    [[nodiscard]] double end() const { return m_end; }
    void setEnd(double ms);
    [[nodiscard]] PolarLearningMode mode() const { return m_mode; }
    void setMode(PolarLearningMode mode);
    [[nodiscard]] PolarStability profile() const { return m_profile; }
    void setProfile(PolarStability profile);
    [[nodiscard]] bool loadingRecorded() const { return m_loadingRecorded; }
    [[nodiscard]] QString recordedError() const { return m_recordedError; }
    [[nodiscard]] const std::vector<PerfPoint> &recorded() const { return *m_recorded; }
    /** Adopts readings as a finished load does, overtaking any load under way (benchmarks). */
    void setRecorded(std::vector<PerfPoint> points);

    [[nodiscard]] const PerfPolar &polar() const;
    [[nodiscard]] const PerfPolar &reference() const;
    [[nodiscard]] int wi() const;
    [[nodiscard]] int ai() const;
    [[nodiscard]] bool disabled() const;
    [[nodiscard]] bool invalidRange() const;
    [[nodiscard]] QString periodMessage() const { return invalidRange() ? kInvalidPeriodText : QString(); }
    [[nodiscard]] bool ready() const;
    [[nodiscard]] bool reviewing() const { return m_reviewing; }
    /** The one review of the filtered readings; empty until the first one is made. */
    [[nodiscard]] const PolarReviewResult &review() const { return *m_review; }
    /** The distinct UTC days of the filtered readings the review was made of. */
    [[nodiscard]] int reviewDays() const { return m_reviewDays; }
    /** The review's proposals while ready and no newer review is under way, none otherwise. */
    [[nodiscard]] std::vector<PolarProposal> shownProposals() const;
    [[nodiscard]] const PolarAudit &audit() const { return m_audit; }
    [[nodiscard]] int twsCount() const;
    [[nodiscard]] int twaCount() const;
    [[nodiscard]] int selectedCell() const;
    [[nodiscard]] QStringList twsLabels() const;
    [[nodiscard]] QStringList twaLabels() const;
    /** The selected point's pickers: {value: index, label: "12 kn"} a wind, {value, label: "52°"} an angle. */
    [[nodiscard]] QVariantList windOptions() const;
    [[nodiscard]] QVariantList angleOptions() const;

    [[nodiscard]] QString boatName() const;
    [[nodiscard]] QString adjustedText() const;
    [[nodiscard]] QString referenceText() const;
    [[nodiscard]] QString windAngleText() const;
    [[nodiscard]] QColor windColor() const;
    [[nodiscard]] QVariantList viewOptions() const;
    [[nodiscard]] bool canApplyScale() const;

    [[nodiscard]] int auditScore() const { return m_audit.score; }
    /** PLTone: Ok from 90, Warn from 70, Danger below. */
    [[nodiscard]] int auditTone() const;
    [[nodiscard]] QString auditTitle() const;
    [[nodiscard]] QString auditLine() const;
    [[nodiscard]] QList<PerfPolarIssue> auditIssues() const;
    /** What the table says of its angles whose speeds are all zero; empty when none is. */
    [[nodiscard]] QString zeroRowsNotice() const;

    [[nodiscard]] QString polarName() const;
    [[nodiscard]] QString originLine() const;
    [[nodiscard]] QList<PerfTileRow> healthTiles() const;
    [[nodiscard]] QList<PerfPolarVersion> versions() const;
    [[nodiscard]] bool signedIn() const;
    /** The sessions store shows its demo sessions. */
    [[nodiscard]] bool demoSessions() const;
    /** The targets table's texts row by row, seven a wind: its speed, then the angle, speed and VMG upwind and downwind. */
    [[nodiscard]] QStringList targetCells() const;
    [[nodiscard]] PerfExporter *exporter() const { return m_exporter; }

    // the curves
    /** The readings the curves show: none while they are off, those of the selected wind unless `allWinds`. */
    [[nodiscard]] std::vector<PolarPlotObservation> curveObservations() const;
    /** The shown proposals of the selected wind. */
    [[nodiscard]] std::vector<PolarProposal> curveProposals() const;
    /** One chip a wind, in the table's order. */
    [[nodiscard]] QList<PerfWindChip> windChips() const;
    [[nodiscard]] QString curvesCaption() const;
    [[nodiscard]] QString curvesNote() const;
    /** The plot as a screen reader names it: "Polaire à 12 kn". */
    [[nodiscard]] QString plotLabel() const;
    /** Its value: each grid angle with the selected wind's speed ("52° 6.45 kn, 60° 6.90 kn"). */
    [[nodiscard]] QString plotValue() const;

    // the selected point
    [[nodiscard]] QString pointReferenceText() const;
    /** (current / reference − 1) in percent, one decimal; "—" for a reference at 0 or below. */
    [[nodiscard]] QString pointGapText() const;
    [[nodiscard]] bool canRevertPoint() const;
    /** The shown proposal of the selected cell told in full; empty without one. */
    [[nodiscard]] QString pointProposalText() const;
    /** The selected point's line for a proposal: its speeds, then on how many outings it stands or that it waits. */
    [[nodiscard]] static QString proposalLine(const PolarProposal &proposal);
    [[nodiscard]] QString pointTargetsTitle() const;
    [[nodiscard]] QString pointUpwindText() const;
    [[nodiscard]] QString pointDownwindText() const;
    [[nodiscard]] QString pointWindText() const;
    [[nodiscard]] QString pointAngleText() const;
    /** The selected cell back to the reference's speed. */
    Q_INVOKABLE void revertPoint();
    /** Applies the shown proposal of the selected cell. */
    Q_INVOKABLE void applyPoint();
    /** Moves the selected wind or angle by `step` within the grid. */
    Q_INVOKABLE void stepWind(int step);
    Q_INVOKABLE void stepAngle(int step);

    // the speed table; `revision` is the cell's revision a binding passes, so that it follows
    // it (a value read only for its signal may be compiled away)
    Q_INVOKABLE double speed(int w, int a) const;
    /** The stored speed as the field shows it: two decimals in the locale. */
    /**
     * The cell of the table at wind `w` and angle `a`, null outside the grid. Its revision moves
     * on only when that cell's speed or audit flag changes (every cell's with the axes), so a
     * typed speed re-reads one cell, not all. `twaCount` is the binding's, as the cells are
     * placed by it.
     */
    Q_INVOKABLE PerfPolarCell *cellAt(int w, int a, int twaCount = 0) const;
    [[nodiscard]] int cellRevision(int w, int a) const;
    [[nodiscard]] int cellProposalRevision(int w, int a) const;
    Q_INVOKABLE QString speedText(int w, int a, int revision = 0) const;
    Q_INVOKABLE bool cellIssue(int w, int a, int revision = 0) const;
    /** The proposal button's text of the cell ("→ 7,35 ✓"); empty without a shown proposal. */
    Q_INVOKABLE QString proposalText(int w, int a, int revision = 0) const;
    Q_INVOKABLE QString cellLabel(int w, int a, int revision = 0) const;
    /** The typed text of a cell: stored and the cell selected, or false and nothing changes but `cellRefusal`. */
    Q_INVOKABLE bool commitCell(int w, int a, const QString &typed);
    /** The workspace's notice while it tells what the last import did, beside its button; empty otherwise. */
    [[nodiscard]] QString importNotice() const { return placedNotice(kImportPlace); }
    [[nodiscard]] bool importNoticeError() const;
    /** The workspace's notice while it tells the proposal applied from the learning list, beside it; empty otherwise. */
    [[nodiscard]] QString learningNotice() const { return placedNotice(kLearningPlace); }
    static inline const QString kImportPlace = QStringLiteral("import");
    static inline const QString kLearningPlace = QStringLiteral("learning");
    /** Why the last typed speed was refused; empty once one is stored. */
    [[nodiscard]] QString cellRefusal() const { return m_cellRefusal; }
    static inline const QString kCellRefusedText =
        QStringLiteral("Vitesse refusée : saisissez un nombre de 0 à 60 nœuds, par exemple 6,5.");
    /** Applies the shown proposal of the cell, if any. */
    Q_INVOKABLE void applyAt(int w, int a);
    /** Applies `proposal`; its notice is told at `place` (PerfNotice::place), the screen's banner by default. */
    void apply(const PolarProposal &proposal, const QString &place = {});
    /** Counts ("keep") or ignores (`reset`) the suspect readings of a day and reason: one workspace change. */
    void decide(const QString &day, PerfSuspectReason reason, bool reset);
    /** Leaves a proposal out of the next reviews: one workspace change. */
    void dismiss(const PolarProposal &proposal);
    /** Shows a cell on the curves. */
    Q_INVOKABLE void showCell(int w, int a);
    /** The scale field's text: read in the locale, kept when it is a number. */
    Q_INVOKABLE void setScaleText(const QString &typed);
    [[nodiscard]] QString scaleText() const;
    Q_INVOKABLE void applyScale();
    /** An audit row: its cell selected and the table shown. */
    Q_INVOKABLE void selectIssue(int index);

    // the management panel
    Q_INVOKABLE void rename(const QString &typed);
    Q_INVOKABLE void importPolar();
    /** Imports the file at `path`; the selection goes back to wind 3, angle 7 when it is taken. */
    QCoro::Task<bool> importFile(QString path);
    Q_INVOKABLE void exportGrid();
    Q_INVOKABLE void exportExample();
    Q_INVOKABLE void exportBackup();
    Q_INVOKABLE void restore(int index);
    Q_INVOKABLE void reloadAccount();
    /** Whether a view this wide lays its editor and aside side by side. */
    Q_INVOKABLE bool regular(double width) const;

Q_SIGNALS:
    void selectedCellChanged();
    void cellRefusalChanged();
    void importNoticeChanged();
    void screenChanged();
    void changed();
    void gridChanged();
    /** The selected cell, or its speeds. */
    void selectionChanged();
    /** What the selected-point panel shows. */
    void pointChanged();
    /** What the curves show under the plot. */
    void curvesChanged();
    /** The store became ready or not, or began or ended a save. */
    void editableChanged();
    /** The grid's axes changed: the table's rows and columns are made again. */
    void axesChanged();
    void reviewChanged();
    /** A review of the current inputs has been adopted (tests and benchmarks wait on it). */
    void reviewReady();
    /** A load of the recorded readings ended, adopted or failed (tests wait on it). */
    void recordedLoaded();

private:
    /** The workspace of the example polar, shown before the stores come. */
    [[nodiscard]] static const PerfWorkspace &exampleWorkspace();
    /** The axes' labels and the pickers' options, made once per axes. */
    struct AxisTexts
    {
        QStringList tws;
        QStringList twa;
        QVariantList windOptions;
        QVariantList angleOptions;
    };
    [[nodiscard]] QString placedNotice(const QString &place) const;
    /** The cells' revisions and audit flags after a change of the polar. */
    void followCells(bool axesChanged);
    /** At least `cells` cells, the first `cells` the grid's. */
    void keepCells(size_t cells);
    [[nodiscard]] AxisTexts makeAxisTexts() const;
    void followSelectedCell();
    /** The cells' proposal revisions, before the review's change is told. */
    void followProposals();
    struct Inputs
    {
        std::shared_ptr<const std::vector<PerfPoint>> points;
        std::pair<double, double> bounds;
        PerfWorkspace workspace;
        PolarLearningMode mode;
        PolarStability profile;
        friend bool operator==(const Inputs &, const Inputs &) = default;
    };
    struct Reviewed
    {
        PolarReviewResult result;
        int days = 0;
    };
    void bind(Services services);
    void followWorkspace();
    void followSessions();
    QCoro::Task<> loadRecorded(Generation::Ticket ticket);
    void reviewAgain();
    QCoro::Task<> reviewOffThread(std::shared_ptr<const Inputs> inputs, Generation::Ticket ticket);
    void adopt(Reviewed reviewed);
    static Reviewed compute(const Inputs &inputs);
    [[nodiscard]] const PolarProposal *proposalAt(int w, int a) const;
    void offer(PerfExport file);

    std::optional<Services> m_services;
    PerformanceScreenModel *m_screen = nullptr;
    PerfExporter *m_exporter;
    bool m_complete = false;
    bool m_started = false;

    QString m_view = QStringLiteral("curves");
    QString m_cellRefusal;
    int m_wind = 3;
    int m_angle = 7;
    bool m_compare = true;
    bool m_allWinds = false;
    double m_scale = 100;
    bool m_showVersions = false;
    bool m_showSamples = true;
    int m_reload = 0;
    bool m_useStart = false;
    bool m_useEnd = false;
    double m_start = 0;
    double m_end = 0;
    PolarLearningMode m_mode = PolarLearningMode::calibrate;
    PolarStability m_profile = PolarStability::standard;
    bool m_loadingRecorded = true;
    QString m_recordedError;
    std::shared_ptr<const std::vector<PerfPoint>> m_recorded;

    QString m_loadKey;
    Generation m_loads;
    Generation m_reviews;
    std::optional<Inputs> m_reviewed;
    bool m_reviewing = false;
    std::shared_ptr<const PolarReviewResult> m_review;
    int m_reviewDays = 0;
    PolarAudit m_audit;
    std::vector<double> m_tws;
    std::vector<double> m_twa;
    /** The targets of the current polar, made at the first read after a change of it. */
    mutable std::optional<QStringList> m_targetCells;
    int m_gridRevision = 0;
    /**
     * Per cell (wi × twa count + ai): the cell the table follows, whether the audit flags it,
     * and its speed as last shown. The cells are only ever added, so a field never holds a
     * cell that is gone; `m_cellCount` of them are the grid's.
     */
    std::vector<PerfPolarCell *> m_cells;
    size_t m_cellCount = 0;
    std::vector<char> m_cellIssues;
    std::vector<std::vector<double>> m_shownSpeeds;
    int m_selectedCell = -1;
    std::vector<QString> m_proposalTexts;
    mutable std::optional<AxisTexts> m_axisTexts;
    int m_reviewRevision = 0;
};
