#pragma once

#include "Navigation/NavConnections.h"
#include "Navigation/NavTracePoint.h"
#include "Navigation/NavViewRows.h"
#include "Navigation/NavigationModel.h"
#include "Navigation/NavigationWeatherModels.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>
#include <vector>

/** What the weather timeline bar shows and how its sliders map to the model. Pure: no state. */
namespace WeatherTimelineRules {

/** The history jumps, in minutes back from now, in the bar's order. */
inline constexpr std::array<int, 4> kHistoryPresets{15, 30, 60, 180};

/** "-15 min", or "-1 h" from 60 minutes on (whole hours, truncated). */
[[nodiscard]] QString presetTitle(int minutes);
/** A slider value rounded to the nearest whole index, halves up. */
[[nodiscard]] int sliderIndex(double value);
/** The scrub index of the history slider at `value`: none (live) at the last point or beyond. */
[[nodiscard]] std::optional<int> scrubForSlider(double value, int traceCount);
/** Where the history slider sits: the scrubbed point, else the last one (0 for an empty trace). */
[[nodiscard]] int historyPosition(int traceCount, const std::optional<int> &scrubIndex);
/** The scrubbed point's time ("HH:mm:ss"), or "Direct" without one inside the trace. */
[[nodiscard]] QString historyTimeLabel(const std::vector<NavTracePoint> &trace, const std::optional<int> &scrubIndex);
/** The forecast time shown, "—" without one. */
[[nodiscard]] QString selectedTimeText(const std::optional<double> &selectedTime);
/** The name of the model drawn for the leading field, "Modèle" without one. */
[[nodiscard]] QString chooserLabel(const std::optional<NavWeatherModel> &model);
/** The bar is in the bottom place while no replay runs and the layer or the history is on. */
[[nodiscard]] bool shown(bool replaying, bool showWeather, bool historyMode);
/** The history entry needs a trace and no replay. */
[[nodiscard]] bool showsHistoryEntry(bool replaying, int traceCount);
/** "DIRECT" or "HISTORIQUE". */
[[nodiscard]] QString liveBadge(bool isLive);

} // namespace WeatherTimelineRules

/**
 * The weather timeline bar over the navigation model: the forecast row's chooser, time and
 * slider, and the history row's badge, time, slider and jumps. It keeps nothing of its own:
 * every value is worked out again when the model changes, and every action writes the model.
 * The view reads it again (`changed`) only while the bar is `shown`, and once when it shows or
 * hides: a change to a hidden item still has the window draw a frame, and the map's camera and
 * the live trace change every second or so. The trace's growth is told only while the history
 * row shows, or when the forecast row's way into it appears or goes. Main thread only.
 */
class WeatherTimelineBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool historyMode READ historyMode NOTIFY changed)
    // the forecast row
    Q_PROPERTY(QString chooserSymbol READ chooserSymbol NOTIFY changed)
    Q_PROPERTY(QString chooserLabel READ chooserLabel NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(QString selectedTimeText READ selectedTimeText NOTIFY changed)
    /** The slider's accessible value: empty without a selected time. */
    Q_PROPERTY(QString selectedTimeAccessible READ selectedTimeAccessible NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool showsHistoryEntry READ showsHistoryEntry NOTIFY changed)
    Q_PROPERTY(int timeCount READ timeCount NOTIFY changed)
    Q_PROPERTY(int timeIndex READ timeIndex NOTIFY changed)
    // the history row
    Q_PROPERTY(bool live READ live NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(QString historyTime READ historyTime NOTIFY changed)
    Q_PROPERTY(int traceCount READ traceCount NOTIFY changed)
    Q_PROPERTY(int historyPosition READ historyPosition NOTIFY changed)
    Q_PROPERTY(QString traceStart READ traceStart NOTIFY changed)
    Q_PROPERTY(QString traceEnd READ traceEnd NOTIFY changed)
    /** [{minutes, title}] of the history jumps. */
    Q_PROPERTY(QList<NavHistoryPreset> presets READ presets CONSTANT)

public:
    explicit WeatherTimelineBarModel(QObject *parent = nullptr);

    [[nodiscard]] NavigationModel *model() const { return m_model.data(); }
    void setModel(NavigationModel *model);

    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool historyMode() const;
    [[nodiscard]] QString chooserSymbol() const;
    [[nodiscard]] QString chooserLabel() const;
    [[nodiscard]] bool playing() const;
    [[nodiscard]] QString selectedTimeText() const;
    [[nodiscard]] QString selectedTimeAccessible() const;
    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool showsHistoryEntry() const;
    [[nodiscard]] int timeCount() const;
    [[nodiscard]] int timeIndex() const;
    [[nodiscard]] bool live() const;
    [[nodiscard]] QString badge() const;
    [[nodiscard]] QString historyTime() const;
    [[nodiscard]] int traceCount() const;
    [[nodiscard]] int historyPosition() const;
    [[nodiscard]] QString traceStart() const;
    [[nodiscard]] QString traceEnd() const;
    [[nodiscard]] static QList<NavHistoryPreset> presets();

    /** Opens the weather panel, in place of any other; an open weather panel stays open. */
    Q_INVOKABLE void chooseModel();
    Q_INVOKABLE void step(int delta);
    Q_INVOKABLE void togglePlaying();
    Q_INVOKABLE void jumpToNow();
    /** The forecast slider moved: playback stops, then the nearest index is selected. */
    Q_INVOKABLE void moveForecast(double value);
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void jump(int minutesAgo);
    /** The history slider moved: its last point is the live boat. */
    Q_INVOKABLE void moveHistory(double value);
    /** Back to the live boat, followed and centred; the history row stays. */
    Q_INVOKABLE void goLive();
    /** Back to the live boat, then the forecast row. */
    Q_INVOKABLE void closeHistory();

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    /** Tells the view to read everything again. */
    void tell();
    /** Something the bar shows changed in the model: told while shown, or as it shows or hides. */
    void noteModelChange();
    /** A longer or shorter trace: told only while the bar shows what follows from it. */
    void traceGrew();

    QPointer<NavigationModel> m_model;
    NavConnections m_connections;
    // as last told: whether the bar showed, and the forecast row's way into the history
    bool m_toldShown = false;
    bool m_toldEntry = false;
};
