// Shows the trace map of an account's latest outing in a window of its own: the track and the
// entries of its journal on the "logbook" map, as the outing page shows them. A tool for looking
// at the map on the stand-in server:
//   pelorinlink-logbook-trace-map --server http://127.0.0.1:PORT --email E --password-file F
//       [--theme light|dark|nightRed] [--write-entries] [--click] [--screenshot FILE]
// --write-entries first writes three journal entries along the track (a reef, a man overboard,
// a note without a position); --click then clicks the first entry's marker in the window, as a
// hand would, so that its summary opens; --screenshot saves the window and ends.
#include "Core/AccountToolOptions.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/NetworkMonitor.h"
#include "Design/ThemeStore.h"
#include "Logbook/tools/LogbookToolOuting.h"
#include "Logbook/LogbookAPI.h"
#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookStore.h"
#include "Logbook/LogbookTraceMapModel.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>
#include <QtWebEngineQuick/QtWebEngineQuick>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

namespace {

const char kTraceMapScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Logbook
Rectangle {
    id: scene
    required property LogbookHistoryModel history
    required property QtObject journal
    required property string heading
    property alias map: map
    color: Theme.palette.canvas
    Text {
        id: title
        x: 16; y: 12
        text: scene.heading
        font: Theme.display(18, Font.DemiBold)
        color: Theme.palette.ink
    }
    Rectangle {
        x: 16; y: title.y + title.height + 10
        width: scene.width - 32; height: scene.height - y - 16
        radius: 12
        color: Theme.palette.panel
        border.color: Theme.palette.line
        clip: true
        LogbookTraceMap {
            id: map
            anchors.fill: parent
            anchors.margins: 1
            history: scene.history
            journal: scene.journal
        }
    }
}
)";

struct TraceMapTool
{
    APIClient client;
    NetworkMonitor network;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<LogbookStore> store;
    std::unique_ptr<LogbookOutbox> outbox;
    std::unique_ptr<LogbookHistoryModel> history;
    std::unique_ptr<LogbookJournalModel> journal;
    QQmlEngine qml;
    std::unique_ptr<QQuickWindow> window;
};

/** Three entries along the track: a reef a third of the way, a man overboard at two thirds, a note without a position. */
QCoro::Task<> writeEntries(APIClient &client, QString vessel, LogbookOuting outing, std::vector<LogbookTracePoint> trace)
{
    if (trace.size() < 3)
        co_return;
    struct Written
    {
        LogbookCategory category;
        const char *action;
        std::optional<LogbookTracePoint> at;
        double along;
        const char *note;
    };
    const std::vector<Written> entries{
        {LogbookCategory::sails, "reef", trace[trace.size() / 3], 1.0 / 3, "Un ris dans la grand-voile, 18 nœuds établis."},
        {LogbookCategory::safety, "mob", trace[2 * trace.size() / 3], 2.0 / 3, "Exercice d’homme à la mer."},
        {LogbookCategory::observation, "note", std::nullopt, 0.5, "Dauphins par le travers."}};
    for (const Written &written : entries) {
        LogbookCreateBody body;
        body.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        body.draft.category = written.category;
        body.draft.action = QString::fromUtf8(written.action);
        body.draft.occurredAt = outing.startTs + qint64(double(outing.endTs - outing.startTs) * written.along);
        if (written.at) {
            body.draft.lat = written.at->lat;
            body.draft.lng = written.at->lng;
        }
        body.draft.note = QString::fromUtf8(written.note);
        QCoro::Task<LogbookEntry> posting = LogbookAPI::postEntry(client, vessel, body);
        (void)co_await std::move(posting);
    }
}

/** Clicks the first located entry's marker where the page places it. */
QCoro::Task<> clickFirstMarker(TraceMapTool &tool, LogbookTraceMapModel &model, QQuickItem &map)
{
    for (const LogbookEntry &entry : model.entries()) {
        if (!entry.lat || !entry.lng || entry.deletedAt)
            continue;
        QCoro::Task<JSONValue> projecting = model.engine()->call(
            QStringLiteral("project"), JSONValue::object({{"points", JSONValue::array({JSONValue::array({*entry.lat, *entry.lng})})}}));
        const JSONValue projected = co_await std::move(projecting);
        const JSONValue &point = (*projected.asArray())[0];
        const QPointF inMap(*(*point.asArray())[0].asDouble(), *(*point.asArray())[1].asDouble());
        QTest::mouseClick(tool.window.get(), Qt::LeftButton, {}, map.mapToScene(inMap).toPoint());
        std::printf("clicked the marker of %s at %.0f, %.0f\n", qPrintable(entry.actionLabel()), inMap.x(), inMap.y());
        co_return;
    }
    std::printf("no located entry to click\n");
}

