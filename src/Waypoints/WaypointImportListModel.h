#pragma once

#include "Waypoints/WaypointImportRow.h"

#include <QtCore/QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

/** The rows of an import under review, for the review list; the user toggles and corrects them here. */
class WaypointImportListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by WaypointImportSession")
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedCountChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString importLabel READ importLabel NOTIFY selectedCountChanged)

public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        NameRole,
        LatRole,
        LngRole,
        PositionRole,
        SourceRole,
        WarningRole,
        SelectedRole,
        ValidRole,
    };

    explicit WaypointImportListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<WaypointImportRow> &rows() const { return m_rows; }
    void setRows(std::vector<WaypointImportRow> rows);
    [[nodiscard]] int selectedCount() const;
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    /** The import button's text: "Importer 1 waypoint", "Importer 3 waypoints", "Aucun waypoint sélectionné". */
    [[nodiscard]] QString importLabel() const;

    /** Selects or deselects the row at `row`. */
    Q_INVOKABLE void setSelected(int row, bool selected);
    /** Replaces the name and coordinate texts of the row at `row`, as the user typed them. */
    Q_INVOKABLE void edit(int row, const QString &name, const QString &lat, const QString &lng);

Q_SIGNALS:
    void selectedCountChanged();
    void countChanged();

private:
    void changed(int row);
    std::vector<WaypointImportRow> m_rows;
};
