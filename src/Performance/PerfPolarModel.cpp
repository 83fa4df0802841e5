#include "Performance/PerfPolarModel.h"

#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/PoolWork.h"
#include "Design/Theme.h"
#include "Design/PLSizeClass.h"
#include "Design/PLTone.h"
#include "Design/RtFormNumbers.h"
#include "Performance/PerfGrids.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPolarMath.h"
#include "Performance/PerfPolarPlot.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerfWorkspaceStore.h"
#include "Performance/PerformanceScreenModel.h"
#include "Shared/NavText.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtQml/QQmlEngine>

#include <cmath>
#include <limits>

// The polar tab's model: its making, view state, the stores it follows and the review; the
// editor card, table and audit are in PerfPolarModelTable.cpp, the management panel, selected
// point and curves in PerfPolarModelPanels.cpp.

const PerfWorkspace &PerfPolarModel::exampleWorkspace()
{
    static const PerfWorkspace workspace = PerfMath::newWorkspace(PerfMath::examplePolar());
    return workspace;
}

// ---------------------------------------------------------------------------------------------
// The model

PerfPolarModel::PerfPolarModel(QObject *parent)
    : QObject(parent)
    , m_exporter(new PerfExporter(this))
    , m_recorded(std::make_shared<const std::vector<PerfPoint>>())
    , m_review(std::make_shared<const PolarReviewResult>())
{
    m_end = double(Clock::shared().epochMs());
    m_start = m_end - 2'592'000'000.0;
    m_audit = PerfMath::auditPolar(polar());
    // the selected wind's colour and the note naming the readings' colours are the theme's
    connect(&Theme::shared(), &Theme::paletteChanged, this, &PerfPolarModel::selectionChanged);
    connect(&Theme::shared(), &Theme::paletteChanged, this, &PerfPolarModel::curvesChanged);
}

PerfPolarModel::PerfPolarModel(Services services, QObject *parent)
    : PerfPolarModel(parent)
{
    m_end = double(services.clock.epochMs());
    m_start = m_end - 2'592'000'000.0;
    bind(services);
}

PerfPolarModel::~PerfPolarModel() = default;

void PerfPolarModel::bind(Services services)
{
    m_services.emplace(services);
    connect(&services.workspace, &PerfWorkspaceStore::workspaceChanged, this, &PerfPolarModel::followWorkspace);
    for (auto signal : {&PerfWorkspaceStore::readyChanged, &PerfWorkspaceStore::savingChanged}) {
        connect(&services.workspace, signal, this, &PerfPolarModel::editableChanged);
        connect(&services.workspace, signal, this, &PerfPolarModel::changed);
    }
    connect(&services.sessions, &PerfSessionsStore::sessionsChanged, this, &PerfPolarModel::followSessions);
    connect(&services.sessions, &PerfSessionsStore::demoChanged, this, &PerfPolarModel::followSessions);
    connect(m_exporter, &PerfExporter::noticeChanged, this, [this] {
        if (!m_exporter->notice().isEmpty() && m_services)
            m_services->workspace.setNotice(PerfNotice{m_exporter->notice(), true});
    });
    // the import's outcome and an applied proposal are told beside their buttons, where the person looks
    connect(&services.workspace, &PerfWorkspaceStore::noticeChanged, this, &PerfPolarModel::importNoticeChanged);
    followWorkspace();
    Q_EMIT editableChanged();
}

void PerfPolarModel::setScreen(PerformanceScreenModel *screen)
{
    if (screen == m_screen || m_services)
        return;
    m_screen = screen;
    if (screen) {
        bind({screen->workspaceStore(), screen->sessionsStore(), Clock::shared()});
        connect(screen, &PerformanceScreenModel::accountChanged, this, &PerfPolarModel::screenChanged);
    }
    Q_EMIT screenChanged();
    if (m_complete)
        startLoading();
}

void PerfPolarModel::useExporter(PerfExporter *exporter)
{
    delete m_exporter;
    m_exporter = exporter;
    exporter->setParent(this);
    connect(m_exporter, &PerfExporter::noticeChanged, this, [this] {
        if (!m_exporter->notice().isEmpty() && m_services)
            m_services->workspace.setNotice(PerfNotice{m_exporter->notice(), true});
    });
}

void PerfPolarModel::componentComplete()
{
    m_complete = true;
    if (m_services)
        startLoading();
}

void PerfPolarModel::startLoading()
{
    m_started = true;
    m_loadKey.clear();
    followSessions();
}

// ---- View state ----

#define PERF_POLAR_SETTER(Name, member, Type, after)                                                                  \
    void PerfPolarModel::Name(Type value)                                                                              \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        Q_EMIT changed();                                                                                              \
        after;                                                                                                         \
    }

PERF_POLAR_SETTER(setView, m_view, const QString &, )

