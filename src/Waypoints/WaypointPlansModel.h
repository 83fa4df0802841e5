#pragma once

#include "Shared/WaypointLibrary.h"

#include <QtCore/QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

/** The route plans of the library as rows, in library order, never searched nor sorted. Main thread only. */
class WaypointPlansModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the waypoint library panel.")

public:
    enum Role { PlanIdRole = Qt::UserRole + 1, NameRole, DetailRole, OpenLabelRole };

    explicit WaypointPlansModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] const std::vector<WaypointRoutePlan> &plans() const { return m_plans; }

    /** Takes the plans of `library` (none when it holds no plan list). */
    void update(const WaypointLibrary &library);

private:
    std::vector<WaypointRoutePlan> m_plans;
};
