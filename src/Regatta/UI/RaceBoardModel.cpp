/*
 * Turns the race screen and its store into three things ready for display: the leaderboard, the
 * card of the selected boat and the replay bar. Data flows one way: a change in the store or the
 * screen calls refresh(), which rebuilds all three and then emits changed(). User actions do not
 * touch these results; they write to the screen or the store, whose signals bring the change back
 * through refresh().
 */
#include "Regatta/UI/RaceBoardModel.h"

#include "Core/Clock.h"
#include "Design/Color.h"
#include "Regatta/RaceMath.h"
#include "Regatta/RaceReplay.h"
#include "Regatta/RaceScreenModel.h"
#include "Regatta/RegattaStore.h"
#include "Regatta/UI/RaceBoatCard.h"
#include "Regatta/UI/RaceReplayBar.h"

using namespace Qt::StringLiterals;

RaceBoardModel::RaceBoardModel(RaceScreenModel &screen, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_screen(screen)
    , m_clock(clock)
{
    RegattaStore &store = screen.store();
    // The signals have the same signature, so one list of member pointers can hold them all.
    for (auto signal : {&RegattaStore::stateChanged, &RegattaStore::tracksChanged, &RegattaStore::playbackAtChanged,
                        &RegattaStore::hiddenVesselsChanged})
        connect(&store, signal, this, &RaceBoardModel::refresh);
    connect(&screen, &RaceScreenModel::selectedBoatChanged, this, &RaceBoardModel::refresh);
    connect(&screen, &RaceScreenModel::playingChanged, this, &RaceBoardModel::refresh);
    // Fills the model at once, since the store may already hold a state and would not signal it
    // again.
    refresh();
}

// Comes from the clock passed in, so the time can be controlled from outside. A double holds epoch
// milliseconds exactly.
double RaceBoardModel::nowMs() const
{
    return double(m_clock.now().toMSecsSinceEpoch());
}

bool RaceBoardModel::hasState() const
{
    return m_screen.store().state().has_value();
}

void RaceBoardModel::refresh()
{
    const RegattaStore &store = m_screen.store();
    const auto &state = store.state();
    // Read once, so the leaderboard and the card measure ages from the same instant.
    const double now = nowMs();
    QStringList ids;
    if (state)
        for (const RegattaBoat &boat : state->boats)
            ids.append(boat.vesselId);
    const QHash<QString, QString> colors = RaceMath::colors(ids);
    m_leaderboard.update(state, store.hiddenVessels(), colors, now);

    // Emptied first: with no boat selected, or a selected one that is not displayed, the card
    // stays an empty map.
    m_card.clear();
    if (const auto &selected = m_screen.selectedBoat()) {
        for (const RegattaBoat &boat : m_screen.displayedBoats()) {
            if (boat.vesselId != *selected)
                continue;
            const RaceBoatCard card = RaceBoatCard::of(boat, RaceReplay::trackOf(store.tracks(), boat.vesselId),
                                                       state->regatta.course, store.playbackAt(), now);
            m_card = {{u"vesselId"_s, card.vesselId}, {u"name"_s, card.name},       {u"skipper"_s, card.skipper},
                      {u"time"_s, card.time},         {u"live"_s, card.live},       {u"nowColumn"_s, card.nowColumn},
                      {u"sogNow"_s, card.sogNow},
                      {u"sog30"_s, card.sog30},       {u"sog60"_s, card.sog60},     {u"cogNow"_s, card.cogNow},
                      {u"cog30"_s, card.cog30},       {u"cog60"_s, card.cog60},     {u"nextMark"_s, card.nextMark},
                      {u"color"_s, Color::fromHex(colors.value(boat.vesselId)).name(QColor::HexRgb)}};
            break;
        }
    }

    m_bar.clear();
    if (state) {
        const RaceReplayBar bar = RaceReplayBar::of(state->regatta.startsAt, store.tracks(), store.playbackAt(),
                                                    m_screen.playing());
        m_bar = {{u"start"_s, bar.start},         {u"sliderTo"_s, bar.sliderTo},   {u"shown"_s, bar.shown},
                 {u"live"_s, bar.live()},         {u"playing"_s, bar.playing()},   {u"enabled"_s, bar.enabled},
                 {u"startText"_s, bar.startText}, {u"endText"_s, bar.endText},     {u"centreText"_s, bar.centreText}};
    }
    // Emitted last and on every refresh, so listeners never see a new card beside an old bar.
    Q_EMIT changed();
}

void RaceBoardModel::select(const QString &vesselId)
{
    m_screen.setSelectedBoatText(vesselId);
}

// The set is replaced as a whole, never edited in place, so that the store can compare and signal;
// that signal leads to refresh().
void RaceBoardModel::toggleHidden(const QString &vesselId)
{
    RegattaStore &store = m_screen.store();
    store.setHiddenVessels(toggledHidden(store.hiddenVessels(), vesselId));
}

void RaceBoardModel::closeCard()
{
    m_screen.setSelectedBoat(std::nullopt);
}

namespace {

// Builds a fresh bar from the current state rather than reading m_bar, which holds display values
// only. Its callers have tested hasState(), so they do not reach the start of 0.
RaceReplayBar barOf(RaceScreenModel &screen)
{
    const RegattaStore &store = screen.store();
    return RaceReplayBar::of(store.state() ? store.state()->regatta.startsAt : 0, store.tracks(), store.playbackAt(),
                             screen.playing());
}

void apply(RaceScreenModel &screen, const RaceReplayBar::Move &move)
{
    // playing first, as the controls do: the replay loop never sees the old time while playing
    if (!move.playing)
        screen.setPlaying(false);
    // For a move that pauses, playing has already stopped here; for one that plays, it starts only
    // after this line. Either way the time changes first and playback then runs from it.
    screen.store().setPlaybackAt(move.playbackAt);
    if (move.playing)
        screen.setPlaying(true);
}

} // namespace

// Does nothing before the first state or after the race is closed, as close() empties the state.
// The bar decides what the press means from the current replay time, where none stands for live.
void RaceBoardModel::playPause()
{
    if (!hasState())
        return;
    const RaceReplayBar bar = barOf(m_screen);
    if (bar.enabled)
        apply(m_screen, bar.playPause(m_screen.store().playbackAt()));
}

void RaceBoardModel::backToStart()
{
    if (!hasState())
        return;
    const RaceReplayBar bar = barOf(m_screen);
    if (bar.enabled)
        apply(m_screen, bar.backToStart());
}

void RaceBoardModel::slide(double value)
{
    if (!hasState())
        return;
    const RaceReplayBar bar = barOf(m_screen);
    if (bar.enabled)
        apply(m_screen, bar.slide(value, m_screen.store().playbackAt()));
}

// Does not ask whether the bar is enabled, so a replay can be left even then. When the board is
// already live it returns early and does not disturb the screen.
void RaceBoardModel::backToLive()
{
    if (!hasState() || !m_screen.store().playbackAt())
        return;
    apply(m_screen, RaceReplayBar::backToLive());
}