PERF_POLAR_SETTER(setCompare, m_compare, bool, )
PERF_POLAR_SETTER(setAllWinds, m_allWinds, bool, Q_EMIT curvesChanged())
PERF_POLAR_SETTER(setScale, m_scale, double, )
PERF_POLAR_SETTER(setShowVersions, m_showVersions, bool, )
PERF_POLAR_SETTER(setShowSamples, m_showSamples, bool, Q_EMIT curvesChanged())
PERF_POLAR_SETTER(setReload, m_reload, int, followSessions())
PERF_POLAR_SETTER(setUseStart, m_useStart, bool, reviewAgain())
PERF_POLAR_SETTER(setUseEnd, m_useEnd, bool, reviewAgain())
PERF_POLAR_SETTER(setStart, m_start, double, reviewAgain())
PERF_POLAR_SETTER(setEnd, m_end, double, reviewAgain())
PERF_POLAR_SETTER(setMode, m_mode, PolarLearningMode, reviewAgain())
PERF_POLAR_SETTER(setProfile, m_profile, PolarStability, reviewAgain())

#undef PERF_POLAR_SETTER

void PerfPolarModel::setWind(int wind)
{
    if (wind == m_wind)
        return;
    m_wind = wind;
    followSelectedCell();
    Q_EMIT selectionChanged();
    Q_EMIT curvesChanged();
    Q_EMIT pointChanged();
}

void PerfPolarModel::setAngle(int angle)
{
    if (angle == m_angle)
        return;
    m_angle = angle;
    followSelectedCell();
    Q_EMIT selectionChanged();
    Q_EMIT pointChanged();
}

const PerfPolar &PerfPolarModel::polar() const
{
    return m_services ? m_services->workspace.workspace().polar : exampleWorkspace().polar;
}

const PerfPolar &PerfPolarModel::reference() const
{
    return m_services ? m_services->workspace.workspace().reference : exampleWorkspace().reference;
}

int PerfPolarModel::wi() const { return PerfPolarRules::clampedIndex(m_wind, qsizetype(polar().tws.size())); }
int PerfPolarModel::ai() const { return PerfPolarRules::clampedIndex(m_angle, qsizetype(polar().twa.size())); }

bool PerfPolarModel::disabled() const
{
    return !m_services || !m_services->workspace.ready() || m_services->workspace.saving();
}

bool PerfPolarModel::invalidRange() const
{
    return PerfPolarRules::invalidRange(m_useStart, m_start, m_useEnd, m_end);
}

bool PerfPolarModel::ready() const
{
    return !m_loadingRecorded && m_recordedError.isEmpty() && !invalidRange();
}

std::vector<PolarProposal> PerfPolarModel::shownProposals() const
{
    // a review of newer inputs under way: the list held is of the old ones
    return ready() && !m_reviewing ? m_review->proposals : std::vector<PolarProposal>{};
}

int PerfPolarModel::twsCount() const { return int(polar().tws.size()); }
int PerfPolarModel::twaCount() const { return int(polar().twa.size()); }

QStringList PerfPolarModel::twsLabels() const
{
    // the axes' texts are made once per axes: the pickers read them again at every selection
    if (!m_axisTexts)
        m_axisTexts = makeAxisTexts();
    return m_axisTexts->tws;
}

QStringList PerfPolarModel::twaLabels() const
{
    if (!m_axisTexts)
        m_axisTexts = makeAxisTexts();
    return m_axisTexts->twa;
}

namespace {

QVariantList polarIndexOptions(const QStringList &labels)
{
    QVariantList options;
    options.reserve(labels.size());
    for (qsizetype i = 0; i < labels.size(); ++i)
        options.append(QVariantMap{{QStringLiteral("value"), int(i)}, {QStringLiteral("label"), labels[i]}});
    return options;
}

} // namespace

PerfPolarModel::AxisTexts PerfPolarModel::makeAxisTexts() const
{
    AxisTexts texts;
    for (const double tws : polar().tws)
        texts.tws << Fmt::number(tws) + QStringLiteral(" kn");
    for (const double twa : polar().twa)
        texts.twa << Fmt::measuredAngle(twa);
    texts.windOptions = polarIndexOptions(texts.tws);
    texts.angleOptions = polarIndexOptions(texts.twa);
    return texts;
}

QVariantList PerfPolarModel::windOptions() const
{
    if (!m_axisTexts)
        m_axisTexts = makeAxisTexts();
    return m_axisTexts->windOptions;
}

QVariantList PerfPolarModel::angleOptions() const
{
    if (!m_axisTexts)
        m_axisTexts = makeAxisTexts();
    return m_axisTexts->angleOptions;
}

int PerfPolarModel::selectedCell() const
{
    return wi() * int(polar().twa.size()) + ai();
}

void PerfPolarModel::followSelectedCell()
{
    const int cell = selectedCell();
    if (cell == m_selectedCell)
        return;
    if (m_selectedCell >= 0 && size_t(m_selectedCell) < m_cells.size())
        m_cells[size_t(m_selectedCell)]->setSelected(false);
    m_selectedCell = cell;
    if (cell >= 0 && size_t(cell) < m_cells.size())
        m_cells[size_t(cell)]->setSelected(true);
    Q_EMIT selectedCellChanged();
}

