// Reads arbitrary bytes as a stored dashboard layout: whatever the lenient reader keeps must
// satisfy the layout's invariants, write, and read back the same (names only lose the spaces
// and tabs that cutting them to 40 characters may have left at their end), and the second
// reading must write the same bytes again.
#include "Dashboard/DashboardRules.h"
#include "Shared/NavText.h"

#include <QtCore/QSet>

#include <cstdint>
#include <cstdlib>

namespace {

void dashboardFuzzCheck(bool holds)
{
    if (!holds)
        std::abort();
}

void dashboardFuzzInvariants(const DashboardLayout &layout)
{
    dashboardFuzzCheck(layout.version == 1 && !layout.pages.empty() && layout.pages.size() <= 12);
    QSet<QString> pageIds;
    for (const DashboardPage &page : layout.pages) {
        dashboardFuzzCheck(!pageIds.contains(page.id) && !page.id.isEmpty() && page.id.size() <= 40);
        pageIds.insert(page.id);
        dashboardFuzzCheck(!page.name.isEmpty() && NavText::left(page.name, 40) == page.name);
        dashboardFuzzCheck(page.mode == u"custom" || (page.mode == u"auto" && page.instruments.empty()));
        dashboardFuzzCheck(page.instruments.size() <= 32);
        QSet<QString> ids;
        for (const DashboardInstrument &item : page.instruments) {
            dashboardFuzzCheck(!ids.contains(item.id));
            ids.insert(item.id);
            dashboardFuzzCheck(item.w >= 1 && item.w <= 6 && item.h >= 1 && item.h <= 6);
            dashboardFuzzCheck(item.x.has_value() == item.y.has_value());
            dashboardFuzzCheck(!item.x || (*item.x >= 0 && *item.x <= 5 && *item.y >= 0 && *item.y <= 99));
            const bool readsKpi = item.type == InstrumentType::value || item.type == InstrumentType::chart;
            dashboardFuzzCheck(item.kpi.has_value() == readsKpi);
            dashboardFuzzCheck(!item.color || item.color->size() == 7);
        }
    }
}

/** The layout with each name as a second reading sees it. */
DashboardLayout dashboardFuzzTrimmed(DashboardLayout layout)
{
    for (DashboardPage &page : layout.pages)
        page.name = NavText::trimmedSpaces(page.name);
    return layout;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto layout = DashboardRules::sanitizeLayout(JSONValue::from(bytes));
    if (!layout)
        return 0;
    dashboardFuzzInvariants(*layout);

    const QByteArray written = layout->encoded();
    const auto again = DashboardRules::sanitizeLayout(JSONValue::from(written));
    dashboardFuzzCheck(again && *again == dashboardFuzzTrimmed(*layout));
    const QByteArray rewritten = again->encoded();
    const auto third = DashboardRules::sanitizeLayout(JSONValue::from(rewritten));
    dashboardFuzzCheck(third && *third == *again && third->encoded() == rewritten);

    for (int columns : {6, 2}) {
        for (const DashboardPage &page : layout->pages) {
            const auto placement = DashboardRules::place(page.instruments, columns);
            for (auto it = placement.cbegin(); it != placement.cend(); ++it)
                dashboardFuzzCheck(DashboardRules::fits(it.key(), it.value(), placement, columns));
        }
    }
    return 0;
}
