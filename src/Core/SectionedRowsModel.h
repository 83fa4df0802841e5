#pragma once

#include <QtCore/QAbstractListModel>

#include <algorithm>
#include <vector>

/**
 * The rows of a list cut into sections (a header row, then the section's rows or the line
 * saying it has none), held as plain `Row` records made anew by the derived model. A new set of
 * rows that keeps every row in its place (same kind, section and item, as `samePlace` says) only
 * tells what changed in them, so the delegates and the scroll position stay; any other change
 * resets the list. The derived model adds Q_OBJECT, its roles and data(), and names
 * QAbstractListModel as its base to moc (the QML type registrar cannot resolve a template's
 * instance). Main thread only.
 */
template <typename Row>
class SectionedRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    [[nodiscard]] const std::vector<Row> &rows() const { return m_rows; }

protected:
    /** The row at `index`; none for an index outside the rows. */
    [[nodiscard]] const Row *rowAt(const QModelIndex &index) const
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= int(m_rows.size()))
            return nullptr;
        return &m_rows[size_t(index.row())];
    }

    /** Takes `rows` in place of the rows shown; true when anything changed. */
    template <typename SamePlace>
    bool replaceRows(std::vector<Row> rows, SamePlace samePlace)
    {
        const bool samePlaces = rows.size() == m_rows.size()
                                && std::equal(rows.begin(), rows.end(), m_rows.begin(), samePlace);
        if (!samePlaces) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            return true;
        }
        if (rows == m_rows)
            return false;
        m_rows = std::move(rows);
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return true;
    }

private:
    std::vector<Row> m_rows;
};
