#include "Performance/PerfPolarModel.h"

#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/PoolWork.h"
#include "Design/Theme.h"
#include "Design/PLSizeClass.h"
#include "Design/PLTone.h"
#include "Design/RtFormNumbers.h"
#include "Performance/PerfFmt.h"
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

namespace {

constexpr double kDayMs = 86'400'000;
constexpr double kMaxSpeed = 60;

double round2(double value)
{
    const double rounded = std::round(value * 100) / 100;
    return rounded == 0 ? 0.0 : rounded;
}

double dayStart(double ms)
{
    return double(QDateTime::fromMSecsSinceEpoch(qint64(std::floor(ms))).date().startOfDay().toMSecsSinceEpoch());
}

const PerfWorkspace &exampleWorkspace()
{
    static const PerfWorkspace workspace = PerfMath::newWorkspace(PerfMath::examplePolar());
    return workspace;
}

PerfTileRow tile(const QString &label, const QString &value, const QString &unit, PLTone::Tone tone)
{
    return {label, value, unit, int(tone), QString()};
}

int scoreTone(int score)
{
    if (score >= 90)
        return int(PLTone::Tone::Ok);
    return int(score >= 70 ? PLTone::Tone::Warn : PLTone::Tone::Danger);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The rules

namespace PerfPolarRules {

int clampedIndex(int index, qsizetype count)
{
    return count <= 0 ? index : std::min(index, int(count - 1));
}

std::pair<double, double> periodBounds(bool useStart, double startMs, bool useEnd, double endMs)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double lower = useStart ? dayStart(startMs) : -infinity;
    // the start of the next calendar day, whatever its length
    const double upper = useEnd ? double(QDateTime::fromMSecsSinceEpoch(qint64(std::floor(endMs)))
                                             .date()
                                             .addDays(1)
                                             .startOfDay()
                                             .toMSecsSinceEpoch())
                                : infinity;
    return {lower, upper};
}

bool invalidRange(bool useStart, double startMs, bool useEnd, double endMs)
{
    return useStart && useEnd && dayStart(startMs) > dayStart(endMs);
}

std::vector<PerfPoint> filtered(const std::vector<PerfPoint> &points, std::pair<double, double> bounds)
{
    std::vector<PerfPoint> kept;
    if (std::isinf(bounds.first) && std::isinf(bounds.second)) {
        kept = points;
        return kept;
    }
    for (const PerfPoint &point : points) {
        if (bounds.first <= point.t && point.t < bounds.second)
            kept.push_back(point);
    }
    return kept;
}

std::optional<double> cellSpeed(const QString &typed)
{
    // refused beyond the grid's bounds before rounding: 60.004 kn is not 60
    const std::optional<double> value = RtFormNumbers::read(typed);
    if (!value || !std::isfinite(*value) || *value < 0 || *value > kMaxSpeed)
        return std::nullopt;
    return round2(*value);
}

bool scaleApplies(double scale)
{
    return scale >= 50 && scale <= 150 && scale != 100;
}

PerfPolar scaled(const PerfPolar &polar, double scale)
{
    PerfPolar next = polar;
    for (std::vector<double> &row : next.speeds) {
        for (double &speed : row)
            speed = round2(std::min(speed * scale / 100, kMaxSpeed));
    }
    return next;
}

double drift(const PerfPolar &polar, const PerfPolar &reference)
{
    double sum = 0;
    int count = 0;
    for (size_t w = 0; w < polar.speeds.size() && w < reference.speeds.size(); ++w) {
        for (size_t a = 0; a < polar.speeds[w].size() && a < reference.speeds[w].size(); ++a) {
            const double base = reference.speeds[w][a];
            if (!(base > 0))
                continue;
            sum += std::abs(polar.speeds[w][a] / base - 1);
            ++count;
        }
    }
    return count == 0 ? 0 : sum / count * 100;
}

std::optional<double> cellOf(const PerfPolar &polar, int w, int a)
{
    if (w < 0 || a < 0 || size_t(w) >= polar.speeds.size() || size_t(a) >= polar.speeds[size_t(w)].size())
        return std::nullopt;
    return polar.speeds[size_t(w)][size_t(a)];
}

QString polarName(const QString &typed)
{
    const QString cut = NavText::left(typed, 100);
    return NavText::trimmedSpaces(cut).isEmpty() ? QStringLiteral("Ma polaire") : cut;
}

PerfNavigationReview decided(const std::optional<PerfNavigationReview> &review, const QString &day,
                             PerfSuspectReason reason, bool reset)
{
    PerfNavigationReview next = review.value_or(PerfNavigationReview{});
    const QString raw = PerfSuspectReasons::rawValue(reason);
    std::erase_if(next.decisions, [&](const PerfReviewDecision &d) { return d.day == day && d.reason == raw; });
    if (!reset)
        next.decisions.push_back(PerfReviewDecision{day, raw, QStringLiteral("keep")});
    if (next.decisions.size() > kMaxDecisions)
        next.decisions.erase(next.decisions.begin(), next.decisions.end() - qsizetype(kMaxDecisions));
    return next;
}

PerfNavigationReview dismissed(const std::optional<PerfNavigationReview> &review, const QString &key)
{
    PerfNavigationReview next = review.value_or(PerfNavigationReview{});
    next.dismissed.push_back(key);
    if (next.dismissed.size() > kMaxDismissed)
        next.dismissed.erase(next.dismissed.begin(), next.dismissed.end() - qsizetype(kMaxDismissed));
    return next;
}

int utcDays(std::span<const PerfPoint> points)
{
    constexpr double kDayMs = 86'400'000.0;
    std::vector<qint64> days;
    days.reserve(points.size());
    for (const PerfPoint &point : points) {
        // beyond ±2^53 ms a day is no longer a count a double tells apart
        if (std::isfinite(point.t) && std::fabs(point.t) < 9e15)
            days.push_back(qint64(std::floor(point.t / kDayMs)));
    }
    std::sort(days.begin(), days.end());
    return int(std::unique(days.begin(), days.end()) - days.begin());
}

} // namespace PerfPolarRules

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

QVariantList indexOptions(const QStringList &labels)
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
        texts.tws << PerfMath::js(tws) + QStringLiteral(" kn");
    for (const double twa : polar().twa)
        texts.twa << PerfMath::js(twa) + QStringLiteral("°");
    texts.windOptions = indexOptions(texts.tws);
    texts.angleOptions = indexOptions(texts.twa);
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

// ---- The editor card ----

QString PerfPolarModel::boatName() const
{
    return m_screen ? m_screen->boatName() : QStringLiteral("Mon bateau");
}

QString PerfPolarModel::adjustedText() const
{
    return QStringLiteral("Ajustée ") + PerfFmt::n(speed(wi(), ai()), 2) + QStringLiteral(" kn");
}

QString PerfPolarModel::referenceText() const
{
    const PerfPolar &ref = reference();
    const int w = wi();
    const int a = ai();
    const std::optional<double> value = w >= 0 && a >= 0 && size_t(w) < ref.speeds.size() && size_t(a) < ref.speeds[size_t(w)].size()
                                            ? std::optional<double>(ref.speeds[size_t(w)][size_t(a)])
                                            : std::nullopt;
    return QStringLiteral("D’origine ") + PerfFmt::n(value, 2) + QStringLiteral(" kn");
}

QString PerfPolarModel::windAngleText() const
{
    const PerfPolar &p = polar();
    const int w = wi();
    const int a = ai();
    if (w < 0 || a < 0 || size_t(w) >= p.tws.size() || size_t(a) >= p.twa.size())
        return {};
    return PerfMath::js(p.tws[size_t(w)]) + QStringLiteral(" kn de vent · ") + PerfMath::js(p.twa[size_t(a)]) + u'°';
}

QColor PerfPolarModel::windColor() const
{
    const int w = wi();
    return PerfFmt::shown(PerfMath::windColors[w < 0 ? 0 : w % 10]);
}

QVariantList PerfPolarModel::viewOptions() const
{
    const size_t issues = m_audit.issues.size();
    auto option = [](const QString &value, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
    };
    return {option(QStringLiteral("curves"), QStringLiteral("Graphique")), option(QStringLiteral("table"), QStringLiteral("Table")),
            option(QStringLiteral("audit"),
                   issues == 0 ? QStringLiteral("Bilan") : QStringLiteral("Bilan · ") + QString::number(issues))};
}

bool PerfPolarModel::canApplyScale() const
{
    return !disabled() && PerfPolarRules::scaleApplies(m_scale);
}

// ---- The speed table ----

double PerfPolarModel::speed(int w, int a) const
{
    const PerfPolar &p = polar();
    if (w < 0 || a < 0 || size_t(w) >= p.speeds.size() || size_t(a) >= p.speeds[size_t(w)].size())
        return std::nan("");
    return p.speeds[size_t(w)][size_t(a)];
}

QString PerfPolarModel::speedText(int w, int a, int /*revision*/) const
{
    return RtFormNumbers::text(speed(w, a), 0.01);
}

void PerfPolarCell::setRevision(int revision)
{
    if (revision == m_revision)
        return;
    m_revision = revision;
    Q_EMIT revisionChanged();
}

void PerfPolarCell::setProposalRevision(int revision)
{
    if (revision == m_proposalRevision)
        return;
    m_proposalRevision = revision;
    Q_EMIT proposalRevisionChanged();
}

void PerfPolarCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Q_EMIT selectedChanged();
}

