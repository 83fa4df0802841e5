#include "Regatta/CourseEditor.h"

#include "Core/Async.h"
#include "Core/Fmt.h"
#include "Shared/NavText.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>

namespace {

const CourseDraft::Placement kEnds[] = {CourseDraft::Placement::StartA, CourseDraft::Placement::StartB,
                                        CourseDraft::Placement::FinishA, CourseDraft::Placement::FinishB};

std::optional<CourseDraft::Placement> placementOf(const QString &text)
{
    for (const CourseDraft::Placement end : kEnds) {
        if (text == CourseDraft::placementId(end))
            return end;
    }
    return std::nullopt;
}

QString markId(const DraftMark &mark)
{
    return mark.localId.toString(QUuid::WithoutBraces).toUpper();
}

/** A number of an event's or a reply's top level; none when missing or no finite number. */
std::optional<double> number(const JSONValue &body, const char *key)
{
    const JSONValue *value = body[QLatin1StringView(key)];
    if (!value)
        return std::nullopt;
    const std::optional<double> read = value->asDouble();
    if (!read || !std::isfinite(*read))
        return std::nullopt;
    return read;
}

/**
 * The longitude of a place on the map: the page reports a place on a copy of the world east or
 * west of the first (past the antimeridian) beyond ±180°; it is the same place on the globe.
 */
std::optional<double> wrapped(std::optional<double> lng)
{
    if (!lng || std::abs(*lng) <= 180)
        return lng;
    if (std::abs(*lng) > 1e6)
        return std::nullopt; // no hand reaches that far: a page fault, not a place
    return std::remainder(*lng, 360.0);
}

/** The longitude of an event ("lng", else the page's "lon" twin), brought onto the globe. */
std::optional<double> longitude(const JSONValue &body)
{
    std::optional<double> lng = number(body, "lng");
    if (!lng)
        lng = number(body, "lon");
    return wrapped(lng);
}

std::optional<double> latitude(const JSONValue &body)
{
    const std::optional<double> lat = number(body, "lat");
    if (!lat || std::abs(*lat) > 90)
        return std::nullopt;
    return lat;
}

} // namespace

CourseMarksModel::CourseMarksModel(CourseEditor &editor)
    : m_editor(editor)
{
}

int CourseMarksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_editor.m_draft.marks.size());
}

QVariant CourseMarksModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DraftMark &mark = m_editor.m_draft.marks[std::size_t(index.row())];
    switch (role) {
    case LocalIdRole: return markId(mark);
    case NumberRole: return index.row() + 1;
    case NameRole: return mark.name;
    case RoundingRole: return mark.rounding;
    case LatRole: return CourseEditor::coordinateText(mark.position.lat);
    case LngRole: return CourseEditor::coordinateText(mark.position.lng);
    default: return {};
    }
}

QHash<int, QByteArray> CourseMarksModel::roleNames() const
{
    return {{LocalIdRole, "localId"}, {NumberRole, "number"}, {NameRole, "name"},
            {RoundingRole, "rounding"}, {LatRole, "lat"}, {LngRole, "lng"}};
}

