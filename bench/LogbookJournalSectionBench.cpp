// The journal section's rows over a long outing: 5,000 entries (notes of 2,000 characters,
// some deleted, corrected or pending), 2,000 periodic positions and 500 moments, in shuffled
// times. The first benchmark merges and sorts them and hands them to the entry list, as the
// section does at every change (the goal: under 5 ms); the second scrolls that list offscreen
// and renders one frame per step (a frame at 60 frames a second is 16.7 ms).
#include "BenchMain.h"
#include "Core/APIClient.h"
#include "Core/NetworkMonitor.h"
#include "Logbook/LogbookEntryListModel.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookStore.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr qint64 kSectionBenchStart = 1'765'990'000'000;
constexpr qint64 kSectionBenchSpanMs = 5 * 86'400'000LL;

struct SectionBenchRows
{
    std::vector<LogbookEntry> entries;
    std::vector<LogbookPeriodicPosition> periodic;
    std::vector<TrackPost> posts;
};

SectionBenchRows sectionBenchRows(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<qint64> at(0, kSectionBenchSpanMs);
    SectionBenchRows rows;
    const QString note = QStringLiteral("Grain à l’ouest, <b>ris</b> pris. ").repeated(60).left(2000);
    for (int i = 0; i < 5000; ++i) {
        LogbookEntry entry;
        entry.id = QStringLiteral("e-%1").arg(i);
        entry.category = LogbookCatalog::allCategories[size_t(i) % LogbookCatalog::allCategories.size()];
        entry.action = QStringLiteral("note");
        entry.occurredAt = kSectionBenchStart + at(random);
        entry.note = note;
        entry.revision = 1 + i % 10;
        if (i % 7 == 0)
            entry.deletedAt = entry.occurredAt + 60'000;
        entry.pending = i % 50 == 0;
        rows.entries.push_back(std::move(entry));
    }
    for (int i = 0; i < 2000; ++i) {
        LogbookPeriodicPosition position;
        position.slotTs = kSectionBenchStart + qint64(i) * 216'000;
        position.ts = position.slotTs + 30'000;
        position.lat = 47.5 - i * 0.001;
        position.lng = -3.4 - i * 0.001;
        position.sog = 6.2;
        position.cog = i % 3 == 0 ? std::optional<double>() : std::optional<double>(359.6);
        position.logNm = i * 0.3;
        rows.periodic.push_back(position);
    }
    for (int i = 0; i < 500; ++i) {
        TrackPost post;
        post.id = QStringLiteral("p-%1").arg(i);
        post.title = i % 4 == 0 ? QString() : QStringLiteral("Moment %1").arg(i);
        post.body = QStringLiteral("Dauphins à l’étrave.");
        post.capturedAt = kSectionBenchStart + at(random);
        rows.posts.push_back(std::move(post));
    }
    return rows;
}

/** The stores a journal model needs, over a client that never sends. */
struct SectionBenchStores
{
    QTemporaryDir folder;
    APIClient client;
    NetworkMonitor network;
    PreferencesStore preferences{client, Clock::shared(), folder.path() + QStringLiteral("/preferences")};
    LogbookStore store{LogbookStore::Services{client, Clock::shared(), preferences, folder.path() + QStringLiteral("/logbook")}};
    LogbookOutbox outbox{LogbookOutbox::Services{client, Clock::shared(), network, folder.path() + QStringLiteral("/outbox")}};
    LogbookJournalModel journal{LogbookOuting{}, LogbookJournalModel::Services{client, outbox, store, Clock::shared(),
                                                                               folder.path() + QStringLiteral("/logbook")}};
};

void BM_JournalRowsRebuild(benchmark::State &state)
{
    SectionBenchStores stores;
    LogbookEntryListModel list(stores.journal);
    const SectionBenchRows a = sectionBenchRows(1);
    const SectionBenchRows b = sectionBenchRows(2);
    const LogbookRowFilters filters{true, true, true};
    list.setRows(LogbookRows::merge(a.entries, a.periodic, a.posts, filters));
    bool flip = false;
    for (auto _ : state) {
        // 0: the same records again (a reload that changed nothing); 1: other records each time.
        const SectionBenchRows &rows = state.range(0) == 1 && flip ? b : a;
        flip = !flip;
        list.setRows(LogbookRows::merge(rows.entries, rows.periodic, rows.posts, filters));
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["rows"] = double(list.count());
}
BENCHMARK(BM_JournalRowsRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_JournalListScroll(benchmark::State &state)
{
    SectionBenchStores stores;
    LogbookEntryListModel list(stores.journal);
    const SectionBenchRows rows = sectionBenchRows(1);
    list.setRows(LogbookRows::merge(rows.entries, rows.periodic, rows.posts, {true, true, true}));
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/PelorinLink/Logbook/qml/LogbookEntryListView.qml")));
    if (!component.isReady()) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(900, 900);
    window.show();
    std::unique_ptr<QObject> view(component.createWithInitialProperties({{QStringLiteral("list"), QVariant::fromValue(&list)}}));
    auto *item = qobject_cast<QQuickItem *>(view.get());
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(900, 900));
    QQuickItem *listView = item->findChild<QQuickItem *>(QStringLiteral("logbookEntryRows"));
    if (!listView) {
        state.SkipWithError("no list");
        return;
    }
    (void)window.grabWindow();
    double y = 0;
    for (auto _ : state) {
        // One step of a quick scroll: 120 px, new cards made at the bottom, old ones let go.
        y += 120;
        if (y > listView->property("contentHeight").toDouble() - 900)
            y = 0;
        listView->setProperty("contentY", y);
        (void)window.grabWindow();
    }
}
// One scroll step and its frame, read back into an image (the read-back is not part of a shown frame).
BENCHMARK(BM_JournalListScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchMain::useOffscreen();
    const auto settings = BenchMain::useFrenchAndOwnSettings();
    return BenchMain::run<QApplication>(argc, argv);
}
