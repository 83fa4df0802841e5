#include "Performance/PerfTableSort.h"

#include <cmath>

PerfTableSort::PerfTableSort(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    connect(this, &QAbstractProxyModel::sourceModelChanged, this, &PerfTableSort::apply);
}

void PerfTableSort::sortBy(const QString &key)
{
    setOrder(key, key.toLatin1() == m_key ? !m_ascending : true);
}

void PerfTableSort::setOrder(const QString &key, bool ascending)
{
    const QByteArray role = key.toLatin1();
    if (role == m_key && ascending == m_ascending)
        return;
    m_key = role;
    m_ascending = ascending;
    apply();
    Q_EMIT orderChanged();
}

void PerfTableSort::apply()
{
    if (!sourceModel() || m_key.isEmpty())
        return;
    setSortRole(sourceModel()->roleNames().key(m_key, Qt::DisplayRole));
    // The proxy sorts with a stable sort, by "greater than" when descending: equal rows keep
    // the source's order either way, as the ascending order has them.
    sort(0, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int PerfTableSort::sourceRow(int row) const
{
    const QModelIndex source = mapToSource(index(row, 0));
    return source.isValid() ? source.row() : -1;
}

bool PerfTableSort::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const double l = left.data(sortRole()).toDouble();
    const double r = right.data(sortRole()).toDouble();
    const bool ln = std::isnan(l);
    const bool rn = std::isnan(r);
    // whatever the direction, a row without a figure goes last (descending, the proxy asks
    // lessThan(right, left))
    if (ln || rn)
        return m_ascending ? (!ln && rn) : (ln && !rn);
    return l < r;
}
