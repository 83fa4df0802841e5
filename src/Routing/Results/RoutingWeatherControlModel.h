#pragma once

#include "Routing/Store/RoutingModel.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class RoutingMapController;
class RtObserver;

/** What the routing map's weather layer says it draws. */
struct RtWeatherLayerState
{
    /** Empty when no model is shown. */
    QString modelName;
    /** The model's run and the frame drawn, in milliseconds since 1970. */
    std::optional<double> runAt;
    std::optional<double> frameTime;
    bool displayed = false;
    /** Empty when all is well. */
    QString message;
    friend bool operator==(const RtWeatherLayerState &, const RtWeatherLayerState &) = default;
};

/** A stop of the wind scale: the speed in whole knots and its colours. */
struct RtWindScaleCell
{
    Q_GADGET
    QML_VALUE_TYPE(rtWindScaleCell)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString color MEMBER color)
    Q_PROPERTY(QString nightKey MEMBER nightKey)

public:
    QString text;
    /** "#rrggbb" by day; in night red the palette colour named `nightKey`. */
    QString color;
    QString nightKey;
    friend bool operator==(const RtWindScaleCell &, const RtWindScaleCell &) = default;
};

/** The weather control's lines and its wind scale. */
namespace RtWeatherControlTexts {

/** "GFS · dernier run " and the run, or the em dash without one; empty without a model. */
[[nodiscard]] QString modelLine(const QString &modelName, const std::optional<double> &runAtMs);
/**
 * "Vent · " and the frame drawn, then " · lecture du routage" while a route is shown or
 * " · départ" while none is; empty unless a frame with a readable time is displayed.
 */
[[nodiscard]] QString windLine(const RtWeatherLayerState &layer, bool routeShown);

using ScaleCell = RtWindScaleCell;
/** The map's wind ramp stop by stop (RtWindRamp): the speed in whole knots and its colours. */
[[nodiscard]] std::vector<ScaleCell> scale();

} // namespace RtWeatherControlTexts

/**
 * The floating weather panel of the routing map: the store's weather switch and what the map's
 * weather layer draws, as lines. It follows the map controller's weather read-back and the
 * store's switch and routes, and signals a change only when a line it shows changed, so a
 * playback moving within one weather frame costs the panel nothing.
 */
class RoutingWeatherControlModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the routing screen over its map.")
    Q_PROPERTY(bool showWeather READ showWeather WRITE setShowWeather NOTIFY changed)
    Q_PROPERTY(bool displayed READ displayed NOTIFY changed)
    Q_PROPERTY(QString modelLine READ modelLine NOTIFY changed)
    Q_PROPERTY(QString windLine READ windLine NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QList<RtWindScaleCell> scale READ scale CONSTANT)

public:
    explicit RoutingWeatherControlModel(RoutingModel &store, QObject *parent = nullptr);
    ~RoutingWeatherControlModel() override;

    /** Follows the map's weather read-back from now on; null stops following. */
    void follow(RoutingMapController *map);
    /** What the layer draws, when there is no map to follow (the tests, a screen before its map). */
    void setLayer(RtWeatherLayerState layer);

    [[nodiscard]] bool showWeather() const { return m_show; }
    void setShowWeather(bool show);
    [[nodiscard]] bool displayed() const { return m_layer.displayed; }
    [[nodiscard]] QString modelLine() const { return m_modelLine; }
    [[nodiscard]] QString windLine() const { return m_windLine; }
    [[nodiscard]] QString message() const { return m_layer.message; }
    [[nodiscard]] static QList<RtWindScaleCell> scale();
    /** Of `light` and `dark`, the text colour that stands out more on `fill` (WCAG contrast). */
    [[nodiscard]] Q_INVOKABLE static QColor readableOn(const QColor &fill, const QColor &light, const QColor &dark);
    /** How many times a change was signalled. */
    [[nodiscard]] int changes() const { return m_changes; }

Q_SIGNALS:
    void changed();

private:
    void update();

    RoutingModel &m_store;
    QPointer<RoutingMapController> m_map;
    QMetaObject::Connection m_mapConnection;
    std::unique_ptr<RtObserver> m_observer;
    RtWeatherLayerState m_layer;
    bool m_show = true;
    bool m_routeShown = false;
    // what was last signalled
    bool m_signalled = false;
    bool m_lastShow = true;
    bool m_lastDisplayed = false;
    QString m_lastMessage;
    QString m_modelLine;
    QString m_windLine;
    int m_changes = 0;
};