void PerfPolarModel::keepCells(size_t cells)
{
    m_cellCount = cells;
    m_cells.reserve(cells);
    while (m_cells.size() < cells) {
        auto *cell = new PerfPolarCell(this);
        // QML reads the cells through a method, which would otherwise hand them to its collector
        QQmlEngine::setObjectOwnership(cell, QQmlEngine::CppOwnership);
        cell->setSelected(m_selectedCell >= 0 && size_t(m_selectedCell) == m_cells.size());
        m_cells.push_back(cell);
    }
}

void PerfPolarModel::followCells(bool axesChanged)
{
    const PerfPolar &p = polar();
    const size_t columns = p.twa.size();
    const size_t cells = p.tws.size() * columns;
    std::vector<char> issues(cells, 0);
    for (const PolarIssue &issue : m_audit.issues) {
        if (issue.wi >= 0 && issue.ai >= 0 && size_t(issue.wi) < p.tws.size() && size_t(issue.ai) < columns)
            issues[size_t(issue.wi) * columns + size_t(issue.ai)] = 1;
    }
    const bool reshaped = axesChanged || m_cellCount != cells || m_shownSpeeds.size() != p.speeds.size();
    keepCells(cells);
    for (size_t w = 0; w < p.tws.size(); ++w) {
        const std::vector<double> *before = w < m_shownSpeeds.size() ? &m_shownSpeeds[w] : nullptr;
        const std::vector<double> *after = w < p.speeds.size() ? &p.speeds[w] : nullptr;
        for (size_t a = 0; a < columns; ++a) {
            const size_t i = w * columns + a;
            const double was = before && a < before->size() ? (*before)[a] : std::nan("");
            const double is = after && a < after->size() ? (*after)[a] : std::nan("");
            // NaN on both sides is no change
            const bool moved = !(was == is || (std::isnan(was) && std::isnan(is)));
            if (reshaped || moved || issues[i] != m_cellIssues[i])
                m_cells[i]->setRevision(m_gridRevision);
        }
    }
    m_cellIssues = std::move(issues);
    m_shownSpeeds = p.speeds;
}

