#include "Performance/PerfSailRules.h"

#include "Core/IcuRegex.h"
#include "Shared/NavText.h"

#include <algorithm>
#include <cmath>

namespace PerfSailRules {

namespace {

const char *const kPalette[10] = {"#8ba2c5", "#60a5fa", "#38bdf8", "#16b8a6", "#42b875",
                                  "#a5b843", "#dcab51", "#dd815d", "#c778ac", "#9d83d9"};

bool isColorText(const QString &text)
{
    static const IcuRegex rule(QStringLiteral("^#?[0-9A-Fa-f]{6}$"));
    return rule.matchesWhole(text);
}

int nearestRow(const std::vector<double> &twa, double angle)
{
    int best = -1;
    double gap = 0;
    for (size_t i = 0; i < twa.size(); ++i) {
        const double d = std::fabs(twa[i] - angle);
        if (best < 0 || d < gap) {
            best = int(i);
            gap = d;
        }
    }
    return best;
}

} // namespace

const PerfSail *selected(const PerfSailChart &chart, const QString &brush)
{
    const auto found = std::find_if(chart.sails.begin(), chart.sails.end(), [&](const PerfSail &s) { return s.id == brush; });
    if (found != chart.sails.end())
        return &*found;
    return chart.sails.empty() ? nullptr : &chart.sails.front();
}

PerfSailChart band(const PerfSailChart &chart, std::optional<int> column, std::optional<int> row, const PerfSail *sail, Tool tool)
{
    PerfSailChart next = chart;
    for (size_t c = 0; c < next.cells.size(); ++c) {
        if (column && *column != int(c))
            continue;
        for (size_t r = 0; r < next.cells[c].size(); ++r) {
            if (row && *row != int(r))
                continue;
            std::vector<QString> &cell = next.cells[c][r];
            if (tool.erase) {
                cell.clear();
            } else if (!sail) {
                // nothing to paint with
            } else if (tool.alternate) {
                if (std::find(cell.begin(), cell.end(), sail->id) == cell.end())
                    cell.push_back(sail->id);
                if (cell.size() > size_t(kMaxCellCodes))
                    cell.resize(size_t(kMaxCellCodes));
            } else {
                cell = {sail->id};
            }
        }
    }
    next.source = kPaintedSource;
    return next;
}

std::optional<QString> newSailCode(const QString &typed, const PerfSailChart &chart)
{
    static const IcuRegex allowed(QStringLiteral("^[\\p{L}\\p{M}\\p{N} _-]+$"));
    const QString code = NavText::trimmedSpaces(typed);
    // counted in characters as a person reads them: a letter and its accents are one
    if (code.isEmpty() || NavText::left(code, kMaxCodeLength) != code || !allowed.matchesWhole(code))
        return std::nullopt;
    if (std::any_of(chart.sails.begin(), chart.sails.end(), [&](const PerfSail &s) { return s.id == code; }))
        return std::nullopt;
    if (chart.sails.size() >= kMaxSails)
        return std::nullopt;
    return code;
}

QString newSailColor(size_t count)
{
    return QString::fromLatin1(kPalette[count % 10]);
}

PerfSailChart withSail(const PerfSailChart &chart, const QString &code)
{
    PerfSailChart next = chart;
    PerfSail sail;
    sail.id = code;
    sail.name = code;
    sail.color = newSailColor(chart.sails.size());
    next.sails.push_back(sail);
    return next;
}

QString colorOf(const PerfSailChart &chart, const QString &code)
{
    for (size_t i = 0; i < chart.sails.size(); ++i) {
        if (chart.sails[i].id != code)
            continue;
        const QString &stored = chart.sails[i].color;
        if (isColorText(stored))
            return stored.startsWith(u'#') ? stored : u'#' + stored;
        // a colour text that is none would draw a fallback of its own: the position's colour instead
        return newSailColor(i);
    }
    return kUnknownColor;
}

std::vector<int> framedRows(const std::vector<double> &twa, const PolarTargets &targets)
{
    std::vector<int> rows;
    for (const std::optional<PolarTarget> &target : {targets.up, targets.down}) {
        if (!target || !std::isfinite(target->angle))
            continue;
        const int row = nearestRow(twa, target->angle);
        if (row >= 0 && std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    }
    return rows;
}

const std::vector<Preset> &presets()
{
    static const std::vector<Preset> table{
        {QStringLiteral("cruise"), QStringLiteral("Croisière"), QStringLiteral("Génois, solent, trinquette"),
         {QStringLiteral("J1"), QStringLiteral("J2"), QStringLiteral("J3")}},
        {QStringLiteral("asym"), QStringLiteral("Croisière sportive"), QStringLiteral("+ code zéro et spi asymétrique"),
         {QStringLiteral("J1"), QStringLiteral("J2"), QStringLiteral("J3"), QStringLiteral("C0"), QStringLiteral("A2")}},
        {QStringLiteral("race"), QStringLiteral("Course"), QStringLiteral("+ spi symétrique"),
         {QStringLiteral("J1"), QStringLiteral("J2"), QStringLiteral("J3"), QStringLiteral("C0"), QStringLiteral("A2"),
          QStringLiteral("S2")}},
    };
    return table;
}

const Preset *activePreset(const PerfSailChart &chart)
{
    for (const Preset &preset : presets()) {
        if (preset.sails.size() != chart.sails.size())
            continue;
        const bool all = std::all_of(preset.sails.begin(), preset.sails.end(), [&](const QString &code) {
            return std::any_of(chart.sails.begin(), chart.sails.end(), [&](const PerfSail &s) { return s.id == code; });
        });
        if (all)
            return &preset;
    }
    return nullptr;
}

PerfSailChart renamed(const PerfSailChart &chart, const std::optional<QString> &target, const QString &draft)
{
    PerfSailChart next = chart;
    const QString text = NavText::trimmedSpaces(draft);
    if (!target)
        return next;
    if (*target == kChartTarget) {
        next.name = NavText::left(text, 100);
        return next;
    }
    if (text.isEmpty())
        return next;
    const auto sail = std::find_if(next.sails.begin(), next.sails.end(), [&](const PerfSail &s) { return s.id == *target; });
    if (sail != next.sails.end())
        sail->name = NavText::left(text, 40);
    return next;
}

QString exportName(const QString &polarName)
{
    QString name;
    name.reserve(polarName.size());
    for (const QChar c : polarName) {
        // no folder in the name, and nothing a file panel would show as a box
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            continue;
        name += c;
    }
    name = name.trimmed();
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("sailchart");
    return name + QStringLiteral(".sail");
}

} // namespace PerfSailRules
