#pragma once

#include "Core/JSONValue.h"
#include "Core/RegattaModels.h"
#include "Engine/GeoFeature.h"
#include "Engine/MapEngine.h"
#include "Engine/MapOverlayMemo.h"
#include "Regatta/RaceModels.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class RaceScreenModel;

/** What the race map sends its page and reads back from it. Pure: no state, any thread. */
namespace RaceMapRules {

inline constexpr char16_t kCourseOverlay[] = u"regatta-course";
inline constexpr char16_t kTracksOverlay[] = u"regatta-tracks";
inline constexpr char16_t kBoatsOverlay[] = u"regatta-boats";
inline constexpr int kCourseZ = 20;
inline constexpr int kTracksZ = 30;
inline constexpr int kBoatsZ = 40;
inline constexpr char16_t kStartColor[] = u"#16a34a";
inline constexpr char16_t kFinishColor[] = u"#e11d48";
inline constexpr char16_t kMarkColor[] = u"#f59e0b";

/** A position the page can draw: finite, the latitude within ±90°. */
[[nodiscard]] bool placeable(double lat, double lng);
/** A boat with a position the page can draw. */
[[nodiscard]] bool positioned(const RegattaBoat &boat);

/** The keys given to the page at each load: the first boat with a latitude at zoom 12, else off La Rochelle at 6. */
[[nodiscard]] JSONValue::Object initialValues(const std::optional<RaceState> &state);

/** The start line, the finish line (dashed when it is the start line) and the marks, labelled "n name". */
[[nodiscard]] std::vector<GeoFeature> courseFeatures(const RaceCourse &course);

/** How many of the track's points are drawn: all while live, else those not later than the replay time. */
[[nodiscard]] qsizetype drawnCount(const RaceTrack &track, const std::optional<double> &playbackAt);

/**
 * One line per track of a boat not hidden with two drawn points or more, named by its vessel id
 * ("id"), in the colour of its boat (`colors`, a fleet's RaceMath::colors; a vessel missing from it takes RaceMath::color's
 * hue of an unknown id), wider and opaque for the selected boat, thinner and faded for the others
 * while one is selected. Points that cannot be drawn are left out.
 */
[[nodiscard]] std::vector<GeoFeature> trackFeatures(const std::vector<RaceTrack> &tracks,
                                                    const std::optional<double> &playbackAt,
                                                    const QSet<QString> &hidden,
                                                    const std::optional<QString> &selected,
                                                    const QHash<QString, QString> &colors);

/**
 * What a replay that moved forward adds to the tracks drawn with `before` drawn points each (per
 * track, as drawnCount() gives them) to draw `after`: for each track that goes on, a line from
 * its last drawn position through its new points, named by its vessel id as the drawn line is,
 * for the page's "extendOverlay". None when the tracks cannot be extended so (a track lost
 * points, or one is drawn for the first time, which a whole drawing places in its order).
 */
[[nodiscard]] std::optional<std::vector<GeoFeature>> trackExtension(const std::vector<RaceTrack> &tracks,
                                                                    const std::vector<qsizetype> &before,
                                                                    const std::vector<qsizetype> &after,
                                                                    const QSet<QString> &hidden);

/** One hull per positioned boat, turned to its course (0 without one), larger when selected. */
[[nodiscard]] std::vector<GeoFeature> boatFeatures(const std::vector<RegattaBoat> &displayed,
                                                   const std::optional<QString> &selected,
                                                   const QHash<QString, QString> &colors);

/** The positioned boats' vessel ids, sorted and joined with ":". */
[[nodiscard]] QString signature(const std::vector<RegattaBoat> &displayed);

/** Room the panels over the map take from each of its sides, in points. */
struct MapInsets
{
    double top = 0;
    double right = 0;
    double bottom = 0;
    double left = 0;
    friend bool operator==(const MapInsets &, const MapInsets &) = default;
};

/** A box of positions, degrees, south to north and west to east. */
struct GeoBox
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    [[nodiscard]] bool holds(double lat, double lng) const { return lat >= south && lat <= north && lng >= west && lng <= east; }
    friend bool operator==(const GeoBox &, const GeoBox &) = default;
};

/**
 * What the camera frames: the course's lines and marks, and with `withFleet` the positioned
 * boats too; none without a placeable point.
 */
[[nodiscard]] std::optional<GeoBox> framedBox(const RaceCourse &course, const std::vector<RegattaBoat> &displayed,
                                              bool withFleet);

