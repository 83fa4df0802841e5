// The settings window's search: the seventeen sections matched against each text of a word
// typed one letter at a time (the sidebar's work per keystroke), and the whole settings screen
// offscreen at 720 × 560, timed from a keystroke's new query to the next frame drawn. The
// indicators pane's drop: one row moved among the sixty and the rows rebuilt from the store.
// The SIM usage: fourteen stacked days painted at 600 × 110 into an image, and a usage reply of
// 10,000 days decoded.
#include "BenchMain.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/TrackerConfig.h"
#include "Design/PLBarChartItem.h"
#include "Design/ThemeStore.h"
#include "Kpis/UiStateSync.h"
#include "Settings/SettingsPanes.h"
#include "Settings/SettingsScreenModel.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"
#include "Settings/SettingsSection.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/** What the search field holds after each keystroke of "thème mode" and of an accented word. */
const QStringList kSettingsBenchKeystrokes{u"t"_qs,      u"th"_qs,      u"thè"_qs,      u"thèm"_qs,  u"thème"_qs,
                                           u"thème "_qs, u"thème m"_qs, u"thème mo"_qs, u"MÉTÉO"_qs, u"l’identité"_qs};

// One iteration is one keystroke: a single query matched against all the sections. The time shown
// is therefore an average over the ten texts, short and long.
void BM_SettingsSearchKeystroke(benchmark::State &state)
{
    qsizetype next = 0;
    int found = 0;
    for (auto _ : state) {
        const QString &query = kSettingsBenchKeystrokes[next];
        // Wraps round after the last text: (9 + 1) % 10 is 0.
        next = (next + 1) % kSettingsBenchKeystrokes.size();
        for (const SettingsSection section : SettingsSection::allCases())
            found += section.matches(query) ? 1 : 0;
    }
    // Using the sum keeps the compiler from dropping the matches calls as work without a result.
    benchmark::DoNotOptimize(found);
    state.SetLabel("17 sections per keystroke");
}
BENCHMARK(BM_SettingsSearchKeystroke)->Unit(benchmark::kMicrosecond);

