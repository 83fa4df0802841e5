#pragma once

#include "Engine/MapEngine.h"
#include "Engine/MapOverlayMemo.h"
#include "Offline/OfflineModels.h"

#include <QtCore/QByteArray>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

class OfflineWeatherModel;

/**
 * The zone editor's page events read into plain records: a member missing or of another JSON
 * kind, or a coordinate that is not a finite number, makes the event nothing. Pure: any thread.
 */
namespace ZoneMapEvents {

struct Tap
{
    double lat = 0;
    double lon = 0;
    /** The id of the first hit of the zones overlay: its own "id", else its properties' "id".
     *  None when no hit is a zone, or the first zone hit carries no id. */
    std::optional<QString> zoneId;
    friend bool operator==(const Tap &, const Tap &) = default;
};
/** A handle of the handles overlay moved ("dragging") or released ("dragEnd"). */
struct Drag
{
    QString handle;
    double lat = 0;
    double lon = 0;
    bool end = false;
    friend bool operator==(const Drag &, const Drag &) = default;
};
/** The page has a new style: it holds none of the overlays any more. */
struct StyleLoaded
{
    friend bool operator==(const StyleLoaded &, const StyleLoaded &) = default;
};
using Event = std::variant<std::monostate, Tap, Drag, StyleLoaded>;

[[nodiscard]] Event read(const EngineEvent &event);

} // namespace ZoneMapEvents

/**
 * Draws the download zones of the weather store on one map and edits them there: a new zone
 * with two taps (the first corner marked), the selection by a tap on a zone, and the selected
 * zone's four corner handles and centre handle dragged to resize or move it. The zones are the
 * store's: a drag shows a preview and writes the store once, when the handle is released. Each
 * overlay goes through a MapOverlayMemo, so a drag event sends only the zones overlay, and a
 * page that restyles gets both again. The hosts call render(true) when the store's choices or
 * selection change. Main thread only.
 */
class ZoneMapEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool drawing READ drawing NOTIFY stateChanged)
    Q_PROPERTY(bool hasFirstCorner READ hasFirstCorner NOTIFY stateChanged)
    Q_PROPERTY(bool attached READ attached NOTIFY stateChanged)
    Q_PROPERTY(QString hint READ hintText NOTIFY hintChanged)
    Q_PROPERTY(bool followsStore READ followsStore WRITE setFollowsStore NOTIFY engineChanged)

public:
    static constexpr int kZonesZ = 40;
    static constexpr int kHandlesZ = 41;
    static const QString &zonesOverlay();
    static const QString &handlesOverlay();
    static const QString &acrossAntimeridianText();

    /** Over the program's weather store; the engine is set from QML. */
    explicit ZoneMapEditor(QObject *parent = nullptr);
    ZoneMapEditor(MapEngine &engine, OfflineWeatherModel &model, QObject *parent = nullptr);
    ~ZoneMapEditor() override;

    [[nodiscard]] MapEngine *engine() const { return m_engine; }
    /** Detaches from the engine it had. */
    void setEngine(MapEngine *engine);
    /** Whether a change of the store's choices or selection redraws the map while attached (the hosts' wish). */
    [[nodiscard]] bool followsStore() const { return m_followsStore; }
    void setFollowsStore(bool follows);
    [[nodiscard]] bool drawing() const { return m_drawing; }
    [[nodiscard]] const std::optional<GeoPoint> &firstCorner() const { return m_firstCorner; }
    [[nodiscard]] bool hasFirstCorner() const { return m_firstCorner.has_value(); }
    [[nodiscard]] bool attached() const { return m_listener.has_value(); }
    /** The drag preview: the active zone's bounds while one of its handles moves. */
    [[nodiscard]] const std::optional<std::pair<QString, ZoneBounds>> &draft() const { return m_draft; }
    /** What the hint bar says; none hides it. */
    [[nodiscard]] std::optional<QString> hint() const;
    [[nodiscard]] QString hintText() const { return hint().value_or(QString()); }

    /** Listens to the engine and draws the zones; nothing when already attached. */
    Q_INVOKABLE void attach();
    /** Stops listening, ends a drawing and a drag, and takes both overlays off the map. */
    Q_INVOKABLE void detach();
    Q_INVOKABLE void startDrawing();
    /** Ends a drawing (no zone added) and clears the selection; an adjusted zone keeps its bounds. */
    Q_INVOKABLE void stopEditing();
    /** Selects the zone and frames the map on it; nothing for an id not in the list. */
    Q_INVOKABLE void focus(const QString &zoneId);
    /** Frames the map on every zone; nothing without zones. */
    Q_INVOKABLE void fitAll();
    /** Sends the zones overlay and, with `handles`, the handles overlay (or clears it). */
    Q_INVOKABLE void render(bool handles);

    /** The zones overlay's features for these zones, preview and selection. */
    [[nodiscard]] static std::vector<GeoFeature> zoneFeatures(const std::vector<OfflineZone> &zones,
                                                              const std::optional<std::pair<QString, ZoneBounds>> &draft,
                                                              const std::optional<QString> &activeId,
                                                              const std::optional<GeoPoint> &firstCorner);
    /** The five handles of `bounds`: "nw", "ne", "se", "sw", then "center". */
    [[nodiscard]] static std::vector<GeoFeature> handleFeatures(const ZoneBounds &bounds);
    /** The arguments of "fitBounds" for `bounds`. */
    [[nodiscard]] static JSONValue fitArguments(const ZoneBounds &bounds);
    /** True when the zone two taps span would cross 180° of longitude (the map's own world copies included). */
    [[nodiscard]] static bool crossesAntimeridian(double lonA, double lonB);

Q_SIGNALS:
    void engineChanged();
    void stateChanged();
    void hintChanged();

private:
    void receive(const EngineEvent &event);
    void tap(const ZoneMapEvents::Tap &tap);
    void drag(const ZoneMapEvents::Drag &drag);
    [[nodiscard]] const std::vector<OfflineZone> &zones() const;
    [[nodiscard]] const OfflineZone *zone(const QString &id) const;
    void setDrawing(bool drawing, std::optional<GeoPoint> firstCorner);
    void watchModel();
    /** The arguments of "setOverlay" of the zones overlay, byte for byte those of zoneFeatures(). */
    [[nodiscard]] QByteArray zonesOverlayText(const std::optional<QString> &activeId);

    /** One zone's polygon and label as written in the zones overlay, kept while it is drawn the same way. */
    struct WrittenZone
    {
        QString id;
        QString name;
        ZoneBounds bounds;
        bool active = false;
        QByteArray text;
    };

    QPointer<MapEngine> m_engine;
    OfflineWeatherModel *m_model;
    bool m_followsStore = false;
    bool m_drawing = false;
    std::optional<GeoPoint> m_firstCorner;
    std::optional<std::pair<QString, ZoneBounds>> m_draft;
    std::optional<QUuid> m_listener;
    MapOverlayMemo m_memo;
    /** The zones of the last zones overlay written, in its order: a drag writes only the zone it moves. */
    std::vector<WrittenZone> m_written;
    qsizetype m_zonesTextSize = 0;
};
