// The aids drawn around the boat (motion vectors, laylines, boat wind) and the measuring tool.
#include "Navigation/NavigationModel.h"

#include "Navigation/NavTools.h"
#include "Navigation/NavUIState.h"
#include "Shared/MobTargetStore.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QSettings>

#include <cmath>

// Sets up the stores, their signals and the two remembered choices; m_mob is set here before
// laylinesMark can use it.
void NavigationModel::initTools(const Services &services)
{
    // the program's stores are reached only once the vectors or the laylines need them
    m_navData = services.navData;
    m_mob = services.mob ? services.mob : &MobTargetStore::shared();
    const auto markMoved = [this] {
        Q_EMIT laylinesMarkChanged();
        renderDynamic();
    };
    // A moved target changes the mark the laylines lead to, so the drawing is renewed along with
    // the signal.
    connect(m_mob, &MobTargetStore::targetChanged, this, markMoved);
    connect(&navDataStore(), &NavDataStore::libraryChanged, this, &NavigationModel::laylinesMarkChanged);
    m_boatWind = NavTools::boatWindMode(NavUIState::string(QString::fromUtf16(kBoatWindKey)));
    const QVariant kind = QSettings().value(QString::fromUtf16(kMeasureKindKey));
    // Only a stored string is handed on; a setting of another type counts as absent.
    m_measureKind = NavTools::measureKind(kind.typeId() == QMetaType::QString ? std::optional(kind.toString())
                                                                              : std::nullopt);
}

std::optional<SavedWaypoint> NavigationModel::laylinesMark() const
{
    // the alert's target outranks the GOTO while it lasts, as on the chart and the target bar
    if (const auto &mob = m_mob->target()) {
        // The target is dressed as a waypoint with a fixed id and name, so the layline code
        // handles both kinds of mark alike.
        SavedWaypoint mark;
        mark.id = QString::fromUtf16(kMobMarkId);
        mark.name = QString::fromUtf16(MobTargetStore::kName);
        mark.lat = mob->lat;
        mark.lng = mob->lng;
        return mark;
    }
    return navDataStore().activeWaypoint();
}

// Draws the vectors, the laylines and the boat wind for the boat displayed. The setters below call
// it even when their value is unchanged, so it must bear being run often.
void NavigationModel::renderDynamic()
{
    // Ahead of the engine check, so the status text stays current while the map is not ready.
    noteLaylinesStatus();
    if (!m_engine || !m_engine->isReady())
        return;
    const BoatState boat = displayedBoat();
    NavTools::Dynamic input{boat, m_displayed, m_vectorMinutes, {}, m_showLaylines, std::nullopt, m_viewport,
                            m_mapSize.width()};
    // The preference and the mark are looked up only when the vectors or the laylines are on.
    if (m_vectorMinutes > 0)
        input.vectorPreference = preferences().string(QStringLiteral("navigationVectorSource"),
                                                      QString::fromUtf16(NavTools::kDefaultVectorSource));
    if (m_showLaylines)
        input.waypoint = laylinesMark();
    sendOverlay(QStringLiteral("nav-tools"), NavTools::kToolsZ, NavTools::dynamicFeatures(input));
    JSONValue wind = NavTools::boatWind(m_boatWind, m_theme, m_displayed, boat);
    // the wind shown moves with the boat; a wind left off is said once
    const JSONValue *mode = wind["mode"];
    const JSONValue *dark = wind["dark"];
    // Has a value only while the wind is off, and then tells whether the theme is dark. Off in a
    // light theme gives false and is sent once; a change to dark gives true, which differs and is
    // sent again.
    const std::optional<bool> offDark = mode && mode->asString() == u"off"
        ? std::optional<bool>(dark && dark->asBool() == true)
        : std::nullopt;
    if (offDark && m_boatWindOffSent == offDark)
        return;
    // A wind shown stores no value here, so the next switch to off is sent once more.
    m_boatWindOffSent = offDark;
    send(QStringLiteral("boatWind"), std::move(wind));
}

