/*
 * Turns the replay state of a navigation model into the texts and limits of the replay bar, and
 * writes the bar's controls back to that model. The rules are free functions over plain values;
 * the bar's class fetches those values on each read and keeps no replay state of its own. Five
 * signals of the navigation model are folded into one changed signal, at which the bound
 * properties are read again.
 */
#include "Navigation/ReplayBar.h"

#include "Core/Fmt.h"
#include "Navigation/NavigationModel.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QString ReplayBarRules::stateLabel(bool playing, double speed)
{
    if (!playing)
        return u"REPLAY EN PAUSE"_s;
    // %g drops trailing zeros: 2.0 gives "2", and 1.5 gives "1.5", whose point then becomes a
    // comma.
    return u"REPLAY ×"_s + QString::asprintf("%g", speed).replace(u'.', u',');
}

QString ReplayBarRules::clock(const std::vector<NavTracePoint> &points, int index)
{
    // Index 0 of an empty list is caught by the second test, so the access below stays within the
    // points.
    if (index < 0 || size_t(index) >= points.size())
        return u"—"_s;
    return Fmt::clock(points[size_t(index)].ts);
}

int ReplayBarRules::index(double sliderValue)
{
    return int(std::round(sliderValue));
}

QVariantList ReplayBarRules::speedChoices()
{
    return {QVariantMap{{u"value"_s, 1.0}, {u"label"_s, u"×1"_s}},
            QVariantMap{{u"value"_s, 1.5}, {u"label"_s, u"×1,5"_s}},
            QVariantMap{{u"value"_s, 2.0}, {u"label"_s, u"×2"_s}}};
}

ReplayBarModel::ReplayBarModel(QObject *parent)
    : QObject(parent)
{
}

void ReplayBarModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    m_connections.clear();
    m_model = model;
    if (model) {
        m_connections += model->watch(this,
                                      {&NavigationModel::replayChanged, &NavigationModel::replayPointsChanged,
                                       &NavigationModel::replayIndexChanged, &NavigationModel::replayPlayingChanged,
                                       &NavigationModel::replaySpeedChanged},
                                      [this] { Q_EMIT changed(); });
    }
    // Both are sent for a null model too, so that the bar falls back to the paused label, the dash
    // and a last index of 0.
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

QString ReplayBarModel::stateLabel() const
{
    return m_model ? ReplayBarRules::stateLabel(m_model->replayPlaying(), m_model->replaySpeed())
                   : ReplayBarRules::stateLabel(false, 1);
}

QString ReplayBarModel::clock() const
{
    return m_model ? ReplayBarRules::clock(m_model->replayPoints(), m_model->replayIndex()) : u"—"_s;
}

bool ReplayBarModel::canPlay() const
{
    return m_model && m_model->replayCount() >= 2;
}

int ReplayBarModel::lastIndex() const
{
    // Clamped so that an empty replay gives 0 and not -1; 5 points give 4.
    return m_model ? std::max(0, m_model->replayCount() - 1) : 0;
}

void ReplayBarModel::togglePlaying()
{
    if (m_model)
        m_model->setReplayPlaying(!m_model->replayPlaying());
}

void ReplayBarModel::seek(double sliderValue)
{
    if (!m_model)
        return;
    m_model->setReplayPlaying(false);
    m_model->setReplayIndex(ReplayBarRules::index(sliderValue));
}
