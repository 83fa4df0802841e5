// The polar tab offscreen at 1280 × 1600 over a 40 × 40 polar in its table view. Timed: a speed
// typed in a cell, committed to the workspace and the window's next frame drawn (the goal:
// under 20 ms); over 200,000 recorded readings, the period filter turned on, to the review of the
// readings it keeps coming back, with the main thread's longest stall meanwhile (goal: under
// 50 ms); and the half polar plot painted with 50,000 readings at 600 × 600 (goal: under 10 ms).
#include "BenchMain.h"
#include "PerfBenchReadings.h"
#include "PerfBenchStores.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Performance/PerfLearningPanel.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPolarModel.h"
#include "Performance/PerfPolarPlot.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfSailsModel.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerfWorkspaceStore.h"
#include "Performance/PerformanceScreenModel.h"
#include "Shared/PreferencesStore.h"

#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kPolarSide = 40;

/**
 * Runs the event loop until the window has drawn one more frame, sleeping in between: the frame
 * comes on the window's own timer, as a keystroke's does, and waiting for it costs no CPU.
 */
bool renderFrame(QQuickWindow &window)
{
    QEventLoop loop;
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        drawn = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    return drawn;
}

/** 40 winds from 2 to 41 kn, 40 angles from 30 to 180°, speeds rising with both. */
PerfPolar widePolar()
{
    PerfPolar polar;
    polar.name = QStringLiteral("Grille 40");
    polar.source = QStringLiteral("Import");
    for (int w = 0; w < kPolarSide; ++w)
        polar.tws.push_back(2 + w);
    for (int a = 0; a < kPolarSide; ++a)
        polar.twa.push_back(30 + a * 150.0 / (kPolarSide - 1));
    polar.speeds.assign(kPolarSide, std::vector<double>(kPolarSide, 0));
    for (int w = 0; w < kPolarSide; ++w) {
        for (int a = 0; a < kPolarSide; ++a)
            polar.speeds[size_t(w)][size_t(a)] = std::min(2 + w * 0.3 + a * 0.02, 14.0);
    }
    return polar;
}

/** The readings of the 12-hour outing over and over, one every 26 seconds: 200,000 over 60 days. */
std::vector<PerfPoint> manyReadings(double end)
{
    std::vector<PerfPoint> points;
    points.reserve(200'000);
    for (int i = 0; i < 200'000; ++i) {
        PerfPoint p = PerfBench::readings()[size_t(i % PerfBench::kSamples)];
        p.t = end - (200'000 - i) * 26'000.0;
        points.push_back(p);
    }
    return points;
}

/** The polar tab in a window over its stores, the workspace holding the 40 × 40 polar. */
class PolarBench
{
public:
    PolarBench()
    {
        m_stores.start({});
        if (!BenchMain::waitFor([this] { return m_stores.workspace->ready(); }))
            return;
        m_stores.workspace->change(PerfMath::newWorkspace(widePolar()));

        m_qml.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&m_qml);
        component.setData("import QtQuick\nimport PelorinLink.Performance\nPerfPolarView {}\n", QUrl());
        m_window.resize(1280, 1600);
        m_view.reset(component.createWithInitialProperties({{QStringLiteral("screen"), QVariant::fromValue(m_stores.screen.get())},
                                                            {QStringLiteral("parent"), QVariant::fromValue(m_window.contentItem())},
                                                            {QStringLiteral("width"), 1280}}));
        if (!m_view) {
            m_error = component.errorString();
            return;
        }
        m_polar = m_view->property("polar").value<PerfPolarModel *>();
        m_window.show();
        m_ok = m_polar && BenchMain::waitFor([this] { return !m_polar->loadingRecorded() && !m_polar->reviewing(); });
        if (m_ok) {
            m_polar->setView(QStringLiteral("table"));
            m_ok = renderFrame(m_window) && renderFrame(m_window);
        }
    }

    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] QString error() const { return m_error.isEmpty() ? QStringLiteral("the polar tab did not settle") : m_error; }
    [[nodiscard]] PerfPolarModel &polar() const { return *m_polar; }
    [[nodiscard]] PerfWorkspaceStore &workspace() const { return *m_stores.workspace; }
    QQuickWindow &window() { return m_window; }

private:
    bool m_ok = false;
    QString m_error;
    PerfBenchStores m_stores;
    QQmlEngine m_qml;
    QQuickWindow m_window;
    std::unique_ptr<QObject> m_view;
    PerfPolarModel *m_polar = nullptr;
};

