#include "Performance/PerfManeuversModel.h"

#include "Core/Fmt.h"
#include "Performance/PerfFmt.h"

PerfManeuversModel::Cells PerfManeuversModel::cells(const PerfManeuver &m)
{
    Cells c;
    c.time = Fmt::InstantFormat::current("jmm").at(m.t);
    c.type = PerfFmt::maneuverLabel(m.type);
    c.tws = Fmt::decimal(m.tws, 1, Fmt::Rounding::AsStored);
    c.angle = Fmt::angle(m.angle, 0, Fmt::Missing::DashAndUnit);
    c.sogs = Fmt::decimal(m.entrySog, 1, Fmt::Rounding::AsStored) + QStringLiteral(" / ")
             + Fmt::decimal(m.minSog, 1, Fmt::Rounding::AsStored) + QStringLiteral(" / ")
             + Fmt::decimal(m.exitSog, 1, Fmt::Rounding::AsStored);
    c.recovery = Fmt::duration(m.recoverySeconds, Fmt::DurationStyle::Compact);
    c.loss = Fmt::decimal(m.lossSeconds, 0, Fmt::Rounding::AsStored) + QStringLiteral(" s · ")
             + Fmt::decimal(m.lossMeters, 0, Fmt::Rounding::AsStored) + QStringLiteral(" m");
    c.compact = c.time + QStringLiteral(" · ") + c.type;
    return c;
}

PerfManeuversModel::PerfManeuversModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void PerfManeuversModel::setSession(PerfSessionState *session)
{
    if (m_session == session)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_followed))
        disconnect(c);
    m_followed.clear();
    m_session = session;
    if (session) {
        m_followed << connect(session, &PerfSessionState::analysisChanged, this, &PerfManeuversModel::reload)
                   << connect(session, &PerfSessionState::selectedManeuverChanged, this, &PerfManeuversModel::reselect);
    }
    reload();
    Q_EMIT sessionChanged();
}

void PerfManeuversModel::reload()
{
    beginResetModel();
    m_scored.clear();
    if (m_session) {
        for (const PerfManeuver &m : m_session->analysis().maneuvers) {
            if (m.scored)
                m_scored.push_back(m);
        }
    }
    m_cells.assign(m_scored.size(), std::nullopt);
    endResetModel();
}

void PerfManeuversModel::reselect()
{
    if (!m_scored.empty())
        Q_EMIT dataChanged(index(0), index(int(m_scored.size()) - 1), {SelectedRole});
}

QString PerfManeuversModel::idAt(int row) const
{
    return row >= 0 && size_t(row) < m_scored.size() ? m_scored[size_t(row)].id : QString();
}

int PerfManeuversModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_scored.size());
}

QVariant PerfManeuversModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PerfManeuver &m = m_scored[size_t(index.row())];
    switch (role) {
    case IdRole: return m.id;
    case TimeRole: return m.t;
    case SelectedRole: return m_session && !m_session->selectedManeuver().isEmpty() && m_session->selectedManeuver() == m.id;
    default: break;
    }
    std::optional<Cells> &made = m_cells[size_t(index.row())];
    if (!made)
        made = cells(m);
    const Cells &c = *made;
    switch (role) {
    case TimeTextRole: return c.time;
    case TypeTextRole: return c.type;
    case TwsTextRole: return c.tws;
    case AngleTextRole: return c.angle;
    case SogsTextRole: return c.sogs;
    case RecoveryTextRole: return c.recovery;
    case LossTextRole: return c.loss;
    case CompactTextRole: return c.compact;
    default: return {};
    }
}

QHash<int, QByteArray> PerfManeuversModel::roleNames() const
{
    return {{IdRole, "maneuverId"},   {TimeRole, "t"},           {SelectedRole, "selected"},
            {TimeTextRole, "timeText"}, {TypeTextRole, "typeText"}, {TwsTextRole, "twsText"},
            {AngleTextRole, "angleText"}, {SogsTextRole, "sogsText"}, {RecoveryTextRole, "recoveryText"},
            {LossTextRole, "lossText"}, {CompactTextRole, "compactText"}};
}