void PerfPolarModel::followProposals()
{
    const PerfPolar &p = polar();
    const size_t columns = p.twa.size();
    const size_t cells = p.tws.size() * columns;
    std::vector<QString> texts(cells);
    if (ready() && !m_reviewing) {
        for (const PolarProposal &proposal : m_review->proposals) {
            if (proposal.wi >= 0 && proposal.ai >= 0 && size_t(proposal.ai) < columns
                && size_t(proposal.wi) * columns + size_t(proposal.ai) < cells) {
                QString &text = texts[size_t(proposal.wi) * columns + size_t(proposal.ai)];
                if (text.isEmpty()) // the first proposal of a cell is the one it shows
                    text = proposalText(proposal.wi, proposal.ai);
            }
        }
    }
    const bool reshaped = m_cellCount != cells || m_proposalTexts.size() != cells;
    keepCells(cells);
    for (size_t i = 0; i < cells; ++i) {
        if (reshaped || texts[i] != m_proposalTexts[i])
            m_cells[i]->setProposalRevision(m_reviewRevision);
    }
    m_proposalTexts = std::move(texts);
}

PerfPolarCell *PerfPolarModel::cellAt(int w, int a, int /*twaCount*/) const
{
    const size_t columns = polar().twa.size();
    if (w < 0 || a < 0 || size_t(a) >= columns)
        return nullptr;
    const size_t i = size_t(w) * columns + size_t(a);
    return i < m_cellCount ? m_cells[i] : nullptr;
}