CourseEditor::CourseEditor(RacePoint center, std::optional<RaceCourse> initial, std::unique_ptr<MapEngine> engine,
                           QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_initial(std::move(initial))
    , m_engine(std::move(engine))
    , m_marks(std::make_unique<CourseMarksModel>(*this))
{
    // a page that went away, or restyled, holds nothing that was sent
    connect(m_engine.get(), &MapEngine::isReadyChanged, this, [this] {
        if (!m_engine->isReady())
            m_sent.forget();
    });
}

CourseEditor::~CourseEditor()
{
    m_engine->unlisten(m_listener);
}

std::unique_ptr<MapEngine> CourseEditor::makeEngine(QQmlEngine *qml)
{
    MapEngine::Options options;
    options.qmlEngine = qml;
    return std::make_unique<MapEngine>(kEngineName, MapEngine::Surface::View, options);
}

QString CourseEditor::placementText() const
{
    return m_placement ? CourseDraft::placementId(*m_placement) : QString();
}

QString CourseEditor::coordinateText(const std::optional<double> &value)
{
    if (!value || !std::isfinite(*value))
        return {};
    const QLocale locale;
    QString text = Fmt::fixed(*value, 6, locale);
    // six decimals at most, none written that are zero
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

QVariantMap CourseEditor::ends() const
{
    QVariantMap ends;
    for (const Placement end : kEnds) {
        const DraftPoint &point = const_cast<CourseDraft &>(m_draft).point(end);
        ends.insert(CourseDraft::placementId(end),
                    QVariantMap{{QStringLiteral("lat"), coordinateText(point.lat)}, {QStringLiteral("lng"), coordinateText(point.lng)}});
    }
    return ends;
}

void CourseEditor::setup()
{
    if (!m_loaded) {
        m_loaded = true;
        RacePoint centre = m_center;
        if (m_initial) {
            m_draft = CourseDraft::from(*m_initial);
            const RaceLine &start = m_initial->startLine;
            centre = {(start.a.lat + start.b.lat) / 2, (start.a.lng + start.b.lng) / 2};
            m_marks->beginResetModel();
            m_marks->endResetModel();
            Q_EMIT draftChanged();
            m_course = m_draft.course();
            Q_EMIT courseChanged();
            // the creator learns the course as the draft rebuilds it (blank names named)
            if (m_onChange)
                m_onChange(m_course);
        }
        if (!std::isfinite(centre.lat) || !std::isfinite(centre.lng) || !NavText::isPosition(centre.lat, centre.lng))
            centre = m_center;
        // the page takes its first centre's longitude as "lon"
        m_engine->configureOnLoad({{QStringLiteral("lat"), centre.lat},
                                   {QStringLiteral("lng"), centre.lng},
                                   {QStringLiteral("lon"), centre.lng},
                                   {QStringLiteral("zoom"), kZoom},
                                   {QStringLiteral("base"), "standard"}});
        m_engine->send(QStringLiteral("camera"),
                       JSONValue::object({{"lat", centre.lat}, {"lon", centre.lng}, {"zoom", kZoom}}));
    }
    m_engine->unlisten(m_listener);
    const QPointer<CourseEditor> self(this);
    m_listener = m_engine->listen([self](const EngineEvent &event) {
        if (self)
            self->handle(event);
    });
    Async::spawn([](QPointer<CourseEditor> editor) -> QCoro::Task<> {
        try {
            co_await editor->m_engine->ready();
        } catch (const std::exception &) {
            co_return; // a page that never came draws nothing; the next change tries again
        }
        if (editor)
            editor->draw();
    }(self));
}

void CourseEditor::disappear()
{
    m_engine->unlisten(m_listener);
    m_listener.reset();
}

void CourseEditor::handle(const EngineEvent &event)
{
    if (event.type == u"styleLoaded") {
        m_sent.forget();
        draw();
        return;
    }
    if (event.type == u"tap") {
        if (!m_placement)
            return;
        const std::optional<double> lat = latitude(event.body);
        const std::optional<double> lng = longitude(event.body);
        if (!lat || !lng)
            return;
        const std::optional<Placement> next = m_draft.tap(*m_placement, *lat, *lng);
        setPlacement(next);
        Q_EMIT draftChanged();
        changed();
        return;
    }
    if (event.type == u"dragEnd") {
        const JSONValue *id = event.body["id"];
        const std::optional<double> lat = latitude(event.body);
        const std::optional<double> lng = longitude(event.body);
        if (!id || !id->asString() || !lat || !lng)
            return;
        const QString target = *id->asString();
        if (!m_draft.drag(target, *lat, *lng))
            return;
        if (const int row = rowOf(target); row >= 0)
            rowChanged(row);
        else
            Q_EMIT draftChanged();
        changed();
    }
}

void CourseEditor::draw()
{
    if (m_engine->isResting())
        return; // a resting page drops what it is sent: it gets everything once it is back
    m_sent.setOverlay(*m_engine, QString::fromUtf16(CourseDraft::kOverlay), CourseDraft::kOverlayZ, m_draft.features());
}

void CourseEditor::changed()
{
    std::optional<RaceCourse> now = m_draft.course();
    if (now != m_course) {
        m_course = std::move(now);
        Q_EMIT courseChanged();
        if (m_onChange)
            m_onChange(m_course);
    }
    draw();
}

void CourseEditor::setPlacement(std::optional<Placement> placement)
{
    if (placement == m_placement)
        return;
    m_placement = placement;
    Q_EMIT placementChanged();
}

void CourseEditor::placeStart()
{
    setPlacement(Placement::StartA);
}

void CourseEditor::placeFinish()
{
    if (!m_draft.finishUsesStart)
        setPlacement(Placement::FinishA);
}

void CourseEditor::togglePlacement(const QString &end)
{
    const std::optional<Placement> chosen = placementOf(end);
    if (!chosen)
        return;
    setPlacement(m_placement == chosen ? std::nullopt : chosen);
}

void CourseEditor::setFinishUsesStart(bool uses)
{
    if (uses == m_draft.finishUsesStart)
        return;
    m_draft.finishUsesStart = uses;
    Q_EMIT draftChanged();
    changed();
}

void CourseEditor::setFinishReverse(bool reverse)
{
    if (reverse == m_draft.finishReverse)
        return;
    m_draft.finishReverse = reverse;
    Q_EMIT draftChanged();
    changed();
}

void CourseEditor::addMark()
{
    Async::spawn([](QPointer<CourseEditor> editor) -> QCoro::Task<> {
        std::optional<double> lat;
        std::optional<double> lng;
        try {
            const JSONValue reply = co_await editor->m_engine->call(QStringLiteral("getCamera"), JSONValue(JSONValue::Object{}));
            if (reply.asObject()) {
                lat = latitude(reply);
                lng = longitude(reply);
            }
        } catch (const std::exception &) {
            // the map could not say where it is: the mark goes to the editor's centre
        }
        if (!editor)
            co_return;
        const int row = int(editor->m_draft.marks.size());
        editor->m_marks->beginInsertRows({}, row, row);
        editor->m_draft.addMark(lat.value_or(editor->m_center.lat), lng.value_or(editor->m_center.lng));
        editor->m_marks->endInsertRows();
        Q_EMIT editor->draftChanged();
        editor->changed();
    }(QPointer<CourseEditor>(this)));
}

void CourseEditor::removeMark(const QString &localId)
{
    const int row = rowOf(localId);
    if (row < 0)
        return;
    m_marks->beginRemoveRows({}, row, row);
    m_draft.removeMark(m_draft.marks[std::size_t(row)].localId);
    m_marks->endRemoveRows();
    Q_EMIT draftChanged();
    // the rows after it take their new numbers
    if (row < m_marks->rowCount())
        Q_EMIT m_marks->dataChanged(m_marks->index(row), m_marks->index(m_marks->rowCount() - 1), {CourseMarksModel::NumberRole});
    changed();
}

void CourseEditor::moveMark(int from, int to)
{
    const int count = int(m_draft.marks.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    m_marks->beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    auto &marks = m_draft.marks;
    if (from < to)
        std::rotate(marks.begin() + from, marks.begin() + from + 1, marks.begin() + to + 1);
    else
        std::rotate(marks.begin() + to, marks.begin() + from, marks.begin() + from + 1);
    m_marks->endMoveRows();
    Q_EMIT m_marks->dataChanged(m_marks->index(std::min(from, to)), m_marks->index(std::max(from, to)), {CourseMarksModel::NumberRole});
    changed();
}

void CourseEditor::setMarkName(const QString &localId, const QString &name)
{
    DraftMark *mark = markOf(localId);
    if (!mark || mark->name == name)
        return;
    mark->name = name;
    rowChanged(rowOf(localId));
    changed();
}

void CourseEditor::setMarkRounding(const QString &localId, const QString &rounding)
{
    DraftMark *mark = markOf(localId);
    if (!mark || mark->rounding == rounding)
        return;
    mark->rounding = rounding;
    rowChanged(rowOf(localId));
    changed();
}

void CourseEditor::setCoordinate(const QString &target, bool latitude, const QString &text)
{
    DraftPoint *point = nullptr;
    if (const std::optional<Placement> end = placementOf(target))
        point = &m_draft.point(*end);
    else if (DraftMark *mark = markOf(target))
        point = &mark->position;
    if (!point)
        return;
    std::optional<double> &value = latitude ? point->lat : point->lng;
    const std::optional<double> typed = CourseDraft::typed(text, latitude, value);
    if (typed == value) {
        Q_EMIT draftChanged(); // the field shows the value kept again
        if (const int row = rowOf(target); row >= 0)
            rowChanged(row);
        return;
    }
    value = typed;
    if (const int row = rowOf(target); row >= 0)
        rowChanged(row);
    else
        Q_EMIT draftChanged();
    changed();
}

DraftMark *CourseEditor::markOf(const QString &localId)
{
    const int row = rowOf(localId);
    return row < 0 ? nullptr : &m_draft.marks[std::size_t(row)];
}

int CourseEditor::rowOf(const QString &localId) const
{
    const auto &marks = m_draft.marks;
    const auto found = std::find_if(marks.begin(), marks.end(), [&](const DraftMark &mark) { return markId(mark) == localId; });
    return found == marks.end() ? -1 : int(found - marks.begin());
}

void CourseEditor::rowChanged(int row)
{
    if (row >= 0)
        Q_EMIT m_marks->dataChanged(m_marks->index(row), m_marks->index(row));
}
