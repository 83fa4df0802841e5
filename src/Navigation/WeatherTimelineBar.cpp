/*
 * Turns the navigation model's state into the texts, flags and slider positions of the weather
 * timeline bar, and sends the bar's buttons and slider moves back to that model. The free
 * functions do the rounding, the wording and the conditions; the methods around them mostly fetch
 * the inputs and supply an answer for when no model is set. Model signals pass through two filters
 * that compare the bar's present state with what was last told, so a hidden bar stays quiet.
 * Actions store nothing here: what they change comes back through the model's own signals.
 */
#include "Navigation/WeatherTimelineBar.h"

#include "Core/Fmt.h"
#include "Navigation/RailPanel.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace WeatherTimelineRules {

// The integer division comes before the multiplication, so 90 gives 1 * 3600 seconds and reads as
// one hour, and 180 gives 10800 seconds. Up to 59 the minutes are kept as they are.
QString presetTitle(int minutes)
{
    // past an hour the title keeps the whole hours only
    return u'-' + Fmt::duration(minutes > 59 ? minutes / 60 * 3600.0 : minutes * 60.0, Fmt::DurationStyle::Minutes);
}

int sliderIndex(double value)
{
    // Adding a half and flooring sends halves up on both sides of zero: 2.5 gives 3 and -0.5 gives
    // 0, where std::round would give -1. The value must be finite and fit an int, or the
    // conversion is undefined.
    return int(std::floor(value + 0.5));
}

std::optional<int> scrubForSlider(double value, int traceCount)
{
    const int index = sliderIndex(value);
    // With 10 points, 8.4 gives index 8, while 8.5 rounds to 9, the last point, and so means live.
    // With no point or a single one, any index from 0 up is live too.
    if (index >= traceCount - 1)
        return std::nullopt;
    // Only a negative index is altered here; the upper end was dealt with above.
    return std::max(index, 0);
}

int historyPosition(int traceCount, const std::optional<int> &scrubIndex)
{
    // A given scrub index is returned as it is, without a check against the trace length.
    return scrubIndex ? *scrubIndex : std::max(traceCount - 1, 0);
}

QString historyTimeLabel(const std::vector<NavTracePoint> &trace, const std::optional<int> &scrubIndex)
{
    // An index outside the trace, such as 5 for five points, reads as live instead of being
    // clamped to the nearest point.
    if (scrubIndex && *scrubIndex >= 0 && size_t(*scrubIndex) < trace.size())
        return Fmt::clock(trace[size_t(*scrubIndex)].ts);
    return u"Direct"_s;
}

QString selectedTimeText(const std::optional<double> &selectedTime)
{
    // The conversion drops any fraction of the time value.
    return selectedTime ? Fmt::forecast(qint64(*selectedTime)) : u"—"_s;
}

QString chooserLabel(const std::optional<NavWeatherModel> &model)
{
    return model ? model->name : u"Modèle"_s;
}

bool shown(bool replaying, bool showWeather, bool historyMode)
{
    return !replaying && (showWeather || historyMode);
}

bool showsHistoryEntry(bool replaying, int traceCount)
{
    return !replaying && traceCount > 0;
}

QString liveBadge(bool isLive)
{
    return isLive ? u"DIRECT"_s : u"HISTORIQUE"_s;
}

} // namespace WeatherTimelineRules

WeatherTimelineBarModel::WeatherTimelineBarModel(QObject *parent)
    : QObject(parent)
{
}

