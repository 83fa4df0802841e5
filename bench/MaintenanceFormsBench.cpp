// The ticket sheet on a ticket of 500 articles, offscreen at its opening size. Opening: each
// iteration makes the form's model and creates the sheet, then renders its first frame (the
// list makes only the rows it shows). Keystroke: one letter typed into the name of the row in
// view, the frame after it rendered; the counter "rowsRedrawn" is how many rows took a new
// value (1 when the keystroke touched its own row alone). A frame is 16 ms.
#include "BenchMain.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintForms.h"
#include "Maintenance/MaintStore.h"

#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

MaintTicket maintFormsBenchTicket()
{
    MaintTicket ticket;
    ticket.id = u"t-bench"_s;
    ticket.title = u"Refit complet avant la saison"_s;
    ticket.description = u"Tout le matériel de l’hiver."_s;
    ticket.dueDate = u"2026-04-30"_s;
    ticket.estimatedHours = 120;
    ticket.estimatedCost = MaintMoney::fromCents(8400 * 100);
    for (int i = 0; i < 500; ++i)
        ticket.requiredItems.push_back({u"item-"_s + QString::number(i), u"Article n° "_s + QString::number(i + 1),
                                        i % 3 == 0, u"https://shop.example/article/"_s + QString::number(i)});
    return ticket;
}

struct MaintFormsBenchScene
{
    MaintFormsBenchScene()
        : offline(folder.filePath(u"offline"_s))
        , store(api, Clock::shared(), offline)
    {
        qml.addImportPath(u"qrc:/"_s);
        component.loadUrl(QUrl(u"qrc:/PelorinLink/Maintenance/qml/MaintTicketForm.qml"_s));
        window.resize(560, 720);
        window.show();
    }
    QTemporaryDir folder;
    APIClient api;
    StorageRoot offline;
    MaintStore store;
    QQmlEngine qml;
    QQmlComponent component{&qml};
    QQuickWindow window;
};

std::unique_ptr<QQuickItem> maintFormsBenchOpen(MaintFormsBenchScene &scene, MaintTicketFormModel &form)
{
    std::unique_ptr<QObject> sheet(
        scene.component.createWithInitialProperties({{u"form"_s, QVariant::fromValue(&form)}}));
    auto *item = qobject_cast<QQuickItem *>(sheet.release());
    item->setParentItem(scene.window.contentItem());
    item->setSize(QSizeF(560, 720));
    return std::unique_ptr<QQuickItem>(item);
}

void BM_TicketFormOpen500(benchmark::State &state)
{
    MaintFormsBenchScene scene;
    if (!scene.component.isReady()) {
        state.SkipWithError(qPrintable(scene.component.errorString()));
        return;
    }
    const MaintTicket ticket = maintFormsBenchTicket();
    for (auto _ : state) {
        MaintTicketFormModel form(scene.store, ticket, QDate(2026, 1, 1));
        std::unique_ptr<QQuickItem> sheet = maintFormsBenchOpen(scene, form);
        scene.window.grabWindow(); // polish, lay out, render and read back the first frame
        benchmark::DoNotOptimize(sheet->height());
        sheet.reset();
    }
}
BENCHMARK(BM_TicketFormOpen500)->Unit(benchmark::kMillisecond);

void BM_TicketFormKeystroke(benchmark::State &state)
{
    MaintFormsBenchScene scene;
    if (!scene.component.isReady()) {
        state.SkipWithError(qPrintable(scene.component.errorString()));
        return;
    }
    MaintTicketFormModel form(scene.store, maintFormsBenchTicket(), QDate(2026, 1, 1));
    std::unique_ptr<QQuickItem> sheet = maintFormsBenchOpen(scene, form);
    auto *list = sheet->findChild<QQuickItem *>(u"ticketFormList"_s);
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 250), Q_ARG(int, 3 /* ListView.Contain */));
    scene.window.grabWindow();

    // The rows made (those in view and the list's cache), and the name each one shows.
    std::vector<QQuickItem *> rows;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName().startsWith(u"materialRow"_s))
            rows.push_back(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(sheet.get());
    QString name = form.items()->items()[250].name;
    int redrawn = 0;
    for (auto _ : state) {
        std::vector<QString> shown;
        shown.reserve(rows.size());
        for (QQuickItem *row : rows)
            shown.push_back(row->property("name").toString());
        name += u'a';
        form.items()->setName(250, name);
        scene.window.grabWindow();
        redrawn = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
            redrawn += rows[i]->property("name").toString() != shown[i] ? 1 : 0;
    }
    state.counters["rowsRedrawn"] = redrawn;
    state.counters["rowsMade"] = double(rows.size());
}
BENCHMARK(BM_TicketFormKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    // QApplication, as in the program: the application object selects the program's style.
    return BenchMain::run<QApplication>(argc, argv);
}
