#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

/**
 * A card's rows of a label and a value, each label once. A new set of rows tells the view only
 * what moved: the rows that came or went, and the values that changed, so a second's new count
 * redraws one text rather than making every row again. Main thread.
 */
class InstrumentsRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    struct Row
    {
        QString label;
        QString value;
        bool operator==(const Row &) const = default;
    };
    enum Role { LabelRole = Qt::UserRole + 1, ValueRole };

    using QAbstractListModel::QAbstractListModel;

    /** Takes `rows` in: rows whose label is gone leave, new labels come in at their place, changed values are told. */
    void setRows(std::vector<Row> rows);
    [[nodiscard]] const std::vector<Row> &rows() const { return m_rows; }
    /** The value under `label`; none without such a row. */
    [[nodiscard]] std::optional<QString> value(const QString &label) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Row> m_rows;
};