void NavigationModel::setVectorMinutes(double minutes)
{
    // NaN never equals itself: a NaN replacing a NaN is no change
    if (!(m_vectorMinutes == minutes || (std::isnan(m_vectorMinutes) && std::isnan(minutes)))) {
        m_vectorMinutes = minutes;
        Q_EMIT vectorMinutesChanged();
    }
    renderDynamic();
}

void NavigationModel::setShowLaylines(bool show)
{
    if (m_showLaylines != show) {
        m_showLaylines = show;
        Q_EMIT showLaylinesChanged();
    }
    renderDynamic();
}

void NavigationModel::setBoatWind(const QString &mode)
{
    if (m_boatWind != mode) {
        m_boatWind = mode;
        Q_EMIT boatWindChanged();
    }
    // Written to the synced state even when unchanged, then drawn. readSynced also comes through
    // here with a mode from another device.
    NavUIState::set(QString::fromUtf16(kBoatWindKey), mode);
    renderDynamic();
}

// Worked out anew on each call; no value means the laylines are off.
std::optional<QString> NavigationModel::laylinesStatus() const
{
    if (!m_showLaylines)
        return std::nullopt;
    return NavTools::laylinesStatus(true, laylinesMark(), displayedBoat());
}

// Compares with the status last announced, because the boat and the mark move without any setter
// being called. Only a change emits the signal.
void NavigationModel::noteLaylinesStatus()
{
    std::optional<QString> status = laylinesStatus();
    if (status == m_laylinesStatus)
        return;
    m_laylinesStatus = std::move(status);
    Q_EMIT laylinesStatusChanged();
}

double NavigationModel::viewportRayNm(NavPoint from) const
{
    return NavTools::viewportRayNm(m_viewport, from);
}

double NavigationModel::pixelsToNm(double px) const
{
    return NavTools::pixelsToNm(m_viewport, m_mapSize.width(), px);
}

// The measuring tool.

void NavigationModel::setMeasureKind(const QString &kind)
{
    if (m_measureKind != kind) {
        m_measureKind = kind;
        Q_EMIT measureKindChanged();
    }
    QSettings().setValue(QString::fromUtf16(kMeasureKindKey), kind);
    // Points placed under one kind are not carried to another, and choosing the same kind again
    // clears them too.
    setMeasurePoints({});
}

// Gives the same lat and lon maps that setMeasurePointList reads, so a list taken here can be set
// again.
QVariantList NavigationModel::measurePointList() const
{
    QVariantList list;
    for (const NavPoint &point : m_measurePoints)
        list.append(QVariantMap{{QStringLiteral("lat"), point.lat}, {QStringLiteral("lon"), point.lon}});
    return list;
}

// Drops entries that lack a number or are not usable and keeps the order of the rest: three
// entries, the second without lon, give two points.
void NavigationModel::setMeasurePointList(const QVariantList &points)
{
    std::vector<NavPoint> read;
    for (const QVariant &item : points) {
        const QVariantMap map = item.toMap();
        bool latOK = false, lonOK = false;
        const NavPoint point{map.value(QStringLiteral("lat")).toDouble(&latOK), map.value(QStringLiteral("lon")).toDouble(&lonOK)};
        if (latOK && lonOK && point.isUsable())
            read.push_back(point);
    }
    setMeasurePoints(std::move(read));
}

void NavigationModel::renderMeasure()
{
    // Cleared only when the panel is closed and no point is left. Points still held stay drawn
    // after the panel closes, and an open panel is drawn even without points.
    if (m_panel != RailPanel::Measure && m_measurePoints.empty()) {
        sendClear(QStringLiteral("nav-measure"));
        return;
    }
    sendOverlay(QStringLiteral("nav-measure"), NavTools::kMeasureZ,
                NavTools::measureFeatures(m_measureKind, m_measurePoints, displayedBoat()));
}

QString NavigationModel::letter(int index)
{
    return NavTools::letter(index);
}