int PerfPolarModel::cellProposalRevision(int w, int a) const
{
    const PerfPolarCell *cell = cellAt(w, a);
    return cell ? cell->proposalRevision() : -1;
}

int PerfPolarModel::cellRevision(int w, int a) const
{
    const PerfPolarCell *cell = cellAt(w, a);
    return cell ? cell->revision() : -1;
}

bool PerfPolarModel::cellIssue(int w, int a, int /*revision*/) const
{
    const size_t columns = polar().twa.size();
    if (w < 0 || a < 0 || size_t(a) >= columns)
        return false;
    const size_t i = size_t(w) * columns + size_t(a);
    return i < m_cellIssues.size() && m_cellIssues[i] != 0;
}

const PolarProposal *PerfPolarModel::proposalAt(int w, int a) const
{
    if (!ready() || m_reviewing)
        return nullptr;
    for (const PolarProposal &proposal : m_review->proposals) {
        if (proposal.wi == w && proposal.ai == a)
            return &proposal;
    }
    return nullptr;
}

QString PerfPolarModel::proposalText(int w, int a, int /*revision*/) const
{
    const PolarProposal *proposal = proposalAt(w, a);
    return proposal ? QStringLiteral("→ ") + PerfFmt::n(proposal->proposed, 2) + QStringLiteral(" ✓") : QString();
}

QString PerfPolarModel::cellLabel(int w, int a, int /*revision*/) const
{
    const PerfPolar &p = polar();
    if (w < 0 || a < 0 || size_t(w) >= p.tws.size() || size_t(a) >= p.twa.size())
        return {};
    return QStringLiteral("Vitesse ") + PerfMath::js(p.twa[size_t(a)]) + QStringLiteral(" degrés ")
           + PerfMath::js(p.tws[size_t(w)]) + QStringLiteral(" nœuds");
}

bool PerfPolarModel::commitCell(int w, int a, const QString &typed)
{
    if (disabled() || std::isnan(speed(w, a)))
        return false;
    const std::optional<double> value = PerfPolarRules::cellSpeed(typed);
    const QString refusal = value ? QString() : kCellRefusedText;
    if (m_cellRefusal != refusal) {
        m_cellRefusal = refusal;
        Q_EMIT cellRefusalChanged();
    }
    if (!value)
        return false;
    setWind(w);
    setAngle(a);
    m_services->workspace.editSpeed(w, a, *value);
    return true;
}

void PerfPolarModel::applyAt(int w, int a)
{
    if (const PolarProposal *proposal = proposalAt(w, a))
        apply(PolarProposal(*proposal));
}

void PerfPolarModel::apply(const PolarProposal &proposal, const QString &place)
{
    if (disabled() || std::isnan(speed(proposal.wi, proposal.ai)))
        return;
    m_services->workspace.editSpeed(proposal.wi, proposal.ai, proposal.proposed);
    const PerfPolar &p = polar();
    const QString text = PerfMath::js(p.tws[size_t(proposal.wi)]) + QStringLiteral(" kn de vent · ")
                         + PerfMath::js(p.twa[size_t(proposal.ai)]) + QStringLiteral("° : ") + PerfFmt::n(proposal.current, 2)
                         + QStringLiteral(" → ") + PerfFmt::n(proposal.proposed, 2)
                         + QStringLiteral(" kn. Graphique, table et cibles mis à jour. Enregistrez pour conserver cette version.");
    m_services->workspace.setNotice(PerfNotice{text, false, place});
}

void PerfPolarModel::decide(const QString &day, PerfSuspectReason reason, bool reset)
{
    if (disabled())
        return;
    PerfWorkspace next = m_services->workspace.workspace();
    next.navigationReview = PerfPolarRules::decided(next.navigationReview, day, reason, reset);
    m_services->workspace.change(std::move(next));
}

