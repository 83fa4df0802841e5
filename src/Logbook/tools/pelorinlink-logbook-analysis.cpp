// Shows the analysis of one outing of an account's logbook in a window of its own: the trace
// canvas, the three charts and the wind radar, loaded from the account server as the outing
// page loads them. A tool for looking at the views on the stand-in server:
//   pelorinlink-logbook-analysis --server http://127.0.0.1:PORT --email E --password-file F
//       [--theme light|dark|nightRed] [--screenshot FILE] [--export FILE] [--journal FOLDER]
// With --screenshot the window is saved once the history is shown, and the tool ends. With
// --export the outing's export sheet opens beside it and exports the journal, its map drawn
// from the server's own basemap tiles; the PDF is copied to FILE, and with --screenshot the
// sheet is saved once the export ended. With --journal the outing's journal section opens in
// its own window and is walked through as a crew member would: two entries written, one
// corrected, one deleted with a reason and its archive opened, then the PDF exported from the
// section's sheet; pictures of each step and the PDF go into FOLDER.
#include "Core/AccountToolOptions.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Design/ThemeStore.h"
#include "Logbook/tools/LogbookToolOuting.h"
#include "Logbook/LogbookAPI.h"
#include "Core/NetworkMonitor.h"
#include "Logbook/LogbookExportSheetModel.h"
#include "Logbook/LogbookEntryFormModel.h"
#include "Logbook/LogbookEntryListModel.h"
#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookJournalSectionModel.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookStore.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const char kAnalysisScene[] = R"(
import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Logbook
Rectangle {
    id: scene
    required property LogbookHistoryModel history
    required property string heading
    color: Theme.palette.canvas
    Flickable {
        anchors.fill: parent
        contentHeight: columns.implicitHeight + 32
        RowLayout {
            id: columns
            x: 16; y: 16
            width: scene.width - 32
            spacing: 16
            ColumnLayout {
                Layout.preferredWidth: 520
                Layout.alignment: Qt.AlignTop
                spacing: 16
                Text {
                    text: scene.heading
                    font: Theme.display(20, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Text {
                    text: scene.history.loading ? "Chargement…" : scene.history.error
                    visible: text.length > 0
                    font: Theme.ui(13, Font.Normal)
                    color: Theme.palette.danger
                }
                LogbookTraceView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 340
                    history: scene.history
                }
                LogbookRadarCard {
                    Layout.fillWidth: true
                    history: scene.history
                }
            }
            LogbookChartsCard {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                history: scene.history
            }
        }
    }
}
)";

struct AnalysisTool
{
    APIClient client;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<LogbookStore> store;
    std::unique_ptr<LogbookHistoryModel> history;
    NetworkMonitor network;
    std::unique_ptr<LogbookOutbox> outbox;
    std::unique_ptr<LogbookJournalModel> journal;
    std::unique_ptr<LogbookExportSheetModel> sheet;
    std::unique_ptr<LogbookJournalSectionModel> section;
    QQmlEngine qml;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickWindow> sheetWindow;
};

/** The outbox and the outing's journal model, exporting with the server's own basemap tiles into `folder`. */
void makeJournal(AnalysisTool &tool, const LogbookOuting &outing, const QString &folder)
{
    makeOutingJournal(tool, outing, folder);
    LogbookJournalModel::ExportServices exporting;
    exporting.map = LogbookMapImage::Services{&tool.client, folder + QStringLiteral("/logbook-tiles"),
                                              {AppConfig::baseURL(), QStringLiteral("© Natural Earth · OSM")}};
    exporting.folder = folder + QStringLiteral("/logbook-pdf");
    tool.journal->setExportServices(exporting);
}

