/*
 * Holds what the views of one session share and tells them what changed. Each setter drops an
 * equal value, stores a new one and then emits its signal, so a slot reads the new state and
 * setting the same value twice notifies once. The pick methods look an id up in the analysis and
 * go through those setters.
 */
#include "Performance/PerfSessionState.h"

#include "Performance/PerfTrackDrawing.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

PerfSessionState::PerfSessionState(QObject *parent)
    : QObject(parent)
{
}

void PerfSessionState::setAnalysis(PerfSessionAnalysis analysis)
{
    // An equal analysis also keeps the focus and the picked manoeuvre; a different one clears
    // them, as they refer to the old session's times and ids.
    if (m_analysis == analysis)
        return;
    m_analysis = std::move(analysis);
    Q_EMIT analysisChanged();
    setFocus(std::nullopt);
    setSelectedManeuver({});
}

void PerfSessionState::setPolar(PerfPolar polar)
{
    if (m_polar == polar)
        return;
    m_polar = std::move(polar);
    Q_EMIT polarChanged();
}

void PerfSessionState::setFocus(std::optional<PerfTimeRange> focus)
{
    if (m_focus == focus)
        return;
    m_focus = focus;
    Q_EMIT focusChanged();
}

std::span<const PerfSample> PerfSessionState::focusedSamples() const
{
    return PerfTrackDrawing::focused(m_analysis.samples, m_focus);
}

void PerfSessionState::setColorByPos(bool byPos)
{
    if (m_colorByPos == byPos)
        return;
    m_colorByPos = byPos;
    Q_EMIT colorByPosChanged();
}

void PerfSessionState::setTableTab(const QString &tab)
{
    if (m_tableTab == tab)
        return;
    m_tableTab = tab;
    Q_EMIT tableTabChanged();
}

void PerfSessionState::setSelectedManeuver(const QString &id)
{
    if (m_selectedManeuver == id)
        return;
    m_selectedManeuver = id;
    Q_EMIT selectedManeuverChanged();
}

QString PerfSessionState::legsTabLabel() const
{
    return QCoreApplication::translate("PerfSessionState", "Bords · ") + QString::number(m_analysis.legs.size());
}

QString PerfSessionState::maneuversTabLabel() const
{
    // Counts only the manoeuvres that pickManeuver() accepts.
    const auto scored = std::count_if(m_analysis.maneuvers.begin(), m_analysis.maneuvers.end(),
                                      [](const PerfManeuver &m) { return m.scored; });
    return QCoreApplication::translate("PerfSessionState", "Manœuvres · ") + QString::number(scored);
}

void PerfSessionState::pickLeg(const QString &id)
{
    const auto leg = std::find_if(m_analysis.legs.begin(), m_analysis.legs.end(), [&](const PerfLeg &l) { return l.id == id; });
    if (leg == m_analysis.legs.end())
        return;
    // A second pick of the same leg thus releases it; the picked manoeuvre stays as it was.
    if (m_focus && m_focus->start == leg->start)
        setFocus(std::nullopt);
    else
        setFocus(PerfTimeRange{leg->start, leg->end});
}

void PerfSessionState::pickManeuver(const QString &id)
{
    const auto m = std::find_if(m_analysis.maneuvers.begin(), m_analysis.maneuvers.end(),
                                [&](const PerfManeuver &x) { return x.scored && x.id == id; });
    if (m == m_analysis.maneuvers.end())
        return;
    setSelectedManeuver(m->id);
    // Times are in milliseconds: a manoeuvre at 1,000,000 gives a focus from 940,000 to 1,090,000.
    // Picking it again changes nothing, unlike a leg.
    setFocus(PerfTimeRange{m->t - 60'000, m->t + 90'000});
}

void PerfSessionState::clearFocus()
{
    setFocus(std::nullopt);
    setSelectedManeuver({});
}