void PerfPolarModel::dismiss(const PolarProposal &proposal)
{
    if (disabled())
        return;
    PerfWorkspace next = m_services->workspace.workspace();
    next.navigationReview = PerfPolarRules::dismissed(next.navigationReview, PolarLearning::proposalKey(proposal));
    m_services->workspace.change(std::move(next));
}

void PerfPolarModel::showCell(int w, int a)
{
    setWind(w);
    setAngle(a);
    setView(QStringLiteral("curves"));
}

void PerfPolarModel::setScaleText(const QString &typed)
{
    if (const std::optional<double> value = RtFormNumbers::parse(typed, 0.1))
        setScale(*value);
}

QString PerfPolarModel::scaleText() const
{
    return RtFormNumbers::text(m_scale, 0.1);
}

void PerfPolarModel::applyScale()
{
    if (!canApplyScale())
        return;
    PerfWorkspace next = m_services->workspace.workspace();
    next.polar = PerfPolarRules::scaled(next.polar, m_scale);
    m_services->workspace.change(std::move(next));
    setScale(100);
}

void PerfPolarModel::selectIssue(int index)
{
    if (index < 0 || size_t(index) >= m_audit.issues.size())
        return;
    const PolarIssue &issue = m_audit.issues[size_t(index)];
    setWind(int(issue.wi));
    setAngle(int(issue.ai));
    setView(QStringLiteral("table"));
}

// ---- The audit ----

int PerfPolarModel::auditTone() const
{
    return scoreTone(m_audit.score);
}

QString PerfPolarModel::auditTitle() const
{
    return m_audit.issues.empty() ? QStringLiteral("Une grille cohérente") : QStringLiteral("Quelques cases à examiner");
}

QString PerfPolarModel::auditLine() const
{
    const PerfPolar &p = polar();
    const size_t issues = m_audit.issues.size();
    return QString::number(issues) + (issues > 1 ? QStringLiteral(" signalements sur ") : QStringLiteral(" signalement sur "))
           + QString::number(p.tws.size() * p.twa.size())
           + QStringLiteral(" cases. Le score mesure la cohérence de la grille, pas sa justesse en mer : vos séances s’en chargent.");
}

QString PerfPolarModel::zeroRowsNotice() const
{
    const std::vector<size_t> rows = PerfMath::zeroRows(polar());
    if (rows.empty())
        return {};
    QStringList angles;
    for (const size_t ai : rows)
        angles << PerfMath::js(polar().twa[ai]) + QStringLiteral("°");
    if (rows.size() == 1)
        return QStringLiteral("La ligne ") + angles.front()
               + QStringLiteral(" ne contient que des vitesses nulles : les cibles proches de cet angle sont sous-estimées. "
                                "Saisissez ses vitesses.");
    return QStringLiteral("Les lignes ") + angles.join(QStringLiteral(", "))
           + QStringLiteral(" ne contiennent que des vitesses nulles : les cibles proches de ces angles sont sous-estimées. "
                            "Saisissez leurs vitesses.");
}

QList<PerfPolarIssue> PerfPolarModel::auditIssues() const
{
    const PerfPolar &p = polar();
    QList<PerfPolarIssue> rows;
    for (const PolarIssue &issue : m_audit.issues) {
        QString where;
        if (issue.wi >= 0 && issue.ai >= 0 && size_t(issue.wi) < p.tws.size() && size_t(issue.ai) < p.twa.size())
            where = PerfMath::js(p.tws[size_t(issue.wi)]) + QStringLiteral(" kn · ") + PerfMath::js(p.twa[size_t(issue.ai)]) + u'°';
        rows.append(PerfPolarIssue{issue.title, issue.detail, where});
    }
    return rows;
}

// ---- The management panel ----

QString PerfPolarModel::polarName() const
{
    return polar().name;
}

QString PerfPolarModel::originLine() const
{
    return QStringLiteral("Polaire active · ") + polar().source + QStringLiteral(" · Origine : ") + reference().name;
}

