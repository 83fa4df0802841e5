/*
 * Serves the library's route plans to a view as rows, reading from a private copy. Data flows one
 * way: update() replaces that copy inside a model reset, and rowCount() and data() answer from it
 * until the next update.
 */
#include "Waypoints/WaypointPlansModel.h"

#include "Waypoints/WaypointLibraryRules.h"

WaypointPlansModel::WaypointPlansModel(QObject *parent) : QAbstractListModel(parent) {}

int WaypointPlansModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children; answering 0 there keeps the list flat.
    return parent.isValid() ? 0 : int(m_plans.size());
}

QVariant WaypointPlansModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_plans.size()))
        return {};
    const WaypointRoutePlan &plan = m_plans[size_t(index.row())];
    switch (role) {
    case PlanIdRole:
        return plan.id;
    case NameRole:
        return plan.name;
    case DetailRole:
        return WaypointLibraryRules::planDetail(plan);
    case OpenLabelRole:
        return QString(QStringLiteral("Ouvrir ") + plan.name + QStringLiteral(" dans le Routage"));
    default:
        return {};
    }
}

QHash<int, QByteArray> WaypointPlansModel::roleNames() const
{
    return {{PlanIdRole, "planId"}, {NameRole, "name"}, {DetailRole, "detail"}, {OpenLabelRole, "openLabel"}};
}

void WaypointPlansModel::update(const WaypointLibrary &library)
{
    std::vector<WaypointRoutePlan> plans = library.routes.value_or(std::vector<WaypointRoutePlan>{});
    // Equal plans end here without a reset, which would make views rebuild their rows and drop the
    // current item.
    if (plans == m_plans)
        return;
    beginResetModel();
    m_plans = std::move(plans);
    endResetModel();
}
