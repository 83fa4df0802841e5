// The course editor with 200 marks: one handle dragged on the map, from the page's "dragEnd" to the
// whole overlay rebuilt, written and handed to the page's bridge (the goal: under 2 ms). The
// bridge answers at once, as a ready page-less engine does.
#include "BenchMain.h"

#include "Regatta/CourseEditor.h"

#include <QtGui/QGuiApplication>

namespace {

void BM_CourseEditorDrag(benchmark::State &state)
{
    auto engine = std::make_unique<MapEngine>(QStringLiteral("regatta-course"));
    int sent = 0;
    engine->setPageCall([&sent](QString, JSONValue) -> QCoro::Task<JSONValue> {
        ++sent;
        co_return JSONValue(true);
    });
    engine->setReady(true);
    RaceCourse course;
    course.startLine = {{47.80, -3.94}, {47.80, -3.93}};
    course.finishLine = course.startLine;
    course.finishUsesStart = true;
    for (int i = 0; i < 200; ++i)
        course.marks.push_back({std::nullopt, QStringLiteral("Bouée %1").arg(i + 1), 47.7 + i * 0.001, -3.9 - i * 0.001,
                                QStringLiteral("port")});
    CourseEditor editor({47.8, -3.9}, course, std::move(engine));
    editor.setup();
    BenchMain::waitFor([&] { return sent > 0; });
    const QString id = editor.draft().marks[100].localId.toString(QUuid::WithoutBraces).toUpper();
    double lat = 47.75;
    for (auto _ : state) {
        lat += 0.000001; // each drag lands elsewhere: the overlay differs and goes
        editor.handle({QStringLiteral("dragEnd"),
                       JSONValue::object({{"type", "dragEnd"}, {"id", id}, {"lat", lat}, {"lng", -3.95}})});
        QCoreApplication::processEvents();
    }
    state.counters["sent"] = benchmark::Counter(double(sent), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CourseEditorDrag)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QGuiApplication>(argc, argv);
}