QList<PerfTileRow> PerfPolarModel::healthTiles() const
{
    const PerfPolar &p = polar();
    return {tile(QStringLiteral("Cohérence"), QString::number(m_audit.score), QStringLiteral("/100"), PLTone::Tone(scoreTone(m_audit.score))),
            tile(QStringLiteral("Grille"), QString::number(p.tws.size()) + u'×' + QString::number(p.twa.size()), QString(),
                 PLTone::Tone::Neutral),
            tile(QStringLiteral("Écart à l’origine"), PerfFmt::n(PerfPolarRules::drift(p, reference()), 1), QStringLiteral("%"),
                 PLTone::Tone::Neutral)};
}

QList<PerfPolarVersion> PerfPolarModel::versions() const
{
    QList<PerfPolarVersion> rows;
    if (!m_services)
        return rows;
    const std::vector<PerfPolarRevision> &revisions = m_services->workspace.workspace().revisions;
    const Fmt::InstantFormat &format = Fmt::InstantFormat::current("yMdjmm");
    for (size_t i = revisions.size(); i-- > 0;) {
        rows.append(PerfPolarVersion{int(i), QString(format(qint64(std::floor(revisions[i].at))) + QStringLiteral(" · ")
                                                     + revisions[i].label)});
    }
    return rows;
}

bool PerfPolarModel::demoSessions() const
{
    return !m_services || m_services->sessions.demo();
}

bool PerfPolarModel::signedIn() const
{
    return m_services && m_services->workspace.signedIn();
}

QStringList PerfPolarModel::targetCells() const
{
    if (m_targetCells)
        return *m_targetCells;
    const PerfPolar &p = polar();
    QStringList &cells = m_targetCells.emplace();
    // one table for every wind: its candidate angles and each row's curve are made once
    PerfMath::PolarTargetTable table(p);
    for (const double tws : p.tws) {
        const PolarTargets targets = table.targets(tws);
        auto figures = [](const std::optional<PolarTarget> &target) {
            return QStringList{Fmt::angle(target ? std::optional(target->angle) : std::nullopt),
                               PerfFmt::n(target ? std::optional(target->speed) : std::nullopt, 2),
                               PerfFmt::n(target ? std::optional(target->vmg) : std::nullopt, 2)};
        };
        cells << QString(PerfMath::js(tws) + QStringLiteral(" kn")) << figures(targets.up) << figures(targets.down);
    }
    return cells;
}

void PerfPolarModel::rename(const QString &typed)
{
    if (disabled())
        return;
    const QString name = PerfPolarRules::polarName(typed);
    if (name == polar().name)
        return;
    PerfWorkspace next = m_services->workspace.workspace();
    next.polar.name = name;
    m_services->workspace.change(std::move(next));
}

void PerfPolarModel::importPolar()
{
    if (disabled())
        return;
    const QPointer<PerfPolarModel> self(this);
    m_services->workspace.chooseImport([self](bool imported) {
        if (!self)
            return;
        if (imported) {
            self->setWind(3);
            self->setAngle(7);
        }
        self->m_services->workspace.placeNotice(kImportPlace);
    });
}

QString PerfPolarModel::placedNotice(const QString &place) const
{
    return m_services && m_services->workspace.noticePlace() == place ? m_services->workspace.noticeText() : QString();
}

bool PerfPolarModel::importNoticeError() const
{
    return m_services && m_services->workspace.noticePlace() == kImportPlace && m_services->workspace.noticeError();
}

QCoro::Task<bool> PerfPolarModel::importFile(QString path)
{
    const QPointer<PerfPolarModel> self(this);
    const bool imported = co_await m_services->workspace.importFile(std::move(path));
    if (self && imported) {
        setWind(3);
        setAngle(7);
    }
    if (self)
        m_services->workspace.placeNotice(kImportPlace);
    co_return imported;
}

void PerfPolarModel::offer(PerfExport file)
{
    m_exporter->offer(std::move(file));
}

void PerfPolarModel::exportGrid()
{
    PerfExport file;
    file.name = polar().name + QStringLiteral(".pol");
    file.data = PerfMath::exportPolar(polar()).toUtf8();
    offer(std::move(file));
}

void PerfPolarModel::exportExample()
{
    PerfExport file;
    file.name = QStringLiteral("exemple-polaire.pol");
    file.data = PerfMath::exportPolar(exampleWorkspace().polar).toUtf8();
    offer(std::move(file));
}