void BM_PerfPolarCellCommit(benchmark::State &state)
{
    PolarBench bench;
    if (!bench.ok()) {
        state.SkipWithError(qPrintable(bench.error()));
        return;
    }
    int round = 0;
    double committed = 0;
    for (auto _ : state) {
        // two neighbouring cells in turn, as a row is typed: each commit changes its cell's speed
        // and moves the selection
        const int w = 20 + round % 2;
        const QString typed = (round / 2) % 2 ? QStringLiteral("7,25") : QStringLiteral("7,5");
        ++round;
        // the main thread's CPU, which a loaded machine does not swell as it does wall time: the
        // wait for the frame costs none, and the draft written on the file thread meanwhile is
        // not the keystroke's
        const double start = BenchMain::threadCpuSeconds();
        const bool stored = bench.polar().commitCell(w, 20, typed);
        committed += BenchMain::threadCpuSeconds() - start;
        const bool drawn = renderFrame(bench.window());
        state.SetIterationTime(BenchMain::threadCpuSeconds() - start);
        if (!stored || !drawn) {
            state.SkipWithError(stored ? "the frame did not come" : "the cell was not stored");
            break;
        }
    }
    state.counters["cells"] = kPolarSide * kPolarSide;
    // the part before the frame: the workspace changed, its audit and review made again, the
    // bindings that follow them read again
    state.counters["commitMs"] = committed * 1e3 / double(std::max<int64_t>(1, state.iterations()));
}
// A cell of the 40 × 40 table typed and committed (the workspace changes, its audit and review
// are made again, the cells it changed and the selected point's panel read again), then the
// window's next frame drawn.
BENCHMARK(BM_PerfPolarCellCommit)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PerfPolarPeriodReview(benchmark::State &state)
{
    PolarBench bench;
    if (!bench.ok()) {
        state.SkipWithError(qPrintable(bench.error()));
        return;
    }
    PerfPolarModel &polar = bench.polar();
    const double now = double(Clock::shared().epochMs());
    polar.setRecorded(manyReadings(now));
    if (!BenchMain::waitFor([&polar] { return !polar.reviewing(); })) {
        state.SkipWithError("the first review did not come");
        return;
    }
    polar.setStart(now - 30 * 86'400'000.0);
    qint64 longest = 0;
    bool on = false;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        qint64 worst = 0;
        QObject::connect(&ticker, &QTimer::timeout, [&] { worst = std::max(worst, sinceTick.restart()); });
        bool reviewed = false;
        const QMetaObject::Connection ready =
            QObject::connect(&polar, &PerfPolarModel::reviewReady, &polar, [&reviewed] { reviewed = true; });
        QElapsedTimer wall;
        wall.start();
        sinceTick.start();
        ticker.start();
        on = !on;
        polar.setUseStart(on);
        const bool came = BenchMain::waitFor([&reviewed] { return reviewed; });
        (void)bench.window().grabWindow();
        ticker.stop();
        worst = std::max(worst, sinceTick.elapsed());
        QObject::disconnect(ready);
        state.SetIterationTime(double(wall.nsecsElapsed()) * 1e-9);
        longest = std::max(longest, worst);
        if (!came) {
            state.SkipWithError("the review did not come");
            break;
        }
    }
    state.counters["longestStallMs"] = double(longest);
    state.counters["readings"] = double(polar.recorded().size());
}
// The period's first day turned on and off over 200,000 readings: the review made again on the
// thread pool, adopted and drawn; "longestStallMs" is the longest the main thread was away from
// its 5 ms ticker meanwhile.
BENCHMARK(BM_PerfPolarPeriodReview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_PerfPolarPlotPaint(benchmark::State &state)
{
    PerfPolarPlotInput input;
    input.polar = widePolar();
    input.reference = input.polar;
    input.wi = 12;
    input.ai = 20;
    input.compare = true;
    const char *states[] = {"used", "used", "used", "suspect", "excluded"};
    for (int i = 0; i < 50'000; ++i) {
        const PerfPoint &p = PerfBench::readings()[size_t(i % PerfBench::kSamples)];
        const double angle = (i % 2 ? -1 : 1) * (30 + (i * 37) % 150);
        input.observations.push_back({angle, p.sog.value_or(6) + (i % 13) * 0.1, double(2 + i % 40), QString::fromLatin1(states[i % 5]), false});
    }
    for (int a = 0; a < kPolarSide; a += 3) {
        PolarProposal proposal;
        proposal.wi = 12;
        proposal.ai = a;
        proposal.proposed = input.polar.speeds[12][size_t(a)] + 0.3;
        input.proposals.push_back(proposal);
    }
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PerfPolarPlot::paintPlot(painter, QSizeF(600, 600), input);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
// The half polar plot at 600 × 600 with 50,000 readings of every state (half on port tack), the
// 40 winds' curves, the dashed reference and a proposal every third angle, painted into an image.
BENCHMARK(BM_PerfPolarPlotPaint)->Unit(benchmark::kMillisecond);

void BM_PerfSailsColumnTap(benchmark::State &state)
{
    // the sails tab over the 40 × 40 polar with the race preset's wardrobe, in a window
    PerfBenchStores stores;
    stores.start({});
    if (!BenchMain::waitFor([&stores] { return stores.workspace->ready(); })) {
        state.SkipWithError("the workspace did not come");
        return;
    }
    PerfWorkspace workspace = PerfMath::newWorkspace(widePolar());
    workspace.sailchart = PerfMath::createSailChart(workspace.polar, QStringLiteral("race"));
    stores.workspace->change(workspace);
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport PelorinLink.Performance\nPerfSailsView {}\n", QUrl());
    QQuickWindow window;
    window.resize(1280, 1000);
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{QStringLiteral("screen"), QVariant::fromValue(stores.screen.get())},
         {QStringLiteral("parent"), QVariant::fromValue(window.contentItem())},
         {QStringLiteral("width"), 1280}}));
    auto *sails = view ? view->property("sails").value<PerfSailsModel *>() : nullptr;
    if (!sails) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    window.show();
    (void)window.grabWindow();
    int round = 0;
    qint64 committed = 0;
    for (auto _ : state) {
        sails->setBrush(round % 2 ? QStringLiteral("J1") : QStringLiteral("A2"));
        ++round;
        QElapsedTimer timer;
        timer.start();
        sails->band(round % kPolarSide, -1);
        committed += timer.nsecsElapsed();
        (void)window.grabWindow();
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
    }
    state.counters["cells"] = kPolarSide * kPolarSide;
    // the part before the window is drawn: the chart painted, committed and every binding read again
    state.counters["commitMs"] = double(committed) * 1e-6 / double(std::max<int64_t>(1, state.iterations()));
}
// A column header of the 40 × 40 sail chart tapped: the chart painted and committed (one
// workspace change), every cell's texts and colours read again, the window drawn and read back.
BENCHMARK(BM_PerfSailsColumnTap)->UseManualTime()->Unit(benchmark::kMillisecond);

