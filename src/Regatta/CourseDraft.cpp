#include "Regatta/CourseDraft.h"

#include "Shared/NavText.h"
#include "Waypoints/WaypointDraft.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr auto kStartColor = "#16a34a";
constexpr auto kFinishColor = "#e11d48";
constexpr auto kMarkColor = "#f59e0b";

bool onGlobe(double lat, double lng)
{
    return NavText::isPosition(lat, lng);
}

GeoFeature handle(const DraftPoint &point, const QString &id, const char *color)
{
    return GeoFeature::point(*point.lat, *point.lng,
                             {{QStringLiteral("id"), id},
                              {QStringLiteral("icon"), "handle"},
                              {QStringLiteral("color"), color},
                              {QStringLiteral("draggable"), true},
                              {QStringLiteral("size"), 1.2}});
}

GeoFeature line(const DraftPoint &a, const DraftPoint &b, const char *color)
{
    return GeoFeature::line({{*a.lat, *a.lng}, {*b.lat, *b.lng}}, {{QStringLiteral("color"), color}, {QStringLiteral("width"), 5}});
}

RacePoint racePoint(const DraftPoint &point)
{
    return {*point.lat, *point.lng};
}

DraftPoint draftPoint(const RacePoint &point)
{
    return {point.lat, point.lng};
}

} // namespace

bool DraftPoint::isComplete() const
{
    return lat && lng && std::isfinite(*lat) && std::isfinite(*lng);
}

CourseDraft CourseDraft::from(const RaceCourse &course)
{
    CourseDraft draft;
    draft.startA = draftPoint(course.startLine.a);
    draft.startB = draftPoint(course.startLine.b);
    draft.finishUsesStart = course.finishUsesStart;
    draft.finishReverse = course.finishReverse;
    if (!course.finishUsesStart) {
        draft.finishA = draftPoint(course.finishLine.a);
        draft.finishB = draftPoint(course.finishLine.b);
    }
    for (const RaceMark &mark : course.marks)
        draft.marks.push_back({QUuid::createUuid(), mark.id, mark.name, {mark.lat, mark.lng}, mark.rounding});
    return draft;
}

std::optional<RaceCourse> CourseDraft::course() const
{
    if (!startA.isComplete() || !startB.isComplete())
        return std::nullopt;
    if (!finishUsesStart && (!finishA.isComplete() || !finishB.isComplete()))
        return std::nullopt;
    RaceCourse course;
    course.startLine = {racePoint(startA), racePoint(startB)};
    course.finishLine = finishUsesStart ? course.startLine : RaceLine{racePoint(finishA), racePoint(finishB)};
    course.finishUsesStart = finishUsesStart;
    course.finishReverse = finishReverse;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const DraftMark &mark = marks[i];
        if (!mark.position.isComplete())
            return std::nullopt;
        QString name = NavText::trimmedSpaces(mark.name);
        if (name.isEmpty())
            name = QStringLiteral("Bouée %1").arg(i + 1);
        course.marks.push_back({mark.id, std::move(name), *mark.position.lat, *mark.position.lng, mark.rounding});
    }
    return course;
}

std::vector<GeoFeature> CourseDraft::features() const
{
    std::vector<GeoFeature> features;
    if (startA.isComplete() && startB.isComplete())
        features.push_back(line(startA, startB, kStartColor));
    for (const auto &[point, placement] : {std::pair{&startA, Placement::StartA}, std::pair{&startB, Placement::StartB}}) {
        if (point->isComplete())
            features.push_back(handle(*point, placementId(placement), kStartColor));
    }
    if (!finishUsesStart) {
        if (finishA.isComplete() && finishB.isComplete())
            features.push_back(line(finishA, finishB, kFinishColor));
        for (const auto &[point, placement] : {std::pair{&finishA, Placement::FinishA}, std::pair{&finishB, Placement::FinishB}}) {
            if (point->isComplete())
                features.push_back(handle(*point, placementId(placement), kFinishColor));
        }
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (!marks[i].position.isComplete())
            continue; // the next mark keeps its own number
        GeoFeature mark = handle(marks[i].position, marks[i].localId.toString(QUuid::WithoutBraces).toUpper(), kMarkColor);
        mark.properties[QStringLiteral("label")] = QString::number(i + 1);
        features.push_back(std::move(mark));
    }
    return features;
}

DraftPoint &CourseDraft::point(Placement placement)
{
    switch (placement) {
    case Placement::StartA: return startA;
    case Placement::StartB: return startB;
    case Placement::FinishA: return finishA;
    case Placement::FinishB: return finishB;
    }
    return startA;
}

std::optional<CourseDraft::Placement> CourseDraft::tap(Placement placement, double lat, double lng)
{
    if (!onGlobe(lat, lng))
        return placement;
    point(placement) = {fromMap(lat), fromMap(lng)};
    switch (placement) {
    case Placement::StartA: return Placement::StartB;
    case Placement::FinishA: return Placement::FinishB;
    case Placement::StartB:
    case Placement::FinishB: return std::nullopt;
    }
    return std::nullopt;
}

bool CourseDraft::drag(const QString &id, double lat, double lng)
{
    if (!onGlobe(lat, lng))
        return false;
    const DraftPoint moved{fromMap(lat), fromMap(lng)};
    for (const Placement end : {Placement::StartA, Placement::StartB, Placement::FinishA, Placement::FinishB}) {
        if (id == placementId(end)) {
            point(end) = moved;
            return true;
        }
    }
    const auto mark = std::find_if(marks.begin(), marks.end(), [&](const DraftMark &each) {
        return each.localId.toString(QUuid::WithoutBraces).toUpper() == id;
    });
    if (mark == marks.end())
        return false;
    mark->position = moved;
    return true;
}

void CourseDraft::addMark(double lat, double lng)
{
    marks.push_back({QUuid::createUuid(), std::nullopt, QStringLiteral("Bouée %1").arg(marks.size() + 1),
                     {fromMap(lat), fromMap(lng)}, QStringLiteral("port")});
}

void CourseDraft::removeMark(const QUuid &localId)
{
    std::erase_if(marks, [&](const DraftMark &mark) { return mark.localId == localId; });
}

std::optional<double> CourseDraft::typed(const QString &text, bool latitude, std::optional<double> previous)
{
    if (NavText::trimmedSpaces(text).isEmpty())
        return std::nullopt;
    const std::optional<double> value = WaypointDraft::parse(text);
    if (!value || !std::isfinite(*value) || std::abs(*value) > (latitude ? 90 : 180))
        return previous;
    return value;
}

QString CourseDraft::placementId(Placement placement)
{
    switch (placement) {
    case Placement::StartA: return QStringLiteral("startA");
    case Placement::StartB: return QStringLiteral("startB");
    case Placement::FinishA: return QStringLiteral("finishA");
    case Placement::FinishB: return QStringLiteral("finishB");
    }
    return {};
}

QString CourseDraft::instruction(std::optional<Placement> placement)
{
    if (!placement)
        return QStringLiteral("Saisissez les coordonnées GPS, cliquez sur la carte ou glissez les repères");
    switch (*placement) {
    case Placement::StartA: return QStringLiteral("Cliquez sur la première extrémité du départ");
    case Placement::StartB: return QStringLiteral("Cliquez sur la seconde extrémité du départ");
    case Placement::FinishA: return QStringLiteral("Cliquez sur la première extrémité de l’arrivée");
    case Placement::FinishB: return QStringLiteral("Cliquez sur la seconde extrémité de l’arrivée");
    }
    return {};
}

double CourseDraft::fromMap(double degrees)
{
    return std::round(degrees * 1e6) / 1e6;
}
