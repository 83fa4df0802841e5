/*
 * Keeps the view data of one session for QML in four groups: blocks, figures, trace title and
 * captions. Signals of the session and of the preferences store run the rebuild of the groups they
 * touch. A rebuild works out its values, stores them through assign and emits at most once, after
 * its members are set, so a listener finds the group consistent. Changing the session cuts the old
 * links before the new ones are made, then rebuilds all four groups.
 */
#include "Performance/PerfSessionColumn.h"

#include "Core/Fmt.h"
#include "Performance/PerfFmt.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QCoreApplication>

namespace {

const QString kHiddenKey = QStringLiteral("hiddenSessionBlocks");

QString columnText(const char *french)
{
    return QCoreApplication::translate("PerfSessionColumn", french);
}

PerfSideFigure sideFigure(const PerfSessionBlocks::SideRow &row)
{
    // An absent percentage becomes an invalid QVariant, which QML sees as undefined, so it stays
    // distinct from a real 0.
    return {row.label, row.pct ? QVariant(*row.pct) : QVariant(), row.pctText};
}

/** Sets `field` and reports whether it changed. */
template<typename T>
bool assign(T &field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

PerfSessionColumn::PerfSessionColumn(QObject *parent)
    : QObject(parent)
{
    // There is no session or store yet, so these fill in the texts and tiles of the empty state
    // before the first binding reads them.
    rebuildBlocks();
    rebuildFigures();
    rebuildTraceTitle();
    rebuildCaptions();
}

void PerfSessionColumn::setSession(PerfSessionState *session)
{
    if (m_session == session)
        return;
    // Left connected, the former session would go on triggering rebuilds, and setting it again
    // later would connect it twice.
    for (const QMetaObject::Connection &c : std::as_const(m_sessionLinks))
        disconnect(c);
    m_sessionLinks.clear();
    m_session = session;
    if (session) {
        // The analysis feeds both groups: its summary carries noWind for the blocks, and the
        // figures come from the summary and the insights.
        m_sessionLinks << connect(session, &PerfSessionState::analysisChanged, this, [this] {
            rebuildBlocks();
            rebuildFigures();
        }) << connect(session, &PerfSessionState::focusChanged, this, &PerfSessionColumn::rebuildCaptions)
                       << connect(session, &PerfSessionState::colorByPosChanged, this, &PerfSessionColumn::rebuildTraceTitle);
    }
    // These run for a null session too, which returns the column to its empty state. They come
    // before sessionChanged, so its listeners already read the new values.
    rebuildBlocks();
    rebuildFigures();
    rebuildTraceTitle();
    rebuildCaptions();
    Q_EMIT sessionChanged();
}

void PerfSessionColumn::setPreferences(PreferencesStore *preferences)
{
    if (m_preferences == preferences)
        return;
    // Before the first store is set this link is a default-constructed connection, for which
    // disconnect merely returns false.
    disconnect(m_preferencesLink);
    m_preferences = preferences;
    // a change made on another device arrives with the next pull, as a change of the settings
    if (preferences)
        m_preferencesLink = connect(preferences, &PreferencesStore::settingsChanged, this, &PerfSessionColumn::rebuildBlocks);
    rebuildBlocks();
    Q_EMIT preferencesChanged();
}

void PerfSessionColumn::rebuildBlocks()
{
    const QSet<QString> hidden = PerfSessionBlocks::hiddenSet(m_preferences ? m_preferences->strings(kHiddenKey) : QStringList());
    // No session counts as no wind, so the blocks that need wind stay out until one is set.
    const bool noWind = m_session ? m_session->analysis().summary.noWind : true;
    QStringList blocks;
    for (const PerfSessionBlock block : PerfSessionBlocks::column(hidden, noWind))
        blocks << PerfSessionBlocks::rawValue(block);
    bool changed = assign(m_blocks, blocks);
    // assign has to stand left of the ||: on the right, short-circuiting would skip it once an
    // earlier member had changed, and this member would keep its old value.
    changed = assign(m_noWind, noWind) || changed;
    changed = assign(m_allHidden, PerfSessionBlocks::allHidden(hidden)) || changed;
    changed = assign(m_summaryShown, !hidden.contains(PerfSessionBlocks::rawValue(PerfSessionBlock::summary))) || changed;
    if (changed)
        Q_EMIT blocksChanged();
}

void PerfSessionColumn::rebuildFigures()
{
    // Without a session a default summary still yields the six tiles and three shares, while the
    // insights below stay empty.
    const PerfSummary summary = m_session ? m_session->analysis().summary : PerfSummary{};
    QList<PerfTileRow> tiles;
    for (const PerfSessionBlocks::Tile &t : PerfSessionBlocks::tiles(summary))
        tiles << PerfTileRow{t.label, t.value, t.unit, int(t.tone), t.hint};
    QList<PerfInsightRow> insights;
    if (m_session) {
        for (const PerfSessionBlocks::InsightRow &r : PerfSessionBlocks::insightRows(m_session->analysis().insights))
            insights << PerfInsightRow{r.id, r.symbol, int(r.tone), r.title, r.gain, r.detail};
    }
    const PerfSessionBlocks::Balance balance = PerfSessionBlocks::balance(summary);
    QList<PerfShareRow> shares;
    for (const PerfSessionBlocks::Share &s : balance.shares)
        shares << PerfShareRow{s.label, QString::fromLatin1(PerfFmt::posHex(s.pos)), s.fraction, s.share, s.pct};
    QList<PerfTackSection> tacks;
    // The two sides become a plain list, port first, so their order carries meaning for whoever
    // reads it by index.
    for (const PerfSessionBlocks::TackSection &t : balance.tacks)
        tacks << PerfTackSection{t.label, {sideFigure(t.port), sideFigure(t.starboard)}};
    QList<PerfSideFigure> winds;
    for (const PerfSessionBlocks::SideRow &row : balance.winds)
        winds << sideFigure(row);
    bool changed = assign(m_tiles, tiles);
    changed = assign(m_insights, insights) || changed;
    changed = assign(m_shares, shares) || changed;
    changed = assign(m_tackSections, tacks) || changed;
    changed = assign(m_windRows, winds) || changed;
    if (changed)
        Q_EMIT figuresChanged();
}

void PerfSessionColumn::rebuildTraceTitle()
{
    // No session gives the same title as colouring by speed, the second text.
    const bool byPos = m_session && m_session->colorByPos();
    if (assign(m_traceTitle, byPos ? columnText("Allures sur le plan d’eau") : columnText("Où le bateau allait vite")))
        Q_EMIT traceTitleChanged();
}

void PerfSessionColumn::rebuildCaptions()
{
    const std::optional<PerfTimeRange> focus = m_session ? m_session->focus() : std::nullopt;
    bool changed = assign(m_polarCaption, focus ? columnText("Limité à la plage zoomée")
                                                : columnText("Chaque point = quelques secondes de navigation"));
    const Fmt::InstantFormat &clock = Fmt::InstantFormat::current("jmm");
    // The caption contains both ends of the range, so moving the zoom changes it while the polar
    // caption keeps its text. One signal covers both.
    changed = assign(m_timelineCaption, focus ? columnText("Zoom ") + clock.at(focus->start) + QStringLiteral(" → ")
                                                    + clock.at(focus->end)
                                              : columnText("Bords colorés par allure, losanges = manœuvres"))
              || changed;
    if (changed)
        Q_EMIT captionsChanged();
}