/** Opens the outing's export sheet, exports its journal and copies the PDF to `target`. */
QCoro::Task<> exportOuting(AnalysisTool &tool, LogbookOuting outing, QString vessel, QString folder, QString target,
                           QString screenshot)
{
    makeJournal(tool, outing, folder);
    co_await tool.journal->attach(vessel, QStringLiteral("auto"), 1);
    tool.sheet = std::make_unique<LogbookExportSheetModel>(*tool.journal, tool.history->trace());
    QQmlComponent component(&tool.qml, QUrl(QStringLiteral("qrc:/PelorinLink/Logbook/qml/LogbookExportSheet.qml")));
    auto *root = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(tool.sheet.get())}}));
    if (!root)
        throw std::runtime_error(component.errorString().toStdString());
    tool.sheetWindow = std::make_unique<QQuickWindow>();
    tool.sheetWindow->resize(600, 940);
    root->setParentItem(tool.sheetWindow->contentItem());
    root->setSize(QSizeF(600, 940));
    tool.sheetWindow->setTitle(tool.sheet->title());
    tool.sheetWindow->show();
    QObject::connect(tool.sheet.get(), &LogbookExportSheetModel::stateChanged, tool.sheetWindow.get(), [&tool, target, screenshot] {
        if (tool.sheet->busy())
            return;
        const QString written = tool.sheet->resultPath();
        const bool copied = !written.isEmpty() && (!QFile::exists(target) || QFile::remove(target)) && QFile::copy(written, target);
        std::printf("export: %s%s\n", qPrintable(tool.sheet->status().isEmpty() ? tool.sheet->errorText() : tool.sheet->status()),
                    copied ? qPrintable(QStringLiteral(" → ") + target) : "");
        if (!screenshot.isEmpty()) {
            QTimer::singleShot(500, tool.sheetWindow.get(), [&tool, screenshot, copied] {
                const bool saved = tool.sheetWindow->grabWindow().save(screenshot);
                std::printf("screenshot %s: %s\n", qPrintable(screenshot), saved ? "saved" : "failed");
                QCoreApplication::exit(saved && copied ? 0 : 1);
            });
        }
    });
    tool.sheet->generate();
}