struct CameraCommand
{
    QString name; ///< "fitBounds"
    JSONValue arguments;
};
/**
 * "fitBounds" on `box` within the part of the map the panels leave (`insets`, each side with a
 * margin of kFrameMargin): zoom 14 at most, 13 for a box of one point (a lone boat).
 */
[[nodiscard]] CameraCommand camera(const GeoBox &box, const MapInsets &insets = {});
inline constexpr double kFrameMargin = 40;

/**
 * The vessel id a page event taps: the first hit of the boats overlay in a "tap"'s "hits", by
 * its "id" or its properties' "id". None for another event, a body of another shape, or a first
 * boats hit without a text id (later hits are not looked at).
 */
[[nodiscard]] std::optional<QString> tappedBoat(const QString &type, const JSONValue &body);

} // namespace RaceMapRules

/**
 * The race screen's map: its own map engine named "regatta", the course, the tracks and the
 * boats of the followed race drawn from the regatta store and the screen's state, the camera
 * brought onto the boats whenever the set of boats on the map changes, and a tap on a boat
 * toggling its selection. Overlays go through the memo of what the page holds, forgotten when
 * the page restyles or loads again; the tracks overlay is written only when the tracks, their
 * drawn points, the selection or the hidden boats changed. Every number sent is finite. Main
 * thread only.
 */
class RaceMapController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the race screen")
    Q_PROPERTY(MapEngine *engine READ engine CONSTANT)

public:
    /** Draws on `engine`, which it owns, for `screen`'s race. */
    RaceMapController(RaceScreenModel &screen, std::unique_ptr<MapEngine> engine, QObject *parent = nullptr);
    ~RaceMapController() override;

    /** A shown map's engine: a web view of `qml` named "regatta", loading its page at once. */
    [[nodiscard]] static std::unique_ptr<MapEngine> makeEngine(QQmlEngine *qml);

    [[nodiscard]] MapEngine *engine() const { return m_engine.get(); }
    [[nodiscard]] const std::optional<QUuid> &listener() const { return m_listener; }

    /**
     * The screen came on display: the page's opening place, the event handler registered anew,
     * and a drawing once the page is ready. The map redraws at each change of the boats' times,
     * of the tracks, of the replay time, of the hidden boats and of the selection.
     */
    Q_INVOKABLE void setup();
    /** The screen left the display: taps are no longer handled. */
    Q_INVOKABLE void disappear();
    /**
     * Sends the three overlays and the camera when it must frame again: the set of boats on
     * the map changed, the race started or a replay began or ended, the panels over the map
     * moved, or during a replay a boat left what was framed.
     */
    Q_INVOKABLE void draw();
    /** The room the view's panels take over the map on each side, in points: the camera frames the rest. */
    Q_INVOKABLE void setCovered(double top, double right, double bottom, double left);
    [[nodiscard]] const RaceMapRules::MapInsets &insets() const { return m_insets; }
    /** The page-event handler. */
    void handle(const EngineEvent &event);

    /** How many overlay texts were written since the controller was made (the benchmark's count). */
    [[nodiscard]] int overlayTexts() const { return m_overlayTexts; }

private:
    /** The store's values whose change redraws the map. */
    struct Watched
    {
        std::vector<std::optional<qint64>> boatTimes;
        bool hasState = false;
        friend bool operator==(const Watched &, const Watched &) = default;
    };
    [[nodiscard]] Watched watched() const;
    void storeChanged();
    void forget();

    RaceScreenModel &m_screen;
    std::unique_ptr<MapEngine> m_engine;
    std::optional<QUuid> m_listener;
    MapOverlayMemo m_sent;
    Watched m_watched;
    /** Bumped when the store's tracks change: the tracks overlay is written again. */
    quint64 m_tracksRevision = 0;
    /** What the tracks overlay last written was drawn from; none once the page forgot it. */
    struct TracksKey
    {
        quint64 revision = 0;
        std::vector<qsizetype> drawn;
        QSet<QString> hidden;
        std::optional<QString> selected;
        friend bool operator==(const TracksKey &, const TracksKey &) = default;
    };
    std::optional<TracksKey> m_tracksKey;
    int m_overlayTexts = 0;
    RaceMapRules::MapInsets m_insets;
    /** What the camera was last sent to frame, and in which phase of the race; none before. */
    std::optional<RaceMapRules::GeoBox> m_framed;
    QString m_framedPhase;
    bool m_insetsMoved = false;
};