void PerfPolarModel::exportBackup()
{
    if (!m_services)
        return;
    PerfExport file;
    file.name = polar().name + QStringLiteral("-atelier.json");
    file.data = m_services->workspace.backupData();
    file.type = QStringLiteral("application/json");
    offer(std::move(file));
}

void PerfPolarModel::restore(int index)
{
    if (!disabled())
        m_services->workspace.restore(index);
}

void PerfPolarModel::reloadAccount()
{
    if (!disabled() && signedIn())
        Async::spawn(m_services->workspace.reloadAccount());
}

// ---- The selected point ----

namespace {

QString targetText(const std::optional<PolarTarget> &target)
{
    auto part = [&target](double PolarTarget::*field, int decimals) {
        return PerfFmt::n(target ? std::optional<double>((*target).*field) : std::nullopt, decimals);
    };
    return Fmt::angle(target ? std::optional(target->angle) : std::nullopt) + QStringLiteral(" · ") + part(&PolarTarget::speed, 2) + QStringLiteral(" kn · VMG ")
           + part(&PolarTarget::vmg, 2);
}

} // namespace

QString PerfPolarModel::pointReferenceText() const
{
    return PerfFmt::n(PerfPolarRules::cellOf(reference(), wi(), ai()), 2) + QStringLiteral(" kn");
}

QString PerfPolarModel::pointGapText() const
{
    const std::optional<double> base = PerfPolarRules::cellOf(reference(), wi(), ai());
    const std::optional<double> current = PerfPolarRules::cellOf(polar(), wi(), ai());
    if (!base || !current || !(*base > 0))
        return QStringLiteral("—");
    return PerfFmt::n((*current / *base - 1) * 100, 1) + QStringLiteral(" %");
}

bool PerfPolarModel::canRevertPoint() const
{
    const std::optional<double> base = PerfPolarRules::cellOf(reference(), wi(), ai());
    return !disabled() && base && PerfPolarRules::cellOf(polar(), wi(), ai()) != base;
}

QString PerfPolarModel::pointProposalText() const
{
    const PolarProposal *proposal = proposalAt(wi(), ai());
    return proposal ? proposalLine(*proposal) : QString();
}

QString PerfPolarModel::proposalLine(const PolarProposal &proposal)
{
    const QString confirmed = proposal.ready
                                  ? QStringLiteral("confirmé sur ")
                                        + Fmt::count(qint64(proposal.days.size()), QStringLiteral("sortie"), QStringLiteral("sorties"))
                                  : QStringLiteral("à confirmer");
    return QStringLiteral("Correction proposée : ") + PerfFmt::n(proposal.proposed, 2)
           + QStringLiteral(" kn · votre bateau a tenu ") + PerfFmt::n(proposal.observed, 2) + QStringLiteral(" kn · ") + confirmed;
}

QString PerfPolarModel::pointTargetsTitle() const
{
    const int w = wi();
    if (w < 0 || size_t(w) >= polar().tws.size())
        return QStringLiteral("Cibles");
    return QStringLiteral("Cibles à ") + PerfMath::js(polar().tws[size_t(w)]) + QStringLiteral(" kn");
}

QString PerfPolarModel::pointUpwindText() const
{
    const int w = wi();
    if (w < 0 || size_t(w) >= polar().tws.size() || !PerfPolarGeometry::valid(polar()))
        return targetText(std::nullopt);
    return targetText(PerfMath::polarTargets(polar(), polar().tws[size_t(w)]).up);
}

QString PerfPolarModel::pointDownwindText() const
{
    const int w = wi();
    if (w < 0 || size_t(w) >= polar().tws.size() || !PerfPolarGeometry::valid(polar()))
        return targetText(std::nullopt);
    return targetText(PerfMath::polarTargets(polar(), polar().tws[size_t(w)]).down);
}

QString PerfPolarModel::pointWindText() const
{
    const int w = wi();
    return w >= 0 && size_t(w) < polar().tws.size() ? PerfMath::js(polar().tws[size_t(w)]) + QStringLiteral(" kn") : QString();
}

