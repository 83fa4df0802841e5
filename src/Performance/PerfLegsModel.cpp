/*
 * Shows the legs of a session's analysis as the rows of a flat list. reload() copies the legs
 * whenever the session is replaced or announces a new analysis, and empties the text cache that
 * runs parallel to them. data() answers figures and colours straight from the leg, and builds a
 * row's texts on first demand. A palette change therefore needs no reload, just a notice for the
 * two colour roles.
 */
#include "Performance/PerfLegsModel.h"

#include "Core/Fmt.h"
#include "Design/Theme.h"
#include "Performance/PerfFmt.h"

namespace {

// The unit brings its own leading space.
QString withUnit(const QString &figure, const char *unit)
{
    return figure + QString::fromUtf8(unit);
}

} // namespace

PerfLegsModel::Cells PerfLegsModel::cells(const PerfLeg &leg)
{
    Cells c;
    c.start = Fmt::InstantFormat::current("jmm").at(leg.start);
    c.pos = PerfFmt::posLabel(leg.pos);
    c.duration = Fmt::duration(leg.seconds, Fmt::DurationStyle::Compact);
    // Metres to nautical miles: 3704 m gives 2.
    c.distance = withUnit(Fmt::decimal(leg.distanceM / 1852, 2, Fmt::Rounding::AsStored), " NM");
    c.tws = Fmt::decimal(leg.tws, 1, Fmt::Rounding::AsStored);
    c.twa = Fmt::angle(leg.absTwa);
    // Speed held, then target speed, in one cell; each side is formatted separately, so one may be
    // missing without the other.
    c.sog = Fmt::decimal(leg.sog, 1, Fmt::Rounding::AsStored) + QStringLiteral(" / ")
            + Fmt::decimal(leg.target, 1, Fmt::Rounding::AsStored);
    c.pct = Fmt::percentScaled(leg.pct, 0, Fmt::Rounding::AsStored, Fmt::Missing::DashAndUnit);
    c.vmg = Fmt::percentScaled(leg.vmgPct, 0, Fmt::Rounding::AsStored, Fmt::Missing::DashAndUnit);
    c.lost = Fmt::duration(leg.timeLostSeconds, Fmt::DurationStyle::Compact);
    // Reuses the texts made above, so it has to come after them.
    c.compact = c.start + QStringLiteral(" · ") + c.pos + QStringLiteral(" · ") + c.duration;
    return c;
}

PerfLegsModel::PerfLegsModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // The colours are the theme's: a view keeps what data() gave it until told they changed.
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] {
        // Without rows the last index would be -1, which is no valid index.
        if (!m_legs.empty())
            Q_EMIT dataChanged(index(0), index(int(m_legs.size()) - 1), {PosColorRole, PctColorRole});
    });
}

void PerfLegsModel::setSession(PerfSessionState *session)
{
    if (m_session == session)
        return;
    // The former session must be let go first, or its analyses would go on reloading this model.
    // On the first call the connection is empty and this does nothing.
    disconnect(m_followed);
    m_session = session;
    if (session)
        m_followed = connect(session, &PerfSessionState::analysisChanged, this, &PerfLegsModel::reload);
    // Rows are replaced before the signal, so its receivers already find the new session's legs.
    reload();
    Q_EMIT sessionChanged();
}

void PerfLegsModel::reload()
{
    beginResetModel();
    m_legs = m_session ? m_session->analysis().legs : std::vector<PerfLeg>{};
    // One empty slot a leg: data() indexes both vectors with the same row, and texts of the former
    // legs must not survive. Both change inside the reset, so views don't see them out of step.
    m_cells.assign(m_legs.size(), std::nullopt);
    endResetModel();
}

QString PerfLegsModel::idAt(int row) const
{
    // The sign is tested before the cast, as a negative row would become a huge size_t.
    return row >= 0 && size_t(row) < m_legs.size() ? m_legs[size_t(row)].id : QString();
}

int PerfLegsModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, as a flat list must report for a valid parent.
    return parent.isValid() ? 0 : int(m_legs.size());
}

QVariant PerfLegsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PerfLeg &leg = m_legs[size_t(index.row())];
    // These roles return before the cache is touched, so sorting by figures formats no text.
    // Colours are worked out at each call and so follow the theme.
    switch (role) {
    case IdRole: return leg.id;
    case StartRole: return leg.start;
    case SecondsRole: return leg.seconds;
    case DistanceRole: return leg.distanceM;
    case PosColorRole: return PerfFmt::shown(PerfFmt::posHex(leg.pos));
    case PctColorRole: return PerfFmt::shown(PerfFmt::pctHex(leg.pct));
    default: break;
    }
    // The cache is mutable and filled from a const method without a lock, which holds because the
    // model stays on the main thread.
    std::optional<Cells> &made = m_cells[size_t(index.row())];
    if (!made)
        made = cells(leg);
    const Cells &c = *made;
    switch (role) {
    case StartTextRole: return c.start;
    case PosTextRole: return c.pos;
    case DurationTextRole: return c.duration;
    case DistanceTextRole: return c.distance;
    case TwsTextRole: return c.tws;
    case TwaTextRole: return c.twa;
    case SogTextRole: return c.sog;
    case PctTextRole: return c.pct;
    case VmgTextRole: return c.vmg;
    case LostTextRole: return c.lost;
    case CompactTextRole: return c.compact;
    default: return {};
    }
}

QHash<int, QByteArray> PerfLegsModel::roleNames() const
{
    // QML delegates and sorting refer to these names, so renaming one breaks them without a C++
    // error. "start", "seconds" and "distance" are raw numbers; their "Text" counterparts are for
    // display.
    return {{IdRole, "legId"},
            {StartRole, "start"},
            {SecondsRole, "seconds"},
            {DistanceRole, "distance"},
            {StartTextRole, "startText"},
            {PosTextRole, "posText"},
            {PosColorRole, "posColor"},
            {DurationTextRole, "durationText"},
            {DistanceTextRole, "distanceText"},
            {TwsTextRole, "twsText"},
            {TwaTextRole, "twaText"},
            {SogTextRole, "sogText"},
            {PctTextRole, "pctText"},
            {PctColorRole, "pctColor"},
            {VmgTextRole, "vmgText"},
            {LostTextRole, "lostText"},
            {CompactTextRole, "compactText"}};
}