// ---- Following the stores ----

void PerfPolarModel::followWorkspace()
{
    m_audit = PerfMath::auditPolar(polar());
    m_targetCells.reset();
    ++m_gridRevision;
    // a speed edited keeps the table's fields; only other axes rebuild it
    const bool axes = polar().tws != m_tws || polar().twa != m_twa;
    followCells(axes);
    if (axes) {
        m_tws = polar().tws;
        m_twa = polar().twa;
        m_axisTexts.reset();
        Q_EMIT axesChanged();
    }
    followSelectedCell();
    Q_EMIT gridChanged();
    Q_EMIT selectionChanged();
    Q_EMIT curvesChanged();
    Q_EMIT pointChanged();
    Q_EMIT changed();
    reviewAgain();
}

void PerfPolarModel::followSessions()
{
    if (!m_services || !m_started)
        return;
    const PerfSessionsStore &sessions = m_services->sessions;
    const QString key = sessions.vesselId().value_or(QString()) + u'|' + (sessions.demo() ? QStringLiteral("true") : QStringLiteral("false"))
                        + u'-' + QString::number(m_reload);
    if (key == m_loadKey)
        return;
    m_loadKey = key;
    m_loads.bump();
    Async::spawn(loadRecorded(m_loads.ticket()));
}

QCoro::Task<> PerfPolarModel::loadRecorded(Generation::Ticket ticket)
{
    QPointer<PerfPolarModel> self(this);
    m_loadingRecorded = true;
    m_recordedError.clear();
    Q_EMIT changed();
    std::optional<std::vector<PerfPoint>> points;
    try {
        points = co_await m_services->sessions.allRecorded();
    } catch (...) {
    }
    // another vessel or reload since: this run writes nothing
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    m_loadingRecorded = false;
    if (points)
        m_recorded = std::make_shared<const std::vector<PerfPoint>>(std::move(*points));
    else
        m_recordedError = kRecordedErrorText;
    Q_EMIT changed();
    Q_EMIT recordedLoaded();
    reviewAgain();
}

void PerfPolarModel::setRecorded(std::vector<PerfPoint> points)
{
    m_loads.bump();
    m_loadingRecorded = false;
    m_recordedError.clear();
    m_recorded = std::make_shared<const std::vector<PerfPoint>>(std::move(points));
    Q_EMIT changed();
    reviewAgain();
}

// ---- The review ----

PerfPolarModel::Reviewed PerfPolarModel::compute(const Inputs &inputs)
{
    const std::vector<PerfPoint> kept = PerfPolarRules::filtered(*inputs.points, inputs.bounds);
    return {PolarLearning::analyzePolarReview(kept, inputs.workspace, inputs.profile, inputs.mode), PerfPolarRules::utcDays(kept)};
}

void PerfPolarModel::reviewAgain()
{
    if (!m_services)
        return;
    Inputs inputs{m_recorded, PerfPolarRules::periodBounds(m_useStart, m_start, m_useEnd, m_end),
                  m_services->workspace.workspace(), m_mode, m_profile};
    if (m_reviewed && *m_reviewed == inputs)
        return;
    m_reviewed = inputs;
    m_reviews.bump();
    if (inputs.points->size() <= kWorkerThreshold) {
        m_reviewing = false;
        adopt(compute(inputs));
        return;
    }
    // the proposals held are of the old inputs: hidden until the new review comes
    m_reviewing = true;
    ++m_reviewRevision;
    followProposals();
    Q_EMIT reviewChanged();
    Q_EMIT curvesChanged();
    Q_EMIT pointChanged();
    Q_EMIT changed();
    Async::spawn(reviewOffThread(std::make_shared<const Inputs>(std::move(inputs)), m_reviews.ticket()));
}

QCoro::Task<> PerfPolarModel::reviewOffThread(std::shared_ptr<const Inputs> inputs, Generation::Ticket ticket)
{
    QPointer<PerfPolarModel> self(this);
    // the work made before the statement that awaits it: GCC 12 destroys the captures of a
    // lambda built inside a co_await expression twice
    auto work = [inputs] { return compute(*inputs); };
    QCoro::Task<Reviewed> running = PoolWork::run(std::move(work));
    Reviewed result = co_await std::move(running);
    // newer inputs since: a newer review follows
    if (!self || !m_reviews.isCurrent(ticket))
        co_return;
    m_reviewing = false;
    adopt(std::move(result));
}

void PerfPolarModel::adopt(Reviewed reviewed)
{
    m_review = std::make_shared<const PolarReviewResult>(std::move(reviewed.result));
    m_reviewDays = reviewed.days;
    ++m_reviewRevision;
    followProposals();
    Q_EMIT reviewChanged();
    Q_EMIT curvesChanged();
    Q_EMIT pointChanged();
    Q_EMIT changed();
    Q_EMIT reviewReady();
}