QString PerfPolarModel::pointAngleText() const
{
    const int a = ai();
    return a >= 0 && size_t(a) < polar().twa.size() ? PerfMath::js(polar().twa[size_t(a)]) + u'°' : QString();
}

void PerfPolarModel::revertPoint()
{
    const std::optional<double> base = PerfPolarRules::cellOf(reference(), wi(), ai());
    if (canRevertPoint() && base)
        m_services->workspace.editSpeed(wi(), ai(), *base);
}

void PerfPolarModel::applyPoint()
{
    applyAt(wi(), ai());
}

void PerfPolarModel::stepWind(int step)
{
    setWind(std::clamp(wi() + step, 0, std::max(0, twsCount() - 1)));
}

void PerfPolarModel::stepAngle(int step)
{
    setAngle(std::clamp(ai() + step, 0, std::max(0, twaCount() - 1)));
}

QString PerfPolarModel::plotLabel() const
{
    return QStringLiteral("Polaire à ") + pointWindText();
}

QString PerfPolarModel::plotValue() const
{
    QStringList items;
    const PerfPolar &p = polar();
    const int w = wi();
    for (size_t k = 0; k < p.twa.size(); ++k) {
        const std::optional<double> speed = PerfPolarRules::cellOf(p, w, int(k));
        items << PerfMath::js(p.twa[k]) + QStringLiteral("° ") + PerfFmt::n(speed, 2) + QStringLiteral(" kn");
    }
    return items.join(QStringLiteral(", "));
}

// ---- The curves ----

std::vector<PolarPlotObservation> PerfPolarModel::curveObservations() const
{
    if (!m_showSamples)
        return {};
    if (m_allWinds)
        return m_review->plot;
    std::vector<PolarPlotObservation> shown;
    for (const PolarPlotObservation &observation : m_review->plot) {
        if (PerfPolarGeometry::nearest(polar().tws, observation.wind) == wi())
            shown.push_back(observation);
    }
    return shown;
}

std::vector<PolarProposal> PerfPolarModel::curveProposals() const
{
    std::vector<PolarProposal> shown;
    for (const PolarProposal &proposal : shownProposals()) {
        if (proposal.wi == wi())
            shown.push_back(proposal);
    }
    return shown;
}

QList<PerfWindChip> PerfPolarModel::windChips() const
{
    QList<PerfWindChip> chips;
    const std::vector<double> &tws = polar().tws;
    for (size_t i = 0; i < tws.size(); ++i) {
        chips.append(PerfWindChip{int(i), QString(PerfMath::js(tws[i]) + QStringLiteral(" kn")),
                                  QString::fromLatin1(PerfMath::windColors[i % 10])});
    }
    return chips;
}

QString PerfPolarModel::curvesCaption() const
{
    const QString count = QString::number(curveObservations().size());
    if (m_allWinds)
        return QStringLiteral("Tous les relevés · couleur = force du vent (") + count + u')';
    const int w = wi();
    const QString wind = w >= 0 && size_t(w) < polar().tws.size() ? PerfMath::js(polar().tws[size_t(w)]) : QStringLiteral("—");
    return QStringLiteral("Relevés associés à ") + wind + QStringLiteral(" kn (") + count + u')';
}

QString PerfPolarModel::curvesNote() const
{
    const std::vector<PolarPlotObservation> shown = curveObservations();
    if (shown.empty())
        return m_allWinds ? QStringLiteral("Aucun relevé exploitable sur cette période. La polaire ajustée et celle d’origine restent visibles.")
                          : QStringLiteral("Aucun relevé exploitable pour ce palier de vent. La polaire ajustée et celle d’origine restent visibles.");
    const bool suspect = std::any_of(shown.begin(), shown.end(),
                                     [](const PolarPlotObservation &o) { return o.state != u"used"; });
    if (!suspect)
        return {};
    // the colours the plot gives them: orange and grey by day, at night their red stand-ins
    return Theme::shared().palette().theme == PLPalette::Theme::NightRed
               ? QStringLiteral("Points rose pâle ou rouge sombre : moments suspects, non comptés")
               : QStringLiteral("Points orange ou gris : moments suspects, non comptés");
}

bool PerfPolarModel::regular(double width) const
{
    return PLSizeClass::regular(width);
}