/** Polls until `done` holds, at most `limitMs`; false on time-out. */
QCoro::Task<bool> waitFor(std::function<bool()> done, int limitMs = 30'000)
{
    for (int waited = 0; !done(); waited += 50) {
        if (waited > limitMs)
            co_return false;
        co_await Clock::shared().sleep(std::chrono::milliseconds(50));
    }
    co_return true;
}

/** The last list row of a live entry whose note is `note`, or of the entry `id`; -1 when none. */
int journalRow(LogbookEntryListModel &list, const QString &note, const QString &id = {})
{
    int found = -1;
    for (int i = 0; i < list.count(); ++i) {
        const QModelIndex at = list.index(i);
        if (list.data(at, LogbookEntryListModel::KindRole).toString() != u"entry")
            continue;
        if (!id.isEmpty() ? list.data(at, LogbookEntryListModel::EntryIdRole).toString() == id
                          : list.data(at, LogbookEntryListModel::NoteRole).toString() == note
                                && !list.data(at, LogbookEntryListModel::DeletedRole).toBool())
            found = i;
    }
    return found;
}

QCoro::Task<> saveWindow(QQuickWindow &window, QString file)
{
    co_await Clock::shared().sleep(std::chrono::milliseconds(400));
    const bool saved = window.grabWindow().save(file);
    std::printf("screenshot %s: %s\n", qPrintable(file), saved ? "saved" : "failed");
}

/** Writes an entry of `category` with `note` through the section's picker and form. */
QCoro::Task<bool> writeEntry(AnalysisTool &tool, QString category, QString note)
{
    tool.section->togglePicker();
    tool.section->compose(category);
    LogbookEntryFormModel *form = tool.section->form();
    if (!form)
        co_return false;
    co_await Clock::shared().sleep(std::chrono::milliseconds(300));
    form->setNote(note);
    form->submit();
    co_return co_await waitFor([&tool] { return !tool.section->form(); });
}

/** Opens the outing's journal section and walks through it: write, correct, delete, archive, export. */
QCoro::Task<> walkJournal(AnalysisTool &tool, LogbookOuting outing, QString vessel, QString folder, QString out,
                          QString theme)
{
    makeJournal(tool, outing, folder);
    tool.section = std::make_unique<LogbookJournalSectionModel>(*tool.journal, tool.history->points(), *tool.outbox);
    co_await tool.journal->attach(vessel, QStringLiteral("auto"), 1);

    QQmlComponent component(&tool.qml, QUrl(QStringLiteral("qrc:/PelorinLink/Logbook/qml/LogbookJournalSectionView.qml")));
    auto *root = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{QStringLiteral("section"), QVariant::fromValue(tool.section.get())}}));
    if (!root)
        throw std::runtime_error(component.errorString().toStdString());
    tool.sheetWindow = std::make_unique<QQuickWindow>();
    tool.sheetWindow->resize(960, 1000);
    root->setParentItem(tool.sheetWindow->contentItem());
    root->setSize(QSizeF(960, 1000));
    tool.sheetWindow->setTitle(QStringLiteral("Livre de bord · ") + tool.journal->title());
    tool.sheetWindow->show();
    const auto picture = [&](const QString &step) {
        return saveWindow(*tool.sheetWindow, out + QStringLiteral("/journal-") + step + u'-' + theme + QStringLiteral(".png"));
    };
    co_await picture(QStringLiteral("1-loaded"));

    LogbookEntryListModel &list = *tool.section->list();
    const bool wrote = co_await writeEntry(tool, QStringLiteral("weather"), QStringLiteral("Grain au large de Groix, vent 25 nœuds."))
                       && co_await writeEntry(tool, QStringLiteral("observation"), QStringLiteral("Dauphins à l’étrave."));
    std::printf("entries written: %s\n", wrote ? "yes" : "no");

    // The second entry corrected.
    const int dolphins = journalRow(list, QStringLiteral("Dauphins à l’étrave."));
    if (dolphins >= 0) {
        list.correct(list.data(list.index(dolphins), LogbookEntryListModel::EntryIdRole).toString());
        if (LogbookEntryFormModel *form = tool.section->form()) {
            co_await picture(QStringLiteral("2-correcting"));
            form->setNote(QStringLiteral("Une dizaine de dauphins à l’étrave."));
            form->submit();
            (void)co_await waitFor([&tool] { return !tool.section->form(); });
        }
    }
    std::printf("entry corrected: %s\n", journalRow(list, QStringLiteral("Une dizaine de dauphins à l’étrave.")) >= 0 ? "yes" : "no");

    // The first one deleted with a reason.
    const int squall = journalRow(list, QStringLiteral("Grain au large de Groix, vent 25 nœuds."));
    if (squall >= 0) {
        const QString id = list.data(list.index(squall), LogbookEntryListModel::EntryIdRole).toString();
        list.beginDelete(id);
        list.setReason(QStringLiteral("Doublon de l’entrée météo"));
        co_await picture(QStringLiteral("3-deleting"));
        list.confirmDelete();
        (void)co_await waitFor([&list] { return !list.deleting(); });
        // Its archive, unfolded.
        list.toggle(id);
        list.loadHistory(id);
        const int row = journalRow(list, {}, id);
        (void)co_await waitFor([&list, row] {
            return row >= 0 && list.data(list.index(row), LogbookEntryListModel::HistoryShownRole).toBool();
        });
        std::printf("entry deleted: %s, archive: %s\n",
                    row >= 0 && list.data(list.index(row), LogbookEntryListModel::DeletedRole).toBool() ? "yes" : "no",
                    row >= 0 ? qPrintable(list.data(list.index(row), LogbookEntryListModel::HistoryRole).toList().value(0)
                                              .toMap().value(QStringLiteral("heading")).toString())
                             : "none");
    }
    co_await picture(QStringLiteral("4-archive"));

    // The PDF, from the section's own sheet.
    tool.section->openExport();
    if (LogbookExportSheetModel *sheet = tool.section->exportSheet()) {
        sheet->generate();
        (void)co_await waitFor([sheet] { return !sheet->busy(); }, 60'000);
        const QString target = out + QStringLiteral("/livre-de-bord-") + theme + QStringLiteral(".pdf");
        const QString written = sheet->resultPath();
        const bool copied = !written.isEmpty() && (!QFile::exists(target) || QFile::remove(target)) && QFile::copy(written, target);
        std::printf("export: %s%s\n", qPrintable(sheet->status().isEmpty() ? sheet->errorText() : sheet->status()),
                    copied ? qPrintable(QStringLiteral(" → ") + target) : "");
        co_await picture(QStringLiteral("5-export"));
    }
    QCoreApplication::exit(0);
}

