#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

/**
 * The sort order of a performance table: one sortable column (a role of the source model
 * holding a number) and its direction. Rows that compare equal keep the source's order in both
 * directions, and a row that is not a number goes last ascending. Clicking the header of the
 * column sorted reverses it; another column sorts ascending. Main thread.
 */
class PerfTableSort : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sortKey READ sortKey NOTIFY orderChanged)
    Q_PROPERTY(bool ascending READ ascending NOTIFY orderChanged)

public:
    explicit PerfTableSort(QObject *parent = nullptr);

    [[nodiscard]] QString sortKey() const { return QString::fromLatin1(m_key); }
    [[nodiscard]] bool ascending() const { return m_ascending; }

    /** Sorts by the source's role named `key`, ascending, reversing it when it is already the key. */
    Q_INVOKABLE void sortBy(const QString &key);
    /** Sorts by `key` in the given direction. */
    void setOrder(const QString &key, bool ascending);
    /** The source model's row shown at `row` of the sorted order; -1 outside it. */
    Q_INVOKABLE int sourceRow(int row) const;

Q_SIGNALS:
    void orderChanged();

protected:
    [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void apply();

    QByteArray m_key;
    bool m_ascending = true;
};