/** 3,000 suspect groups (a day and reason each) and 1,600 proposals over a 40 × 40 grid. */
struct LearningRows
{
    std::vector<PolarSuspectGroup> groups;
    std::vector<PolarProposal> proposals;
    std::vector<double> tws;
    std::vector<double> twa;

    LearningRows()
    {
        for (int i = 0; i < 1'000; ++i) {
            for (const PerfSuspectReason reason : PerfSuspectReasons::all()) {
                PolarSuspectGroup group;
                group.day = PerfMath::utcDay(1.7e12 + double(i) * 86'400'000.0);
                group.reason = reason;
                group.count = 3 + i % 40;
                groups.push_back(group);
            }
        }
        for (int i = 0; i < 40; ++i) {
            tws.push_back(4 + i);
            twa.push_back(30 + 3.75 * i);
        }
        for (int w = 0; w < 40; ++w) {
            for (int a = 0; a < 40; ++a) {
                PolarProposal p;
                p.wi = w;
                p.ai = a;
                p.current = 6 + 0.01 * a;
                p.proposed = p.current * 1.04;
                p.observed = p.proposed + 0.02;
                p.count = 2 + (w + a) % 9;
                p.days = {QStringLiteral("2026-06-01"), QStringLiteral("2026-06-08")};
                p.ready = (w + a) % 3 == 0;
                p.weather = a % 2 == 0;
                proposals.push_back(p);
            }
        }
    }
};

/** Every text of the first `rows` rows (all of them for -1), as a list view asks for them. */
void readRows(const QAbstractListModel &model, int rows = -1)
{
    const QList<int> roles = model.roleNames().keys();
    const int count = rows < 0 ? model.rowCount() : std::min(rows, model.rowCount());
    for (int row = 0; row < count; ++row) {
        for (const int role : roles)
            benchmark::DoNotOptimize(model.data(model.index(row), role));
    }
}

void BM_PerfLearningRows(benchmark::State &state)
{
    const LearningRows rows;
    const int read = int(state.range(0));
    for (auto _ : state) {
        PerfSuspectGroupsModel groups;
        PerfProposalsModel proposals;
        groups.setGroups(rows.groups);
        proposals.setProposals(rows.proposals, rows.tws, rows.twa);
        readRows(groups, read);
        readRows(proposals, read);
    }
}
// The learning panel's rows for 3,000 suspect groups and 1,600 proposals: made, with the texts
// of a screenful of each list (30 rows, what the views ask for), then of every row (-1).
BENCHMARK(BM_PerfLearningRows)->Arg(30)->Arg(-1)->Unit(benchmark::kMillisecond);

void BM_PerfLearningDecisionRow(benchmark::State &state)
{
    LearningRows rows;
    PerfSuspectGroupsModel groups;
    groups.setGroups(rows.groups);
    int changed = 0;
    QObject::connect(&groups, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
    bool keep = false;
    for (auto _ : state) {
        keep = !keep;
        rows.groups[1'500].action = keep ? std::optional<QString>(QStringLiteral("keep")) : std::nullopt;
        groups.setGroups(rows.groups);
    }
    state.counters["rowsToldPerDecision"] = double(changed) / double(state.iterations());
}
// One group's decision toggled among 3,000: the groups come back and only its row is told.
BENCHMARK(BM_PerfLearningDecisionRow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QApplication>(argc, argv);
}