QCoro::Task<> showOuting(AnalysisTool &tool, QString email, QString password, QString folder, QString screenshot,
                         QString exportTarget, QString journalFolder, QString theme)
{
    QCoro::Task<LogbookToolOuting> opening = openLatestOuting(tool, email, password, folder);
    const LogbookToolOuting opened = co_await std::move(opening);
    const PLUser &user = opened.user;
    const QString &vessel = opened.vessel;
    const LogbookOuting &outing = opened.outing;

    tool.qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&tool.qml);
    component.setData(kAnalysisScene, QUrl(QStringLiteral("qrc:/LogbookAnalysisTool.qml")));
    const QString heading = QStringLiteral("Sortie du ") + outing.day + QStringLiteral(" · ") + user.vessels.front().name;
    auto *root = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("history"), QVariant::fromValue(tool.history.get())}, {QStringLiteral("heading"), heading}}));
    if (!root)
        throw std::runtime_error(component.errorString().toStdString());
    tool.window = std::make_unique<QQuickWindow>();
    tool.window->resize(1500, 940);
    root->setParentItem(tool.window->contentItem());
    root->setSize(QSizeF(1500, 940));
    tool.window->setTitle(QStringLiteral("Analyse de sortie"));
    tool.window->show();

    co_await tool.history->loadTrace();
    std::printf("outing %s: %d points, %zu chart points%s\n", qPrintable(outing.day), tool.history->pointCount(),
                tool.history->chartData().size(), tool.history->error() ? " (load failed)" : "");
    if (!journalFolder.isEmpty()) {
        QCoro::Task<> walking = walkJournal(tool, outing, vessel, folder, journalFolder, theme);
        co_await std::move(walking);
    } else if (!exportTarget.isEmpty()) {
        QCoro::Task<> exporting = exportOuting(tool, outing, vessel, folder, exportTarget, screenshot);
        co_await std::move(exporting);
    } else if (!screenshot.isEmpty()) {
        // A turn of the event loop for the views to follow the points, then the picture.
        QTimer::singleShot(500, tool.window.get(), [&tool, screenshot] {
            const bool saved = tool.window->grabWindow().save(screenshot);
            std::printf("screenshot %s: %s\n", qPrintable(screenshot), saved ? "saved" : "failed");
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    AccountToolOptions::add(parser);
    parser.addOption({QStringLiteral("theme"), QStringLiteral("light, dark or nightRed."), QStringLiteral("theme"),
                      QStringLiteral("light")});
    parser.addOption({QStringLiteral("screenshot"), QStringLiteral("Save the window there and end."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("export"), QStringLiteral("Export the outing's PDF through its sheet and copy it there."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("journal"),
                      QStringLiteral("Walk through the outing's journal section and save its pictures and PDF there."),
                      QStringLiteral("folder")});
    parser.process(app);
    const std::optional<QString> read = AccountToolOptions::password(parser, "pelorinlink-logbook-analysis");
    if (!read)
        return 2;
    const QString password = *read;
    if (const auto preference = ThemeStore::preferenceFromRaw(parser.value(QStringLiteral("theme"))))
        ThemeStore::shared().setPreference(*preference);
    QTemporaryDir folder;
    AnalysisTool tool;
    Async::spawn(showOuting(tool, parser.value(QStringLiteral("email")), password, folder.path(),
                            parser.value(QStringLiteral("screenshot")), parser.value(QStringLiteral("export")),
                            parser.value(QStringLiteral("journal")), parser.value(QStringLiteral("theme"))),
                 [](std::exception_ptr error) { AccountToolOptions::fail("pelorinlink-logbook-analysis", error); });
    return app.exec();
}
