// The maintenance log of a vessel that has kept everything: decoding a snapshot of 5,000
// tickets with five items each, 5,000 interventions and 2,000 invoices (about 6 MB), and the
// year's figures the views compute over it at each redraw.
#include "BenchMain.h"

#include "Core/AtomicFile.h"
#include "Core/JSONDecode.h"
#include "Maintenance/MaintBudget.h"
#include "Maintenance/MaintLogic.h"
#include "Maintenance/MaintRecords.h"
#include "Maintenance/MaintStore.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The snapshot text, the decode check and the ticket picked for the store change use these counts.
// Invoice i points to ticket and event 2i, so the last one reaches 3,998: both other counts must
// stay at twice the invoices or more less one, or some links would name records that do not exist.
constexpr int kBenchTickets = 5'000;
constexpr int kBenchEvents = 5'000;
constexpr int kBenchInvoices = 2'000;
constexpr double kBenchStartMs = 1'735'689'600'000; // 2025-01-01

// The generator indexes these tables with the literal moduli 10, 4 and 6. A name removed without
// lowering its modulus would be a read past the end; one added without raising it would never
// appear.
const char *const kBenchCategories[] = {"engine", "sails",  "rigging",     "hull",  "electrical",
                                        "plumbing", "safety", "electronics", "admin", "other"};
const char *const kBenchStatuses[] = {"backlog", "planned", "in_progress", "done"};
const char *const kBenchFamilies[] = {"port", "insurance", "maintenance", "taxes", "optimization", "other"};

// Builds the JSON by hand, so the text does not depend on the encoder. Everything comes from the
// loop index, with no clock or random source: each run decodes the same bytes.
QByteArray benchSnapshotText()
{
    QByteArray text;
    // Reserved above the final size of about 6 MB, so that the appends do not keep moving a
    // growing buffer.
    text.reserve(7'000'000);
    text += R"({"tickets":[)";
    for (int i = 0; i < kBenchTickets; ++i) {
        if (i)
            text += ',';
        // Category and status follow the index separately: ticket 7 is "hull" and "done", and each
        // status gets 1,250 tickets. The day runs from 10 to 27, always two digits and valid in
        // June.
        text += R"({"id":"mt-)" + QByteArray::number(i) + R"(","vesselId":"v-0123456789abcdef","title":"Révision n°)"
            + QByteArray::number(i) + R"( du refroidissement","description":"Contrôler la turbine et les durites.","category":")"
            + kBenchCategories[i % 10] + R"(","priority":"high","status":")" + kBenchStatuses[i % 4]
            + R"(","dueDate":"2025-06-)" + QByteArray::number(10 + i % 18)
            + R"(","estimatedHours":3.5,"actualHours":1.25,"estimatedCost":)" + QByteArray::number(100 + i % 900)
            + R"(,"requiredItems":[)";
        for (int k = 0; k < 5; ++k) {
            if (k)
                text += ',';
            // i * 5 + k gives each item of the log its own number, written in hexadecimal: item 3
            // of ticket 2 is 13, so its id ends in "d".
            text += R"({"id":"item-1735689600000-)" + QByteArray::number(i * 5 + k, 16)
                + R"(","name":"Pièce )" + QByteArray::number(k)
                + R"(","acquired":false,"purchaseUrl":"https://example.com/p/)" + QByteArray::number(k) + R"("})";
        }
        // The cast to an integer matters: QByteArray::number() on the double would write six
        // significant digits in exponent form and lose the milliseconds.
        text += R"(],"createdAt":1735689600000,"updatedAt":)" + QByteArray::number(qint64(kBenchStartMs) + i * 1000)
            + "}";
    }
    text += R"(],"events":[)";
    for (int i = 0; i < kBenchEvents; ++i) {
        if (i)
            text += ',';
        // Interventions are 100 minutes apart, so 5,000 of them span about 347 days and all fall
        // in 2025. The index is widened first because the product passes the 32-bit limit from i =
        // 358.
        text += R"({"id":"me-)" + QByteArray::number(i) + R"(","vesselId":"v-0123456789abcdef","ticketId":"mt-)"
            + QByteArray::number(i) + R"(","title":"Intervention au port","category":")" + kBenchCategories[i % 10]
            + R"(","performedAt":)" + QByteArray::number(qint64(kBenchStartMs) + qint64(i) * 6'000'000)
            + R"(,"engineHours":1243.5,"laborHours":1.5,"cost":42.5,"notes":"Fait à quai, moteur froid.","createdAt":1735689600000})";
    }
    text += R"(],"invoices":[)";
    for (int i = 0; i < kBenchInvoices; ++i) {
        if (i)
            text += ',';
        // Invoice 3 belongs to ticket and event 6, so odd tickets have no invoice. The month is a
        // single digit from 1 to 9 after a literal 0; a modulus above 9 would give dates such as
        // "2025-010".
        text += R"({"id":"mi-)" + QByteArray::number(i) + R"(","vesselId":"v-0123456789abcdef","ticketId":"mt-)"
            + QByteArray::number(i * 2) + R"(","eventId":"me-)" + QByteArray::number(i * 2)
            + R"(","vendor":"Chantier du Ter","invoiceNumber":"CT-)" + QByteArray::number(i)
            + R"(","invoiceDate":"2025-0)" + QByteArray::number(1 + i % 9) + R"(-15","category":")"
            + kBenchCategories[i % 10] + R"(","amount":)" + QByteArray::number(50 + i % 500) + R"(,"family":")"
            + kBenchFamilies[i % 6] + R"(","documentUrl":"","notes":"","createdAt":1735689600000})";
    }
    // The budget's year is the one the figures are asked for below.
    text += R"(],"shoppingItems":[],"budgets":[{"year":2025,"amount":50000,"updatedAt":0}],"budgetLines":[]})";
    return text;
}