void WeatherTimelineBarModel::setModel(NavigationModel *model)
{
    // After the model is destroyed the QPointer reads null, so setting null then returns here
    // without a signal.
    if (m_model == model)
        return;
    // Cleared before the new connections are added, so the set holds those of the current model
    // alone.
    m_connections.clear();
    m_model = model;
    if (model) {
        // everything the bar shows follows from these; one signal tells the view to read again
        const auto noteChange = [this] { noteModelChange(); };
        m_connections += model->watch(
            this,
            {&NavigationModel::catalogChanged, &NavigationModel::selectedModelIdChanged,
             &NavigationModel::selectedMarineModelIdChanged, &NavigationModel::weatherFieldsChanged,
             &NavigationModel::viewportChanged, &NavigationModel::timeIndexChanged, &NavigationModel::playingChanged,
             &NavigationModel::weatherReadyChanged, &NavigationModel::showWeatherChanged,
             &NavigationModel::scrubIndexChanged, &NavigationModel::historyModeChanged, &NavigationModel::replayChanged,
             &NavigationModel::isLiveChanged, &NavigationModel::catalogErrorChanged},
            noteChange);
        // The trace has its own slot because its growth matters to few of the values shown; sent
        // through noteChange it would refresh a visible forecast row at each new point.
        m_connections += connect(model, &NavigationModel::traceChanged, this, &WeatherTimelineBarModel::traceGrew);
        // Qt clears QPointers before it emits destroyed, so m_model is already null when
        // noteChange runs. shown() is then false, and the view is told only if the bar was
        // showing.
        m_connections += connect(model, &QObject::destroyed, this, noteChange);
    }
    Q_EMIT modelChanged();
    tell();
}

void WeatherTimelineBarModel::tell()
{
    // Both flags are stored before the signal, so a handler that causes another model change is
    // compared with the new state.
    m_toldShown = shown();
    m_toldEntry = showsHistoryEntry();
    Q_EMIT changed();
}

void WeatherTimelineBarModel::noteModelChange()
{
    // A bar going from shown to hidden passes once through m_toldShown; tell() then clears that
    // flag and further changes stay silent until the bar shows again.
    if (shown() || m_toldShown)
        tell();
}

void WeatherTimelineBarModel::traceGrew()
{
    // On the forecast row, going from 0 to 1 point tells the view because the history entry
    // appears; going from 1 to 2 does not. The trace has no part in shown(), so this slot has no
    // hiding to report.
    if (shown() && (historyMode() || showsHistoryEntry() != m_toldEntry))
        tell();
}

bool WeatherTimelineBarModel::shown() const
{
    return m_model && WeatherTimelineRules::shown(m_model->replaying(), m_model->showWeather(), m_model->historyMode());
}

bool WeatherTimelineBarModel::historyMode() const
{
    return m_model && m_model->historyMode();
}

QString WeatherTimelineBarModel::chooserSymbol() const
{
    // Without a model, a default-constructed field supplies the symbol.
    return (m_model ? m_model->primaryField() : NavWeatherField()).systemImage();
}

QString WeatherTimelineBarModel::chooserLabel() const
{
    return WeatherTimelineRules::chooserLabel(m_model ? m_model->modelFor(m_model->primaryField()) : std::nullopt);
}

bool WeatherTimelineBarModel::playing() const
{
    return m_model && m_model->playing();
}

QString WeatherTimelineBarModel::selectedTimeText() const
{
    return WeatherTimelineRules::selectedTimeText(m_model ? m_model->selectedTime() : std::nullopt);
}

QString WeatherTimelineBarModel::selectedTimeAccessible() const
{
    // Takes the raw time instead of the finished text, because the text is a dash when there is no
    // time and the accessible value must be empty then.
    const std::optional<double> time = m_model ? m_model->selectedTime() : std::nullopt;
    return time ? WeatherTimelineRules::selectedTimeText(time) : QString();
}

bool WeatherTimelineBarModel::loading() const
{
    // a catalogue that could not be had leaves nothing to wait for: the panel says why
    return m_model && m_model->showWeather() && !m_model->weatherReady() && !m_model->catalogError();
}

bool WeatherTimelineBarModel::showsHistoryEntry() const
{
    return m_model && WeatherTimelineRules::showsHistoryEntry(m_model->replaying(), m_model->traceCount());
}

