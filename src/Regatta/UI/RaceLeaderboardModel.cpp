/*
 * Turns a race state into rows of ready-made display text and edits the held list towards them.
 * update() builds a fresh list of rows, adopt() reconciles m_rows with it through remove, insert,
 * move and change signals, and data() then serves the held rows by role. The header and waiting
 * flag follow after the rows, so a slot on headerChanged already finds the new list.
 */
#include "Regatta/UI/RaceLeaderboardModel.h"

#include "Core/Fmt.h"

#include "Design/Color.h"
#include "Regatta/UI/RaceTexts.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

RaceLeaderboardRow RaceLeaderboardRow::of(const RegattaBoat &boat, bool hidden, const QString &colorHex)
{
    RaceLeaderboardRow row;
    row.vesselId = boat.vesselId;
    row.rank = boat.rank.value_or(0);
    // An optional without a value never equals 1, so an unranked boat is not the leader.
    row.leader = boat.rank == 1;
    row.name = boat.name;
    row.skipper = boat.skipper.value_or(QString());
    row.figures = RaceTexts::gap(boat) + u" / "_s + RaceTexts::speed(boat.sog) + u" / "_s
                  + RaceTexts::course(boat.cog, RaceTexts::Turn::asRounded);
    if (boat.finishedAt)
        row.finish = u"Arrivé à "_s + RaceTexts::clock(double(*boat.finishedAt));
    row.online = boat.online;
    if (boat.online)
        row.status = u"Live"_s;
    else
        row.status = RaceTexts::clock(boat.timestamp ? std::optional<double>(double(*boat.timestamp)) : std::nullopt);
    row.hidden = hidden;
    row.color = Color::fromHex(colorHex).name(QColor::HexRgb);
    return row;
}

QSet<QString> toggledHidden(QSet<QString> hidden, const QString &vesselId)
{
    // remove() reports whether the id was there, so a single lookup decides between taking out and
    // putting in.
    if (!hidden.remove(vesselId))
        hidden.insert(vesselId);
    return hidden;
}

RaceLeaderboardModel::RaceLeaderboardModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void RaceLeaderboardModel::update(const std::optional<RaceState> &state, const QSet<QString> &hidden,
                                  const QHash<QString, QString> &colors, double nowMs)
{
    // Counted from the state, not from the rows: before the start the list is empty while the
    // header still gives the fleet's size.
    const qsizetype count = state ? qsizetype(state->boats.size()) : 0;
    // at the very millisecond of the start the list shows
    const bool waiting = state && nowMs < state->regatta.startsAt;
    // Stays empty without a state or before the start, which makes adopt() remove whatever rows
    // are held.
    std::vector<RaceLeaderboardRow> rows;
    if (state && !waiting) {
        rows.reserve(state->boats.size());
        for (const RegattaBoat &boat : state->boats)
            rows.push_back(RaceLeaderboardRow::of(boat, hidden.contains(boat.vesselId), colors.value(boat.vesselId)));
    }
    adopt(std::move(rows));
    const QString header = Fmt::count(count, u"bateau en flotte"_s, u"bateaux en flotte"_s);
    // Both properties share one signal, sent when either differs, so a poll that changes neither
    // stays silent.
    if (header != m_header || waiting != m_waiting) {
        m_header = header;
        m_waiting = waiting;
        Q_EMIT headerChanged();
    }
}

