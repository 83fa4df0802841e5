#pragma once

#include "Performance/PerfManeuvers.h"
#include "Performance/PerfSessionState.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

/**
 * The scored manoeuvres of its session as table rows, in the session's order: the cells'
 * texts, whether the row is the manoeuvre picked, and the time the table sorts by ("t").
 * Unscored manoeuvres are never listed. Main thread.
 */
class PerfManeuversModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PerfSessionState *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TimeRole,
        SelectedRole,
        TimeTextRole,
        TypeTextRole,
        TwsTextRole,
        AngleTextRole,
        SogsTextRole,
        RecoveryTextRole,
        LossTextRole,
        CompactTextRole,
    };

    /** The texts of one manoeuvre's row; `loss` is also the compact row's trailing text. */
    struct Cells
    {
        QString time, type, tws, angle, sogs, recovery, loss, compact;
        friend bool operator==(const Cells &, const Cells &) = default;
    };
    [[nodiscard]] static Cells cells(const PerfManeuver &maneuver);

    explicit PerfManeuversModel(QObject *parent = nullptr);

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
    void reselect();

    QPointer<PerfSessionState> m_session;
    QList<QMetaObject::Connection> m_followed;
    std::vector<PerfManeuver> m_scored;
    /** Each row's texts, made the first time one of them is asked. */
    mutable std::vector<std::optional<Cells>> m_cells;
};