// Built at the first call and kept until the program ends. The benchmarks call it before their
// timed loops, so the building is never measured.
const QByteArray &benchText()
{
    static const QByteArray text = benchSnapshotText();
    return text;
}

void BM_DecodeSnapshot(benchmark::State &state)
{
    const QByteArray &text = benchText();
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONDecode::record<MaintSnapshot>(text));
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_DecodeSnapshot)->Unit(benchmark::kMillisecond);

void BM_YearFigures(benchmark::State &state)
{
    const MaintSnapshot snapshot = JSONDecode::record<MaintSnapshot>(benchText());
    // An error set before the loop makes the library skip it, so no time is reported for figures
    // over a partial log.
    if (snapshot.tickets.size() != std::size_t(kBenchTickets) || snapshot.skipped != 0)
        state.SkipWithError("the snapshot did not decode whole");
    for (auto _ : state) {
        benchmark::DoNotOptimize(MaintLogic::financials(snapshot, 2025));
        benchmark::DoNotOptimize(MaintLogic::completion(snapshot));
        benchmark::DoNotOptimize(MaintLogic::remainingHours(snapshot));
    }
}
BENCHMARK(BM_YearFigures)->Unit(benchmark::kMillisecond);

// What the budget tab makes of a year over the 2,000 invoices: the figures and the cards' texts.
void BM_BudgetTabFigures(benchmark::State &state)
{
    const MaintSnapshot snapshot = JSONDecode::record<MaintSnapshot>(benchText());
    for (auto _ : state) {
        const MaintLogic::Financials f = MaintLogic::financials(snapshot, 2025);
        benchmark::DoNotOptimize(MaintBudgetRules::summary(f, 2025));
        for (const MaintLogic::FamilyValue &family : f.byFamily)
            benchmark::DoNotOptimize(MaintBudgetRules::familyTile(family));
        // The list is made anew at each turn, so its allocation and the conversion to euros are
        // part of the time.
        std::vector<double> values;
        for (const MaintLogic::CategoryValue &entry : f.byCategory)
            values.push_back(entry.value.euros());
        benchmark::DoNotOptimize(MaintBudgetRules::pieSectors(values, 90));
    }
    state.counters["invoices"] = double(snapshot.invoices.size());
}
BENCHMARK(BM_BudgetTabFigures)->Unit(benchmark::kMillisecond);

// The pie of ten domains painted at 400 × 400 into an image.
void BM_PiePaint10(benchmark::State &state)
{
    MaintPieChart chart;
    chart.setSize(QSizeF(400, 400));
    chart.setValues(std::vector<double>{900, 700, 650, 400, 380, 300, 120, 80, 30, 2});
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Cleared at each turn so that nothing is painted over the previous pie; the fill is timed
        // too. The painter is destroyed at the end of the turn, which ends its painting before the
        // next fill.
        image.fill(Qt::white);
        QPainter painter(&image);
        chart.paint(&painter);
    }
}
BENCHMARK(BM_PiePaint10)->Unit(benchmark::kMicrosecond);

/**
 * What the store's main thread does for one record change mirrored from a reply: the ticket
 * replaced in place in the log, and the copy of the log handed to the file thread (it shares
 * its texts with the log held).
 */
void BM_StoreChangeMainThread(benchmark::State &state)
{
    MaintSnapshot snapshot = JSONDecode::record<MaintSnapshot>(benchText());
    MaintTicket reply = snapshot.tickets[kBenchTickets / 2];
    int turn = 0;
    for (auto _ : state) {
        // A new value at each turn keeps the reply different from the ticket held. Otherwise the
        // comparison below would find them equal from the second turn on and nothing would be
        // replaced.
        reply.actualHours = ++turn;
        for (MaintTicket &ticket : snapshot.tickets) {
            // The ids are compared first, so the full comparison runs only for the matching
            // ticket. The scan goes on to the end after the match.
            if (ticket.id == reply.id && !(ticket == reply))
                ticket = reply;
        }
        // The copy is released at the end of the turn, so its destruction is timed with its
        // making.
        auto handed = std::make_shared<const MaintSnapshot>(snapshot);
        benchmark::DoNotOptimize(handed);
    }
}
BENCHMARK(BM_StoreChangeMainThread)->Unit(benchmark::kMillisecond);

/** The file thread's part of the same change: the log encoded and the 6 MB cache written atomically. */
void BM_StoreCacheWrite(benchmark::State &state)
{
    const auto log = std::make_shared<const MaintSnapshot>(JSONDecode::record<MaintSnapshot>(benchText()));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("maintenance/v.json"));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = MaintStore::encodeCache(*log);
        bytes = text.size();
        // The folder comes first, since the temporary directory starts empty; if it cannot be
        // made, the write is not tried.
        if (!AtomicFile::makeFolder(folder.filePath(QStringLiteral("maintenance"))) || !AtomicFile::write(path, text))
            state.SkipWithError("the cache file could not be written");
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_StoreCacheWrite)->Unit(benchmark::kMillisecond);

/** The encoding alone, to tell it from the disk's part. */
void BM_StoreCacheEncode(benchmark::State &state)
{
    const auto log = std::make_shared<const MaintSnapshot>(JSONDecode::record<MaintSnapshot>(benchText()));
    for (auto _ : state)
        benchmark::DoNotOptimize(MaintStore::encodeCache(*log));
}
BENCHMARK(BM_StoreCacheEncode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::run<QGuiApplication>(argc, argv);
}
