#pragma once

#include "Performance/PerfLegs.h"
#include "Performance/PerfSessionState.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

/**
 * The legs of its session as table rows, in the session's order: the cells' texts and
 * colours, and the figures the table sorts by ("start", "seconds", "distance"). Main thread.
 */
class PerfLegsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PerfSessionState *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        StartRole,
        SecondsRole,
        DistanceRole,
        StartTextRole,
        PosTextRole,
        PosColorRole,
        DurationTextRole,
        DistanceTextRole,
        TwsTextRole,
        TwaTextRole,
        SogTextRole,
        PctTextRole,
        PctColorRole,
        VmgTextRole,
        LostTextRole,
        CompactTextRole,
    };

    /** The texts of one leg's row. */
    struct Cells
    {
        QString start, pos, duration, distance, tws, twa, sog, pct, vmg, lost, compact;
        friend bool operator==(const Cells &, const Cells &) = default;
    };
    [[nodiscard]] static Cells cells(const PerfLeg &leg);

    explicit PerfLegsModel(QObject *parent = nullptr);

    [[nodiscard]] PerfSessionState *session() const { return m_session; }
    void setSession(PerfSessionState *session);

    /** The id of the record at `row`; empty outside the rows. */
    [[nodiscard]] Q_INVOKABLE QString idAt(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void sessionChanged();

private:
    void reload();

    QPointer<PerfSessionState> m_session;
    QMetaObject::Connection m_followed;
    std::vector<PerfLeg> m_legs;
    /** Each row's texts, made the first time one of them is asked (a row's figures and times together). */
    mutable std::vector<std::optional<Cells>> m_cells;
};