// Measures from the change of query to the next frame swapped, with the time taken by hand. The
// window is declared after the screen, so it goes first on return, then the screen, and the engine
// last.
void BM_SettingsSidebarKeystroke(benchmark::State &state)
{
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/PelorinLink/Settings/qml/SettingsScreen.qml")));
    std::unique_ptr<QObject> created(component.create());
    auto *root = qobject_cast<QQuickItem *>(created.get());
    // create() gives null when the QML cannot be loaded, and the component then holds the reason,
    // which becomes the benchmark's error.
    if (!root) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    auto *model = root->property("model").value<QObject *>();
    QQuickWindow window;
    window.resize(720, 560);
    // This sets the visual parent only; created still owns the screen and deletes it.
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(720, 560));
    int frames = 0;
    // With the window as context object, the counter runs on the window's thread even if the
    // signal comes from a render thread, so a plain int is enough.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
    window.show();
    // Half a second of event loop lets the first frames and the start-up work pass, so that they
    // are not taken for the answer to the first keystroke.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    qsizetype next = 0;
    for (auto _ : state) {
        const int before = frames;
        QElapsedTimer timer;
        timer.start();
        // Neighbouring texts differ, also at the wrap from the last to the first, so each
        // iteration really changes the query and gives the screen something to redraw.
        model->setProperty("query", kSettingsBenchKeystrokes[next]);
        next = (next + 1) % kSettingsBenchKeystrokes.size();
        // Events are processed without waiting for more, so no sleep is added to the measured
        // time. The loop gives up after one second if no frame comes.
        while (frames == before && timer.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // UseManualTime takes its time from this call, in seconds: 16,000,000 ns is reported as
        // 0.016 s.
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        if (frames == before) {
            state.SkipWithError("no frame after the keystroke");
            return;
        }
    }
}
BENCHMARK(BM_SettingsSidebarKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

// The preferences store belongs to this benchmark and is given a temporary folder, while theme,
// telemetry and interface state are the shared objects. Each object is declared after those it is
// built on, so it is destroyed before them.
void BM_SettingsIndicatorDrop(benchmark::State &state)
{
    QTemporaryDir folder;
    Clock clock;
    APIClient client(clock);
    PreferencesStore preferences(client, clock, folder.path());
    SettingsPanes panes({preferences, ThemeStore::shared(), TelemetryStore::shared(), UiStateSync::shared(), QString()});
    int rows = 0;
    int step = 0;
    for (auto _ : state) {
        // the first row to the far end, then back: always a real move
        if (step++ % 2 == 0)
            panes.moveIndicator(0, 60);
        else
            panes.moveIndicator(59, 0);
        // Asking for the rows inside the loop makes their rebuilding part of each drop.
        rows += int(panes.indicatorRows().size());
    }
    benchmark::DoNotOptimize(rows);
    // The average over all drops: 180 rows counted in 3 steps gives 60. The lower bound of 1
    // avoids a division by zero if no iteration ran.
    state.SetLabel(QStringLiteral("%1 rows per drop").arg(rows / std::max(1, step)).toStdString());
}
BENCHMARK(BM_SettingsIndicatorDrop)->Unit(benchmark::kMicrosecond);

// Paints the chart item straight into an image, without a window or a scene, so only the painting
// and the clearing of the image are timed.
void BM_SettingsUsageChartPaint(benchmark::State &state)
{
    PLBarChartItem chart;
    chart.setSize({600, 110});
    QStringList labels;
    QVariantList received;
    QVariantList sent;
    // Received rises from 40,000 to 157,000 while sent falls from 350,000 to 207,000, so the split
    // differs from day to day while the stacked height only drops from 390,000 to 364,000.
    for (int d = 0; d < 14; ++d) {
        labels.append(QStringLiteral("12-%1").arg(d + 10));
        received.append(40'000.0 + 9'000.0 * d);
        sent.append(350'000.0 - 11'000.0 * d);
    }
    chart.setProperty("labels", labels);
    chart.setProperty("stacked", true);
    chart.setProperty("valueMarks", false);
    chart.setProperty("yMax", 0);
    chart.setProperty("series", QVariantList{QVariantMap{{QStringLiteral("color"), QColor(0, 122, 255)},
                                                         {QStringLiteral("values"), received}},
                                             QVariantMap{{QStringLiteral("color"), QColor(255, 149, 0)},
                                                         {QStringLiteral("values"), sent}}});
    // The image has the same size as the chart, and premultiplied ARGB is a format that Qt's
    // raster painter handles fast.
    QImage image(600, 110, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Cleared each time, so that no frame blends with the one before. The painter ends with
        // the loop body, before the next fill touches the image.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        chart.paint(&painter);
    }
    benchmark::DoNotOptimize(image.constBits());
    state.SetLabel("14 stacked days, 600 x 110");
}
BENCHMARK(BM_SettingsUsageChartPaint)->Unit(benchmark::kMicrosecond);

// The reply is put together once before the loop, so only the decoding is timed.
void BM_SettingsUsageDecode(benchmark::State &state)
{
    const QByteArray period = R"({"txBytes":371234,"rxBytes":85012,"totalBytes":456246,"otaBytes":0})";
    QByteArray reply = R"({"today":)" + period + R"(,"last7Days":)" + period + R"(,"currentMonth":)" + period
                       + R"(,"daily":[)";
    for (int d = 0; d < 10'000; ++d) {
        if (d > 0)
            reply += ',';
        // Each total is the sum of its two parts: for d = 5, 180,005 + 40,005 = 220,010. The
        // number of digits never changes, so all the days have the same length.
        reply += R"({"txBytes":)" + QByteArray::number(180'000 + d) + R"(,"rxBytes":)" + QByteArray::number(40'000 + d)
                 + R"(,"totalBytes":)" + QByteArray::number(220'000 + 2 * d) + R"(,"day":"2026-12-29"})";
    }
    reply += "]}";
    size_t days = 0;
    for (auto _ : state)
        days += JSONDecode::record<CellularUsage>(reply).daily.size();
    benchmark::DoNotOptimize(days);
    // The reply is 740,250 bytes long, so the label reads 740 kB.
    state.SetLabel(QStringLiteral("10,000 days, %1 kB").arg(reply.size() / 1000).toStdString());
}
BENCHMARK(BM_SettingsUsageDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Comes before the application object is made, since Qt chooses its platform plugin at that
    // moment.
    BenchMain::useOffscreen();
    // Held in a local so that it lives until the benchmarks have run.
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    // QApplication, as in the program: the application object selects the program's style.
    return BenchMain::run<QApplication>(argc, argv);
}
