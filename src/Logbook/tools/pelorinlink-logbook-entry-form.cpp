// Shows the journal entry form for three categories (new entries and corrections) beside an
// entry summary, in one theme ("light", "dark" or "nightRed" as the first argument), to look at
// the sheets. Confirming shows a refusal, so that the validation line can be seen too.
#include "Design/ThemeStore.h"
#include "Logbook/LogbookEntryFormModel.h"
#include "Logbook/LogbookEntrySummary.h"

#include "Core/Clock.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char kEntryFormScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Logbook
Rectangle {
    id: scene
    required property var forms
    required property var summary
    color: Theme.palette.canvas
    Row {
        x: 10; y: 10
        spacing: 10
        Repeater {
            model: scene.forms
            LogbookEntryForm {
                required property var modelData
                form: modelData
                implicitWidth: 420
                implicitHeight: 960
            }
        }
        Rectangle {
            width: 290; height: 400
            radius: 8
            color: Theme.palette.panel
            border.color: Theme.palette.line
            LogbookEntrySummaryView { x: 12; y: 12; width: 266; summary: scene.summary }
        }
    }
}
)";

LogbookEntryFormInput entryFormToolInput(LogbookCategory category, qint64 now, const LogbookDetails &corrected)
{
    LogbookEntryFormInput input;
    input.category = category;
    input.context = {now - 300'000, 47.7341, -3.3617,
                     {{QStringLiteral("sogKn"), JSONValue(6.4)}, {QStringLiteral("cogDeg"), JSONValue(231)},
                      {QStringLiteral("twsKn"), JSONValue(17.5)}, {QStringLiteral("twdDeg"), JSONValue(250)}},
                     LogbookEntryOrigin::manual};
    input.allowTimeEdit = true;
    if (!corrected.empty()) {
        LogbookEntry entry;
        entry.id = QStringLiteral("e-1");
        entry.category = category;
        entry.action = LogbookCatalog::meta(category).actions.back().key;
        entry.occurredAt = now - 5'400'000;
        entry.lat = 47.71;
        entry.lng = -3.40;
        entry.note = QStringLiteral("<b>Grain</b> passé, ris largué après 20 min.");
        entry.details = corrected;
        entry.revision = 2;
        input.editing = entry;
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString theme = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("light");
    ThemeStore::shared().setPreference(ThemeStore::preferenceFromRaw(theme).value_or(ThemeStore::Preference::Light));

    const qint64 now = Clock::shared().epochMs();
    const auto refuse = [](LogbookEntryDraft) -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("Serveur injoignable : l’entrée reste en attente.");
    };
    std::vector<std::unique_ptr<LogbookEntryFormModel>> forms;
    forms.push_back(std::make_unique<LogbookEntryFormModel>(entryFormToolInput(LogbookCategory::course, now, {}), refuse));
    forms.push_back(std::make_unique<LogbookEntryFormModel>(
        entryFormToolInput(LogbookCategory::weather, now,
                           {{QStringLiteral("source"), JSONValue(QStringLiteral("Navtex"))},
                            {QStringLiteral("beaufort"), JSONValue(6)},
                            {QStringLiteral("seaState"), JSONValue(QStringLiteral("4 · agitée"))},
                            {QStringLiteral("baro"), JSONValue(1008.5)}}),
        refuse));
    forms.push_back(std::make_unique<LogbookEntryFormModel>(entryFormToolInput(LogbookCategory::mooring, now, {}), refuse));
    QVariantList formList;
    for (const auto &form : forms)
        formList.append(QVariant::fromValue(form.get()));

    LogbookEntry shown = *entryFormToolInput(LogbookCategory::sails, now, {{QStringLiteral("sails"), JSONValue(QStringLiteral("GV 2 ris + trinquette"))},
                                                                          {QStringLiteral("sogKn"), JSONValue(6.4)},
                                                                          {QStringLiteral("cogDeg"), JSONValue(231)},
                                                                          {QStringLiteral("crew"), JSONValue(QStringLiteral("Ana, Yann"))}})
                              .editing;
    shown.action = QStringLiteral("reef");
    shown.revision = 3;
    shown.pending = true;

    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml);
    component.setData(kEntryFormScene, QUrl(QStringLiteral("qrc:/EntryFormTool.qml")));
    QQuickWindow window;
    window.resize(1600, 1000);
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("forms"), formList}, {QStringLiteral("summary"), LogbookEntrySummary::describe(shown)}}));
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(1600, 1000));
    window.setTitle(QStringLiteral("Journal de bord — formulaire d’entrée"));
    window.show();
    return app.exec();
}
