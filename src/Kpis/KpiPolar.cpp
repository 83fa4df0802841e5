#include "Kpis/KpiPolar.h"

#include "Core/JSONEncode.h"
#include "Kpis/KpiMath.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

bool kpiPolarAxis(const std::vector<double> &axis)
{
    for (size_t i = 0; i < axis.size(); ++i) {
        if (!std::isfinite(axis[i]) || (i > 0 && !(axis[i] > axis[i - 1])))
            return false;
    }
    return true;
}

JSONValue kpiCellsJSON(const std::vector<std::vector<QStringList>> &cells)
{
    JSONValue::Array rows;
    rows.reserve(cells.size());
    for (const auto &row : cells) {
        JSONValue::Array cellsOfRow;
        cellsOfRow.reserve(row.size());
        for (const QStringList &ids : row) {
            JSONValue::Array idsOfCell;
            for (const QString &id : ids)
                idsOfCell.emplace_back(id);
            cellsOfRow.emplace_back(std::move(idsOfCell));
        }
        rows.emplace_back(std::move(cellsOfRow));
    }
    return JSONValue(std::move(rows));
}

} // namespace

bool KpdOdaza::isUsable() const
{
    return tws.size() >= 2 && twa.size() >= 2 && isSound();
}

bool KpdOdaza::isSound() const
{
    if (speeds.size() != tws.size() || !kpiPolarAxis(tws) || !kpiPolarAxis(twa))
        return false;
    return std::all_of(speeds.begin(), speeds.end(), [this](const std::vector<double> &row) {
        return row.size() == twa.size()
            && std::all_of(row.begin(), row.end(), [](double v) { return std::isfinite(v) && v >= 0; });
    });
}

KpdOdaza KpdOdaza::decode(const JSONDecode::Object &o)
{
    return {o.optional<QString>("name"), o.required<std::vector<double>>("tws"), o.required<std::vector<double>>("twa"),
            o.required<std::vector<std::vector<double>>>("speeds")};
}

JSONValue KpdOdaza::toJSON() const
{
    return JSONEncode::object({{"name", name}, {"tws", tws}, {"twa", twa}, {"speeds", speeds}});
}

KpiSail KpiSail::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"), o.required<QString>("name"), o.optional<QString>("color")};
}

JSONValue KpiSail::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"name", name}, {"color", color}});
}

bool KpiSailChart::fits(const KpdOdaza &polar) const
{
    return cells.size() == polar.tws.size()
        && std::all_of(cells.begin(), cells.end(), [&polar](const auto &row) { return row.size() == polar.twa.size(); });
}

KpiSailChart KpiSailChart::decode(const JSONDecode::Object &o)
{
    KpiSailChart chart{o.optional<QString>("name"), o.required<std::vector<KpiSail>>("sails"), {}};
    for (auto &row : o.required<std::vector<std::vector<std::vector<QString>>>>("cells")) {
        std::vector<QStringList> cellsOfRow;
        cellsOfRow.reserve(row.size());
        for (auto &ids : row)
            cellsOfRow.emplace_back(std::make_move_iterator(ids.begin()), std::make_move_iterator(ids.end()));
        chart.cells.push_back(std::move(cellsOfRow));
    }
    return chart;
}

JSONValue KpiSailChart::toJSON() const
{
    return JSONEncode::object({{"name", name}, {"sails", sails}, {"cells", kpiCellsJSON(cells)}});
}

std::optional<double> KpiMath::polarSpeedSmooth(const KpdOdaza &polar, double wind, double angle)
{
    return PerfMath::polarSpeedSmooth(polar.tws, polar.twa, polar.speeds, wind, angle);
}