QCoro::Task<> showOuting(TraceMapTool &tool, QString email, QString password, QString folder, bool write, bool click,
                         QString screenshot)
{
    QCoro::Task<LogbookToolOuting> opening = openLatestOuting(tool, email, password, folder);
    const LogbookToolOuting opened = co_await std::move(opening);
    const PLUser &user = opened.user;
    const QString &vessel = opened.vessel;
    const LogbookOuting &outing = opened.outing;
    co_await tool.history->loadTrace();
    std::printf("history: %d points\n", tool.history->pointCount());
    if (write) {
        QCoro::Task<> writing = writeEntries(tool.client, vessel, outing, tool.history->trace());
        co_await std::move(writing);
    }
    makeOutingJournal(tool, outing, folder);
    co_await tool.journal->attach(vessel, QStringLiteral("auto"), 6);
    std::printf("journal: %zu entries\n", tool.journal->entries().size());

    tool.qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&tool.qml);
    component.setData(kTraceMapScene, QUrl(QStringLiteral("qrc:/LogbookTraceMapTool.qml")));
    const QString heading = QStringLiteral("Sortie du ") + outing.day + QStringLiteral(" · ") + user.vessels.front().name;
    auto *root = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("history"), QVariant::fromValue(tool.history.get())},
         {QStringLiteral("journal"), QVariant::fromValue(static_cast<QObject *>(tool.journal.get()))},
         {QStringLiteral("heading"), heading}}));
    if (!root)
        throw std::runtime_error(component.errorString().toStdString());
    tool.window = std::make_unique<QQuickWindow>();
    tool.window->resize(900, 640);
    root->setParentItem(tool.window->contentItem());
    root->setSize(QSizeF(900, 640));
    tool.window->setTitle(QStringLiteral("Carte de la sortie"));
    tool.window->show();

    auto *map = root->property("map").value<QQuickItem *>();
    auto *model = map->property("model").value<LogbookTraceMapModel *>();
    std::printf("outing %s: %zu track points, %zu entries, overlay key %s\n", qPrintable(outing.day), model->trace().size(),
                model->entries().size(), qPrintable(model->overlayKey().left(60)));
    QCoro::Task<> ready = model->engine()->ready();
    co_await std::move(ready);
    // the page frames the track and paints its marks in a moment
    co_await Clock::shared().sleep(std::chrono::milliseconds(2500));
    if (click) {
        QCoro::Task<> clicking = clickFirstMarker(tool, *model, *map);
        co_await std::move(clicking);
        co_await Clock::shared().sleep(std::chrono::milliseconds(800));
        std::printf("popover: %s\n", model->hasSelection() ? qPrintable(model->selectedSummary()[QStringLiteral("actionLabel")].toString())
                                                           : "closed");
    }
    if (!screenshot.isEmpty()) {
        const bool saved = tool.window->grabWindow().save(screenshot);
        std::printf("screenshot %s: %s\n", qPrintable(screenshot), saved ? "saved" : "failed");
        QCoreApplication::exit(saved ? 0 : 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    AccountToolOptions::add(parser);
    parser.addOption({QStringLiteral("theme"), QStringLiteral("light, dark or nightRed."), QStringLiteral("theme"),
                      QStringLiteral("light")});
    parser.addOption({QStringLiteral("write-entries"), QStringLiteral("Write three journal entries along the track first.")});
    parser.addOption({QStringLiteral("click"), QStringLiteral("Click the first entry's marker.")});
    parser.addOption({QStringLiteral("screenshot"), QStringLiteral("Save the window there and end."), QStringLiteral("file")});
    parser.process(app);
    const std::optional<QString> read = AccountToolOptions::password(parser, "pelorinlink-logbook-trace-map");
    if (!read)
        return 2;
    const QString password = *read;
    if (const auto preference = ThemeStore::preferenceFromRaw(parser.value(QStringLiteral("theme"))))
        ThemeStore::shared().setPreference(*preference);
    QTemporaryDir folder;
    TraceMapTool tool;
    Async::spawn(showOuting(tool, parser.value(QStringLiteral("email")), password, folder.path(),
                            parser.isSet(QStringLiteral("write-entries")), parser.isSet(QStringLiteral("click")),
                            parser.value(QStringLiteral("screenshot"))),
                 [](std::exception_ptr error) { AccountToolOptions::fail("pelorinlink-logbook-trace-map", error); });
    return app.exec();
}
