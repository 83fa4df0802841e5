// The maintenance screen offscreen, 1100 × 800. Journal: a log of 5,000 interventions read from
// its cache (no server answers), the tickets section shown, then each iteration switches to the
// journal and renders its first frame (the list makes only the cards in view). Preview: a PDF of
// 2,000 pages; each iteration opens the preview view on it and waits until its first page is
// drawn; the counter "rssGrowthMB" is how much the process grew over the first opening.
#include "BenchMain.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintPreview.h"
#include "Maintenance/MaintScreenModel.h"
#include "Maintenance/MaintStore.h"
#include "Maintenance/MaintTicketsModel.h"
#include "Shared/CacheFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

double maintScreenBenchRssMB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

bool maintScreenBenchSpin(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 20'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

MaintSnapshot maintScreenBenchLog()
{
    MaintSnapshot log;
    for (int i = 0; i < 50; ++i) {
        MaintTicket ticket;
        ticket.id = u"t-"_s + QString::number(i);
        ticket.vesselId = u"v-bench"_s;
        ticket.title = u"Ticket n° "_s + QString::number(i + 1);
        log.tickets.push_back(ticket);
    }
    for (int i = 0; i < 5000; ++i) {
        MaintEvent event;
        event.id = u"e-"_s + QString::number(i);
        event.vesselId = u"v-bench"_s;
        event.ticketId = u"t-"_s + QString::number(i % 60); // some name no ticket
        event.title = u"Intervention n° "_s + QString::number(i + 1);
        event.category = MaintCategory(i % 10);
        event.performedAt = 1'767'225'600'000.0 - double(i) * 86'400'000.0;
        event.engineHours = i % 2 ? std::optional<double>(1000 + i * 0.5) : std::nullopt;
        event.laborHours = 1.25;
        event.cost = MaintMoney::fromCents(12050 + qint64(i) * 100);
        event.notes = i % 3 ? u"Notes de l’intervention, sur deux lignes au plus."_s : QString();
        log.events.push_back(event);
    }
    return log;
}

struct MaintScreenBenchScene
{
    MaintScreenBenchScene()
        : offline(folder.filePath(u"offline"_s))
        , store(api, Clock::shared(), offline)
    {
        qml.addImportPath(u"qrc:/"_s);
        window.resize(1100, 800);
        window.show();
    }
    QQuickItem *open(const QUrl &file, const QVariantMap &properties)
    {
        QQmlComponent component(&qml, file);
        root.reset(component.createWithInitialProperties(properties));
        auto *item = qobject_cast<QQuickItem *>(root.get());
        if (item) {
            item->setParentItem(window.contentItem());
            item->setSize(QSizeF(1100, 800));
        }
        return item;
    }
    QTemporaryDir folder;
    APIClient api;
    StorageRoot offline;
    MaintStore store;
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
};

/**
 * The screen over the log's cache (nothing answers), opened on `from` and then switched to `to`
 * at each iteration, rendering the first frame; `from` is shown again outside the timing.
 */
void maintScreenBenchSwitch(benchmark::State &state, const MaintSnapshot &log, const QString &from, const QString &to)
{
    AppConfig::setBaseURL(u"http://127.0.0.1:9"_s);
    MaintScreenBenchScene scene;
    CacheFile::write(scene.store.cachePath(u"v-bench"_s), MaintStore::encodeCache(log));
    MaintScreenModel screen(MaintScreenModel::Services{
        scene.store, NetworkMonitor::shared(), Clock::shared(), [] { return true; },
        [](QString, QString) -> QCoro::Task<QString> { co_return QString(); }, [](const QUrl &) { return false; },
        [] { return AppConfig::baseURL(); }});
    screen.setTab(from);
    QQuickItem *root = scene.open(QUrl(u"qrc:/PelorinLink/Maintenance/qml/MaintenanceScreen.qml"_s),
                                  {{u"screen"_s, QVariant::fromValue(&screen)}});
    if (!root) {
        state.SkipWithError("the screen does not load");
        return;
    }
    screen.setVesselId(u"v-bench"_s);
    if (!maintScreenBenchSpin([&] { return scene.store.hasSnapshot() && !scene.store.isLoading(); })) {
        state.SkipWithError("the log does not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        screen.setTab(from);
        scene.window.grabWindow();
        state.ResumeTiming();
        screen.setTab(to);
        scene.window.grabWindow(); // polish, lay out, render and read back the first frame
    }
    state.counters["interventions"] = double(scene.store.data().events.size());
    state.counters["tickets"] = double(scene.store.data().tickets.size());
    scene.root.reset(); // the view goes before the state it binds
}

void BM_JournalTabSwitch5000(benchmark::State &state)
{
    maintScreenBenchSwitch(state, maintScreenBenchLog(), u"tickets"_s, u"logbook"_s);
}
BENCHMARK(BM_JournalTabSwitch5000)->Unit(benchmark::kMillisecond);

MaintSnapshot maintScreenBenchTickets()
{
    MaintSnapshot log;
    for (int i = 0; i < 5000; ++i) {
        MaintTicket ticket;
        ticket.id = u"t-"_s + QString::number(i);
        ticket.vesselId = u"v-bench"_s;
        ticket.title = (i % 2 ? u"Étai n° "_s : u"Vidange n° "_s) + QString::number(i + 1);
        ticket.description = u"Contrôler, nettoyer et remplacer si besoin."_s;
        ticket.category = MaintCategory(i % 10);
        ticket.priority = MaintPriority(i % 4);
        ticket.status = MaintStatus(i % 3);
        ticket.dueDate = i % 4 ? std::optional<QString>(u"2026-0"_s + QString::number(1 + i % 9) + u"-15"_s) : std::nullopt;
        ticket.estimatedHours = double(i % 7);
        ticket.estimatedCost = MaintMoney::fromCents(qint64(i % 13) * 5000);
        log.tickets.push_back(ticket);
    }
    return log;
}

// A keystroke in the search of 5,000 tickets, sorted by title: the model filters and sorts again.
void BM_TicketsKeystroke5000(benchmark::State &state)
{
    AppConfig::setBaseURL(u"http://127.0.0.1:9"_s);
    MaintScreenBenchScene scene;
    CacheFile::write(scene.store.cachePath(u"v-bench"_s), MaintStore::encodeCache(maintScreenBenchTickets()));
    Async::spawn(scene.store.load(u"v-bench"_s));
    if (!maintScreenBenchSpin([&] { return scene.store.hasSnapshot() && !scene.store.isLoading(); })) {
        state.SkipWithError("the log does not load");
        return;
    }
    MaintTicketListModel model(scene.store, Clock::shared());
    model.select(u"title"_s);
    const QStringList typed{u"é"_s, u"ét"_s, u"éta"_s, u"ét"_s, u""_s};
    int next = 0;
    for (auto _ : state) {
        model.setQuery(typed[next]);
        next = (next + 1) % int(typed.size());
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["tickets"] = double(scene.store.data().tickets.size());
}
BENCHMARK(BM_TicketsKeystroke5000)->Unit(benchmark::kMillisecond);

// The tickets tab of 5,000 tickets to its first frame, from the journal (the table makes only the rows in view).
void BM_TicketsTabFirstFrame5000(benchmark::State &state)
{
    maintScreenBenchSwitch(state, maintScreenBenchTickets(), u"logbook"_s, u"tickets"_s);
}
BENCHMARK(BM_TicketsTabFirstFrame5000)->Unit(benchmark::kMillisecond);

// 2,000 invoices over 20 years, ten domains in the current year, and 1,000 shopping lines.
MaintSnapshot maintScreenBenchMoney()
{
    MaintSnapshot log;
    const int year = Clock::shared().now().toLocalTime().date().year();
    for (int i = 0; i < 2000; ++i) {
        MaintInvoice invoice;
        invoice.id = u"i-"_s + QString::number(i);
        invoice.vesselId = u"v-bench"_s;
        invoice.vendor = u"Fournisseur n° "_s + QString::number(i % 40);
        invoice.invoiceNumber = i % 5 ? u"F-"_s + QString::number(i) : QString();
        invoice.invoiceDate = QString::number(year - i % 20) + u"-0"_s + QString::number(1 + i % 9) + u"-12"_s;
        invoice.category = MaintCategory(i % 10);
        invoice.family = MaintExpenseFamily(i % 6);
        invoice.amount = MaintMoney::fromCents(4050 + qint64(i % 700) * 100);
        invoice.notes = i % 3 ? u"Pièces et main-d’œuvre."_s : QString();
        invoice.documentUrl = i % 4 ? QString() : u"/api/v1/account/maintenance/documents/d"_s;
        log.invoices.push_back(invoice);
    }
    log.budgets.push_back({year, MaintMoney::fromCents(25'000'00), 0});
    for (int f = 0; f < 6; ++f)
        log.budgetLines.push_back({year, MaintExpenseFamily(f), MaintMoney::fromCents(3000'00), 0});
    for (int i = 0; i < 1000; ++i) {
        MaintShoppingItem item;
        item.id = u"s-"_s + QString::number(i);
        item.vesselId = u"v-bench"_s;
        item.name = u"Article n° "_s + QString::number(i);
        item.note = i % 2 ? u"Référence et quantité."_s : QString();
        item.acquired = i % 3 == 0;
        item.purchaseUrl = i % 4 ? QString() : u"https://example.com/a"_s;
        log.shoppingItems.push_back(item);
    }
    return log;
}

// The budget tab to its first frame, from the journal: the year's figures, the pie, the six
// envelopes and the invoices in view.
void BM_BudgetTabFirstFrame2000(benchmark::State &state)
{
    maintScreenBenchSwitch(state, maintScreenBenchMoney(), u"logbook"_s, u"budget"_s);
}
BENCHMARK(BM_BudgetTabFirstFrame2000)->Unit(benchmark::kMillisecond);

// The shopping tab of 1,000 lines to its first frame, from the journal.
void BM_ShoppingTabFirstFrame1000(benchmark::State &state)
{
    maintScreenBenchSwitch(state, maintScreenBenchMoney(), u"logbook"_s, u"shopping"_s);
}
BENCHMARK(BM_ShoppingTabFirstFrame1000)->Unit(benchmark::kMillisecond);

void BM_PdfFirstPage2000(benchmark::State &state)
{
    MaintScreenBenchScene scene;
    const QString path = scene.folder.filePath(u"long.pdf"_s);
    {
        QPdfWriter writer(path);
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int page = 0; page < 2000; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(QPointF(72, 72), u"Page "_s + QString::number(page + 1));
        }
    }
    const double before = maintScreenBenchRssMB();
    double growth = -1;
    for (auto _ : state) {
        QQuickItem *root = scene.open(QUrl(u"qrc:/PelorinLink/Maintenance/qml/MaintPreviewView.qml"_s),
                                      {{u"path"_s, path}});
        if (!root) {
            state.SkipWithError("the preview does not load");
            return;
        }
        auto *preview = root->property("preview").value<MaintPreviewModel *>();
        const bool drawn = maintScreenBenchSpin([&] { return !preview->image(0).isNull(); });
        scene.window.grabWindow();
        if (!drawn) {
            state.SkipWithError("the first page is not drawn");
            return;
        }
        if (growth < 0)
            growth = maintScreenBenchRssMB() - before;
        state.PauseTiming();
        scene.root.reset();
        state.ResumeTiming();
    }
    state.counters["rssGrowthMB"] = growth;
}
BENCHMARK(BM_PdfFirstPage2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    // QApplication, as in the program: the application object selects the program's style.
    return BenchMain::run<QApplication>(argc, argv);
}
