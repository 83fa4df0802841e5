// Prints the built-in dashboard layout as it is stored, then where each of its instruments
// goes on a grid of 6 and of 2 columns (the automatic page with the default KPI settings).
#include "Dashboard/DashboardRules.h"
#include "Kpis/KpiSettings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

#include <algorithm>

namespace {

// An instrument without a KPI is described by its type alone, with no trailing space.
QString describe(const DashboardInstrument &item)
{
    return InstrumentTypes::rawValue(item.type) + (item.kpi ? u' ' + *item.kpi : QString());
}

// Works in two passes over one placement: the first lists the instruments and finds the grid's
// height, the second draws that many rows.
void printPlacement(QTextStream &out, const std::vector<DashboardInstrument> &items, int columns)
{
    const DashboardRules::Placement placement = DashboardRules::place(items, columns);
    int rows = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto found = placement.constFind(items[i].id);
        // An instrument with no entry in the placement is still listed, but adds no rows and
        // covers no cell.
        if (found == placement.cend()) {
            out << QStringLiteral("    %1 %2: sans place\n").arg(i, 2).arg(items[i].id);
            continue;
        }
        // Rows count from zero, so an instrument at y 1 with height 2 needs 3 rows.
        rows = std::max(rows, found->y + found->h);
        // Each arg call fills the lowest markers left, so the calls must keep the markers' order.
        out << QStringLiteral("    %1 %2 (%3): x %4, y %5, %6 × %7\n")
                   .arg(i, 2)
                   .arg(items[i].id, describe(items[i]))
                   .arg(found->x)
                   .arg(found->y)
                   .arg(found->w)
                   .arg(found->h);
    }
    // The grid, each cell showing the index of the instrument that covers it.
    for (int y = 0; y < rows; ++y) {
        out << QStringLiteral("    |");
        for (int x = 0; x < columns; ++x) {
            // Two characters wide, like the padded index below, so the columns line up for indexes
            // up to 99.
            QString cell = QStringLiteral(" .");
            // The search doesn't stop at a match: if two instruments covered a cell, the later
            // index would show.
            for (size_t i = 0; i < items.size(); ++i) {
                const auto found = placement.constFind(items[i].id);
                // The far edges are excluded: x 2 with width 2 covers columns 2 and 3, not 4.
                if (found != placement.cend() && x >= found->x && x < found->x + found->w && y >= found->y
                    && y < found->y + found->h)
                    cell = QStringLiteral("%1").arg(i, 2);
            }
            out << cell << u'|';
        }
        out << u'\n';
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const DashboardLayout layout = DashboardRules::defaultLayout();
    out << layout.encoded() << "\n";
    for (int columns : {6, 2}) {
        out << QStringLiteral("\n%1 colonnes\n").arg(columns);
        for (const DashboardPage &page : layout.pages) {
            out << QStringLiteral("  %1 « %2 »%3\n")
                       .arg(page.id, DashboardRules::displayName(page),
                            page.isAuto() ? QStringLiteral(" (indicateurs par défaut)") : QString());
            printPlacement(out, DashboardRules::pageInstruments(page, KpiSettings::defaults(), false), columns);
        }
    }
    return 0;
}
