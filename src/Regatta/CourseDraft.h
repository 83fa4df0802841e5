#pragma once

#include "Engine/GeoFeature.h"
#include "Regatta/RaceModels.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>
#include <vector>

/** One end of a line or a mark's position while it is drawn: either coordinate may be missing. */
struct DraftPoint
{
    std::optional<double> lat;
    std::optional<double> lng;

    /** Both coordinates present and finite. */
    [[nodiscard]] bool isComplete() const;
    friend bool operator==(const DraftPoint &, const DraftPoint &) = default;
};

/** A mark being drawn, known in the editor by `localId` (its handle's id, its row). */
struct DraftMark
{
    QUuid localId;
    std::optional<QString> id;
    QString name;
    DraftPoint position;
    QString rounding = QStringLiteral("port");
    friend bool operator==(const DraftMark &, const DraftMark &) = default;
};

/**
 * The course of a race as the course editor holds it while it is drawn: the start line's ends,
 * the finish line's (or the start line again, maybe crossed the other way) and the ordered
 * marks, any coordinate of which may still be missing; the course it makes once complete, the
 * overlay that draws it, and the changes the map and the typed fields make to it. Pure: any
 * thread.
 */
struct CourseDraft
{
    /** The point the next tap on the map places; its text is also that end's handle id. */
    enum class Placement { StartA, StartB, FinishA, FinishB };

    static constexpr int kOverlayZ = 40;
    static constexpr char16_t kOverlay[] = u"course-editor";

    DraftPoint startA;
    DraftPoint startB;
    DraftPoint finishA;
    DraftPoint finishB;
    bool finishUsesStart = true;
    bool finishReverse = false;
    std::vector<DraftMark> marks;

    /** The draft of a course: its finish ends only when it has a finish line of its own, each mark with a new local id. */
    [[nodiscard]] static CourseDraft from(const RaceCourse &course);
    /**
     * The course, once both start ends, the finish ends (unless the finish is the start line)
     * and every mark's position are complete; a blank mark name reads "Bouée " and its place.
     */
    [[nodiscard]] std::optional<RaceCourse> course() const;
    /** The lines and handles of the overlay "course-editor", in the order they are drawn. */
    [[nodiscard]] std::vector<GeoFeature> features() const;

    /** The point of one end. */
    [[nodiscard]] DraftPoint &point(Placement placement);
    /**
     * A tap at lat, lng while `placement` is placed: that end takes the position to the
     * millionth of a degree; returns the placement that follows (the second end, or none).
     * A tap off the globe changes nothing and keeps the placement.
     */
    std::optional<Placement> tap(Placement placement, double lat, double lng);
    /**
     * A handle dragged to lat, lng, named by its id ("startA" … "finishB", or a mark's local id):
     * its position to the millionth of a degree. False, changing nothing, for an unknown id or a
     * position off the globe.
     */
    bool drag(const QString &id, double lat, double lng);
    /** A mark added at the end at lat, lng (to the millionth), "Bouée " and the count it makes, rounded to port. */
    void addMark(double lat, double lng);
    /** Removes the mark of that local id. */
    void removeMark(const QUuid &localId);
    /**
     * A coordinate typed in a field ("47,5", " -3.25 "): the new value, none for an empty
     * field, and `previous` for a text that is no coordinate or is beyond ±90 (latitude) or
     * ±180 (longitude).
     */
    [[nodiscard]] static std::optional<double> typed(const QString &text, bool latitude, std::optional<double> previous);

    /** The text of a placement, its handle's id. */
    [[nodiscard]] static QString placementId(Placement placement);
    /** The instruction shown over the map for the placement under way. */
    [[nodiscard]] static QString instruction(std::optional<Placement> placement);
    /** A position from the map, to the millionth of a degree (halves away from zero). */
    [[nodiscard]] static double fromMap(double degrees);

    friend bool operator==(const CourseDraft &, const CourseDraft &) = default;
};