int WeatherTimelineBarModel::timeCount() const
{
    return m_model ? int(m_model->timeline().size()) : 0;
}

int WeatherTimelineBarModel::timeIndex() const
{
    return m_model ? m_model->timeIndex() : 0;
}

bool WeatherTimelineBarModel::live() const
{
    // No model counts as live, which keeps the badge in line with the "Direct" that historyTime()
    // gives in the same case.
    return !m_model || m_model->isLive();
}

QString WeatherTimelineBarModel::badge() const
{
    return WeatherTimelineRules::liveBadge(live());
}

QString WeatherTimelineBarModel::historyTime() const
{
    return m_model ? WeatherTimelineRules::historyTimeLabel(m_model->trace(), m_model->scrubIndex()) : u"Direct"_s;
}

int WeatherTimelineBarModel::traceCount() const
{
    return m_model ? m_model->traceCount() : 0;
}

int WeatherTimelineBarModel::historyPosition() const
{
    return WeatherTimelineRules::historyPosition(traceCount(), m_model ? m_model->scrubIndex() : std::nullopt);
}

QString WeatherTimelineBarModel::traceStart() const
{
    // Emptiness is tested first because front() on an empty vector is undefined; traceEnd() does
    // the same for back().
    return m_model && !m_model->trace().empty() ? Fmt::hourMinute(m_model->trace().front().ts) : u"—"_s;
}

QString WeatherTimelineBarModel::traceEnd() const
{
    return m_model && !m_model->trace().empty() ? Fmt::hourMinute(m_model->trace().back().ts) : u"—"_s;
}

QList<NavHistoryPreset> WeatherTimelineBarModel::presets()
{
    QList<NavHistoryPreset> list;
    for (const int minutes : WeatherTimelineRules::kHistoryPresets)
        list.append({.minutes = minutes, .title = WeatherTimelineRules::presetTitle(minutes)});
    return list;
}

void WeatherTimelineBarModel::chooseModel()
{
    if (m_model)
        m_model->setPanel(RailPanel::Weather);
}

void WeatherTimelineBarModel::step(int delta)
{
    if (m_model)
        m_model->step(delta);
}

void WeatherTimelineBarModel::togglePlaying()
{
    if (m_model)
        m_model->setPlaying(!m_model->playing());
}

void WeatherTimelineBarModel::jumpToNow()
{
    if (m_model)
        m_model->jumpToNow();
}

void WeatherTimelineBarModel::moveForecast(double value)
{
    if (!m_model)
        return;
    // Playback is stopped before the index is set, so the chosen index is written with playback
    // already off. The index is only rounded here, not limited to the timeline.
    m_model->setPlaying(false);
    m_model->setTimeIndex(WeatherTimelineRules::sliderIndex(value));
}

void WeatherTimelineBarModel::openHistory()
{
    if (m_model)
        m_model->setHistoryMode(true);
}

void WeatherTimelineBarModel::jump(int minutesAgo)
{
    if (m_model)
        m_model->jump(minutesAgo);
}

void WeatherTimelineBarModel::moveHistory(double value)
{
    // Dropping the slider on the last of 50 points stores no index, so historyPosition() moves on
    // to 50 when a 51st point arrives. Dropping it on 48 keeps it at 48.
    if (m_model)
        m_model->setScrubIndex(WeatherTimelineRules::scrubForSlider(value, m_model->traceCount()));
}

void WeatherTimelineBarModel::goLive()
{
    if (!m_model)
        return;
    // The scrub index is cleared before centring, so that what is displayed is the live boat by
    // the time the map is centred on it.
    m_model->setScrubIndex(std::nullopt);
    m_model->setFollow(true);
    m_model->centerOnDisplayed(true);
}

void WeatherTimelineBarModel::closeHistory()
{
    if (!m_model)
        return;
    // Done before the mode changes, so no scrubbed point is carried over to the forecast row.
    goLive();
    m_model->setHistoryMode(false);
}