void RaceLeaderboardModel::adopt(std::vector<RaceLeaderboardRow> rows)
{
    // A row is the n-th boat of its vessel id: a state naming a boat twice still gives two rows.
    const auto occurrences = [](const std::vector<RaceLeaderboardRow> &list) {
        // Boats A, B, A give the keys (A,0), (B,0), (A,1). Keys are therefore unique within a
        // list, which the matching below relies on.
        QHash<QString, int> seen;
        std::vector<std::pair<QString, int>> keys;
        keys.reserve(list.size());
        for (const RaceLeaderboardRow &row : list)
            keys.emplace_back(row.vesselId, seen[row.vesselId]++);
        return keys;
    };
    // Taken before the loop moves rows out of `rows`, so the ids compared later don't depend on
    // moved-from strings.
    const auto wanted = occurrences(rows);
    auto held = occurrences(m_rows);

    QSet<std::pair<QString, int>> kept(wanted.begin(), wanted.end());
    // Runs from the last row down, so that a removal doesn't shift the rows still to be visited.
    // `held` mirrors m_rows through each edit.
    for (qsizetype i = qsizetype(m_rows.size()) - 1; i >= 0; --i) {
        if (kept.contains(held[size_t(i)]))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.erase(m_rows.begin() + i);
        held.erase(held.begin() + i);
        endRemoveRows();
    }
    // Before step i, the first i held keys equal the first i wanted ones. Held A, B, C and wanted
    // C, A, D: B is already gone, C moves from 1 to 0, A is in place, D is inserted at 2. As no
    // unwanted key is left, both lists end with the same length.
    for (size_t i = 0; i < rows.size(); ++i) {
        size_t from = i;
        while (from < held.size() && held[from] != wanted[i])
            ++from;
        if (from == held.size()) {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(m_rows.begin() + qsizetype(i), std::move(rows[i]));
            held.insert(held.begin() + qsizetype(i), wanted[i]);
            endInsertRows();
            continue;
        }
        if (from != i) {
            // `from` is always above i here, so i is a valid destination: the row lands before the
            // one now at i. Qt refuses a move of a row onto itself, hence the test above.
            beginMoveRows({}, int(from), int(from), {}, int(i));
            // Rotates the range i to `from` by one place: with i = 0 and from = 2, A, B, C becomes
            // C, A, B, the others keeping their order.
            std::rotate(m_rows.begin() + qsizetype(i), m_rows.begin() + qsizetype(from), m_rows.begin() + qsizetype(from) + 1);
            std::rotate(held.begin() + qsizetype(i), held.begin() + qsizetype(from), held.begin() + qsizetype(from) + 1);
            endMoveRows();
        }
        // An unchanged row sends nothing. A changed one names no roles in dataChanged, which tells
        // views that all of them may differ.
        if (!(m_rows[i] == rows[i])) {
            m_rows[i] = std::move(rows[i]);
            const QModelIndex at = index(int(i));
            Q_EMIT dataChanged(at, at);
        }
    }
}

int RaceLeaderboardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RaceLeaderboardModel::data(const QModelIndex &index, int role) const
{
    // Guards the unchecked vector access below against an invalid, foreign or out-of-range index.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RaceLeaderboardRow &row = m_rows[size_t(index.row())];
    switch (role) {
    case VesselIdRole: return row.vesselId;
    case RankRole: return row.rank;
    case LeaderRole: return row.leader;
    case NameRole: return row.name;
    case SkipperRole: return row.skipper;
    case FiguresRole: return row.figures;
    case FinishRole: return row.finish;
    case StatusRole: return row.status;
    case OnlineRole: return row.online;
    case HiddenRole: return row.hidden;
    case ColorRole: return row.color;
    // The label names what a press would do, so a hidden boat offers to be shown.
    case EyeLabelRole: return QString((row.hidden ? u"Afficher "_s : u"Masquer "_s) + row.name);
    default: return {};
    }
}

QHash<int, QByteArray> RaceLeaderboardModel::roleNames() const
{
    return {
        {VesselIdRole, "vesselId"}, {RankRole, "rank"},         {LeaderRole, "leader"},
        {NameRole, "name"},         {SkipperRole, "skipper"},   {FiguresRole, "figures"},
        {FinishRole, "finish"},     {StatusRole, "status"},     {OnlineRole, "online"},
        {HiddenRole, "hidden"},     {ColorRole, "color"},       {EyeLabelRole, "eyeLabel"},
    };
}
