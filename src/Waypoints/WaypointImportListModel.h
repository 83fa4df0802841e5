#pragma once

#include "Shared/SavedWaypoint.h"
#include "Waypoints/WaypointImportRow.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QSet>
#include <QtQml/qqmlregistration.h>

#include <vector>

/**
 * The rows of an import under review, each one editable in place: its tick, name and coordinate
 * texts; rows are added by hand and removed. Every row's validity and its position key are read
 * once per change of that row, so the counts of selected and invalid rows and the duplicates
 * against the library cost nothing to ask for, however many rows there are. Main thread only.
 */
class WaypointImportListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by WaypointImportModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool invalid READ invalid NOTIFY selectionChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY countChanged)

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
        NumberRole,
        SourceLineRole,
        StatusRole,
        DuplicateRole,
    };

    static inline const QString kManualSource = QStringLiteral("Point ajouté manuellement");
    static inline const QString kInvalidStatus = QStringLiteral("Nom ou coordonnées à corriger avant import.");
    static inline const QString kDuplicateStatus = QStringLiteral("Position déjà enregistrée : doublon possible.");

    explicit WaypointImportListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<WaypointImportRow> &rows() const { return m_rows; }
    void setRows(std::vector<WaypointImportRow> rows);
    /** The waypoints a row's position is compared with; their keys are kept, not the waypoints. */
    void setLibrary(const std::vector<SavedWaypoint> &waypoints);
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] int selectedCount() const { return m_selectedCount; }
    /** At least one selected row is not valid. */
    [[nodiscard]] bool invalid() const { return m_invalidSelected > 0; }
    /** Fewer rows than one import takes: one more may be added by hand. */
    [[nodiscard]] bool canAdd() const;
    /** The row's position is that of a library waypoint, to six decimals (rows are not compared with each other). */
    [[nodiscard]] bool duplicate(int row) const;
    [[nodiscard]] bool valid(int row) const;
    /** The line under a row: why it cannot be imported, a possible duplicate, or the detection's warning; empty when none. */
    [[nodiscard]] QString status(int row) const;

    Q_INVOKABLE void setSelected(int row, bool selected);
    Q_INVOKABLE void setName(int row, const QString &name);
    Q_INVOKABLE void setLat(int row, const QString &lat);
    Q_INVOKABLE void setLng(int row, const QString &lng);
    /** Replaces the name and coordinate texts of the row at `row`, as the user typed them. */
    Q_INVOKABLE void edit(int row, const QString &name, const QString &lat, const QString &lng);
    /** Removes every row with that id, the others keeping their order. */
    Q_INVOKABLE void remove(const QString &rowId);
    /** Appends an empty row to fill in by hand, selected; nothing once the rows are at their maximum. */
    Q_INVOKABLE void addManual();
    /** Selects exactly the rows that are valid and match no library waypoint. */
    Q_INVOKABLE void selectValid();

Q_SIGNALS:
    void countChanged();
    void selectionChanged();
    /** Any change of the rows: an edit, a tick, a row added or removed, new rows. */
    void edited();

private:
    /** What a row's texts give, read again whenever they change. */
    struct Reading
    {
        bool valid = false;
        /** The position key; empty when a coordinate does not read. */
        QString key;
    };

    [[nodiscard]] static Reading read(const WaypointImportRow &row);
    /** Re-reads the row at `row` after its texts changed and updates the counts. */
    void reread(int row);
    void recount();
    void changed(int row);

    std::vector<WaypointImportRow> m_rows;
    std::vector<Reading> m_readings;
    QSet<QString> m_libraryKeys;
    int m_selectedCount = 0;
    int m_invalidSelected = 0;
};
