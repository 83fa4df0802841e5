/*
 * Turns a whole new list of labelled values into the smallest row signals a view needs, and serves
 * those rows by role. Rows are matched by label: setRows first drops the labels that are gone,
 * then walks the new list, updating or inserting at each place, and last cuts off leftovers. Each
 * change to m_rows sits between its begin and end calls, as Qt's model contract asks.
 */
#include "Instruments/InstrumentsRowsModel.h"

#include <algorithm>

void InstrumentsRowsModel::setRows(std::vector<Row> rows)
{
    // Reads the labels of `rows`, so it serves only the removal loop: the second loop moves rows
    // out of that list.
    const auto holds = [&rows](const QString &label) {
        return std::ranges::any_of(rows, [&label](const Row &row) { return row.label == label; });
    };
    // Goes from the back so that an erase leaves the indexes still to visit unchanged.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (holds(m_rows[i].label))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.erase(m_rows.begin() + i);
        endRemoveRows();
    }
    for (int i = 0; i < int(rows.size()); ++i) {
        Row &incoming = rows[i];
        if (i < int(m_rows.size()) && m_rows[i].label == incoming.label) {
            if (m_rows[i].value != incoming.value) {
                m_rows[i].value = std::move(incoming.value);
                Q_EMIT dataChanged(index(i), index(i), {ValueRole});
            }
            continue;
        }
        // At step i the model already holds the first i new rows, so i is a valid place. A, C with
        // A, X, C coming in inserts X at 1, and C then matches at 2.
        beginInsertRows({}, i, i);
        m_rows.insert(m_rows.begin() + i, std::move(incoming));
        endInsertRows();
    }
    // Rows kept in another order than before: what follows the new ones goes.
    if (m_rows.size() > rows.size()) {
        // With A, B held and B, A coming in, the walk makes B, A, B, and the last B goes here.
        beginRemoveRows({}, int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    }
}

std::optional<QString> InstrumentsRowsModel::value(const QString &label) const
{
    const auto found = std::ranges::find(m_rows, label, &Row::label);
    if (found == m_rows.end())
        return std::nullopt;
    return found->value;
}

int InstrumentsRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InstrumentsRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case LabelRole:
        return row.label;
    case ValueRole:
        return row.value;
    default:
        return {};
    }
}

QHash<int, QByteArray> InstrumentsRowsModel::roleNames() const
{
    return {{LabelRole, "label"}, {ValueRole, "value"}};
}
