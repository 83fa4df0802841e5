// The journal entry form of the category with the most fields (the weather bulletin: six),
// offscreen at its opening size: each iteration makes the form's model, prepares it from a
// correction and creates the sheet, then (second row) lays it out and renders it once. A frame
// is 16 ms.
#include "Logbook/LogbookEntryFormModel.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

LogbookEntryFormInput entryFormBenchInput()
{
    LogbookEntryFormInput input;
    input.category = LogbookCategory::weather;
    input.context = {1'766'000'000'000, 47.5, -3.1, {{QStringLiteral("cogDeg"), JSONValue(231)}}, LogbookEntryOrigin::replay};
    input.allowTimeEdit = true;
    LogbookEntry entry;
    entry.id = QStringLiteral("e1");
    entry.category = LogbookCategory::weather;
    entry.action = QStringLiteral("bulletin");
    entry.occurredAt = 1'765'990'000'000;
    entry.note = QStringLiteral("Avis de grand frais, rafales 35 nœuds en soirée.");
    entry.details = {{QStringLiteral("source"), JSONValue(QStringLiteral("Navtex"))},
                     {QStringLiteral("beaufort"), JSONValue(7)},
                     {QStringLiteral("windDir"), JSONValue(QStringLiteral("SO"))},
                     {QStringLiteral("seaState"), JSONValue(QStringLiteral("5 · forte"))},
                     {QStringLiteral("baro"), JSONValue(1003.5)},
                     {QStringLiteral("visibility"), JSONValue(QStringLiteral("Moyenne"))},
                     {QStringLiteral("sogKn"), JSONValue(6.4)}};
    entry.revision = 2;
    input.editing = entry;
    return input;
}

void BM_EntryFormPrepareAndLayout(benchmark::State &state)
{
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/PelorinLink/Logbook/qml/LogbookEntryForm.qml")));
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(460, 640);
    window.show();
    const LogbookEntryFormInput input = entryFormBenchInput();
    for (auto _ : state) {
        auto form = std::make_unique<LogbookEntryFormModel>(input, LogbookEntryFormModel::SubmitHandler{});
        std::unique_ptr<QObject> sheet(component.createWithInitialProperties({{QStringLiteral("form"), QVariant::fromValue(form.get())}}));
        auto *item = qobject_cast<QQuickItem *>(sheet.get());
        item->setParentItem(window.contentItem());
        if (state.range(0) == 1)
            window.grabWindow(); // polish, lay out, render and read back one frame
        benchmark::DoNotOptimize(item->height());
        sheet.reset();
    }
}
// 0: the model, its preparation and the sheet's creation with its bindings; 1: the same and the
// first frame, read back into an image (the read-back is not part of a shown frame).
BENCHMARK(BM_EntryFormPrepareAndLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "fr_FR.UTF-8");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // QApplication, as in the program: the application object selects the program's style.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
