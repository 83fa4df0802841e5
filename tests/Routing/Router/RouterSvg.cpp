// Draws the router's test passages as SVG pictures, one per case: the land as the router reads
// it, the fronts of the search, and the route; each also as PNG, through Qt's SVG image reader,
// to look at. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/Routing/Router/router_svg build/router-svg
#include "Routing/Router/WeatherRouter.h"

#include "RouterBrittanyCases.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Maps degrees to pixels in the Mercator projection. The width is fixed and the height follows
// from the box, so the same scale holds along both axes and shapes are not stretched.
struct SvgView
{
    double west, east, north, south;
    double width = 1000;

    // The Mercator ordinate in radians: 0 at the equator, growing without limit towards the poles,
    // so the box must stay clear of them.
    [[nodiscard]] double mercator(double lat) const
    {
        const double s = std::sin(lat * std::numbers::pi / 180);
        return std::log((1 + s) / (1 - s)) / 2;
    }
    // Pixels per radian. A box one degree wide has 1000 / 0.01745, about 57,300. East and west
    // must differ, or this divides by zero.
    [[nodiscard]] double scale() const { return width / ((east - west) * std::numbers::pi / 180); }
    [[nodiscard]] double height() const { return (mercator(north) - mercator(south)) * scale(); }
    [[nodiscard]] QString at(double lat, double lon) const
    {
        const double x = (lon - west) * std::numbers::pi / 180 * scale();
        // Measured down from the northern edge, because y grows downwards in SVG.
        const double y = (mercator(north) - mercator(lat)) * scale();
        // The form the points attribute takes. QString::number writes a decimal point in every
        // locale, so the comma can only separate x from y; the circles in svgWrite split the text
        // there.
        return QString::number(x, 'f', 1) + u',' + QString::number(y, 'f', 1);
    }
};

// One picture to draw. Weather and land are borrowed and must outlive the call to svgWrite; a null
// land means open water and no coast is drawn.
struct SvgCase
{
    QString name;
    RoutingRequest request;
    const RouterWeather *weather;
    const RouterLand *land;
};

// Routes the case, frames it, writes the SVG and then reads that file back to make the PNG. A
// passage without a route still gets a picture, with the failure code as its caption. Trouble with
// a file is printed and the next case goes on.
void svgWrite(const SvgCase &c, const QString &folder)
{
    RouterContext context;
    context.weather = c.weather;
    context.land = c.land;
    const auto outcome = WeatherRouter::route(c.request, context);
    // Null when the router failed; the code below tests this pointer to tell the two outcomes
    // apart.
    const auto *result = std::get_if<RoutingResult>(&outcome);
    // The frame starts from the two ends, so there is one even without a route, and then grows to
    // hold every point of the route. Fronts and zones do not widen it and may run off the picture.
    double south = std::min(c.request.origin.lat, c.request.destination.lat);
    double north = std::max(c.request.origin.lat, c.request.destination.lat);
    double west = std::min(c.request.origin.lon, c.request.destination.lon);
    double east = std::max(c.request.origin.lon, c.request.destination.lon);
    if (result)
        for (const RtRoutePoint &p : result->routes.front().points) {
            south = std::min(south, p.lat);
            north = std::max(north, p.lat);
            west = std::min(west, p.lon);
            east = std::max(east, p.lon);
        }
    // The fixed 0.02° keeps the frame from closing up when both ends coincide, and the share of
    // the longer side gives width to a due north passage: ends 0.333° apart on one meridian get
    // 0.07° on each side.
    const double margin = std::max(north - south, east - west) * 0.15 + 0.02;
    // The members are filled in the order west, east, north, south, unlike coastLines below, which
    // takes south, west, north, east.
    SvgView view{west - margin, east + margin, north + margin, south - margin};
    QString svg;
    QTextStream out(&svg);
    // SVG paints in document order, so the sea goes first, then coast, zones, fronts, route,
    // caption and the two ends on top.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << view.width << "\" height=\"" << int(view.height())
        << "\">\n<rect width=\"" << view.width << "\" height=\"" << int(view.height()) << "\" fill=\"#cfe3f3\"/>\n";
    if (c.land)
        for (const auto &line : c.land->coastLines(view.south, view.west, view.north, view.east)) {
            out << "<polyline fill=\"none\" stroke=\"#8a7d4f\" stroke-width=\"0.8\" points=\"";
            for (const RouterLandPoint &p : line)
                out << view.at(p.lat, p.lon) << ' ';
            out << "\"/>\n";
        }
    // Zones are optional in a request; without them the loop runs over an empty list.
    for (const RoutingExclusionZone &zone : c.request.exclusionZones.value_or(std::vector<RoutingExclusionZone>{})) {
        // A polygon closes itself, so the first corner need not be repeated.
        out << "<polygon fill=\"#e07070\" fill-opacity=\"0.25\" stroke=\"#c03030\" points=\"";
        for (const RoutingZonePoint &p : zone.points)
            out << view.at(p.lat, p.lon) << ' ';
        out << "\"/>\n";
    }
    if (result) {
        const RtOptimizedRoute &route = result->routes.front();
        // The points of a front hold longitude first, hence p[1] before p[0] in the call to at,
        // which wants latitude first.
        for (const RtRouteIsochrone &front : route.isochrones.value_or(std::vector<RtRouteIsochrone>{})) {
            out << "<polyline fill=\"none\" stroke=\"#4a78a8\" stroke-width=\"0.5\" points=\"";
            for (const auto &p : front.points)
                out << view.at(p[1], p[0]) << ' ';
            out << "\"/>\n";
        }
        out << "<polyline fill=\"none\" stroke=\"#d0202a\" stroke-width=\"2.5\" points=\"";
        for (const RtRoutePoint &p : route.points)
            out << view.at(p.lat, p.lon) << ' ';
        out << "\"/>\n";
        out << "<text x=\"10\" y=\"24\" font-size=\"18\" font-family=\"sans-serif\">" << c.name << ": "
            << QString::number(route.distanceNm, 'f', 1) << " NM, " << QString::number(route.durationH, 'f', 2)
            << " h, " << route.points.size() << " points</text>\n";
    } else {
        // Reached only without a result; std::get would throw if the outcome held some other type.
        const RouterFailure &failure = std::get<RouterFailure>(outcome);
        out << "<text x=\"10\" y=\"24\" font-size=\"18\" font-family=\"sans-serif\">" << c.name << ": " << failure.code
            << "</text>\n";
    }
    // A circle wants its centre as two attributes, so the "x,y" text is cut at the comma.
    for (const RouteLocation &p : {c.request.origin, c.request.destination})
        out << "<circle r=\"5\" fill=\"#202020\" cx=\"" << view.at(p.lat, p.lon).section(u',', 0, 0) << "\" cy=\""
            << view.at(p.lat, p.lon).section(u',', 1, 1) << "\"/>\n";
    out << "</svg>\n";
    out.flush();
    QFile file(folder + u'/' + c.name + u".svg"_s);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg.toUtf8()) < 0)
        std::fprintf(stderr, "router_svg: cannot write %s\n", qPrintable(file.fileName()));
    // Closed before the reader opens the same path, so that the whole picture is on disk by then.
    file.close();
    QImageReader reader(file.fileName());
    const QImage picture = reader.read();
    // The picture is null when Qt has no image plugin for SVG or cannot read the file; the SVG
    // itself stays in place.
    if (picture.isNull() || !picture.save(folder + u'/' + c.name + u".png"_s))
        std::fprintf(stderr, "router_svg: no PNG for %s: %s\n", qPrintable(c.name), qPrintable(reader.errorString()));
    std::printf("%s: %s\n", qPrintable(file.fileName()), result ? "route" : qPrintable(std::get<RouterFailure>(outcome).code));
}

} // namespace

int main(int argc, char **argv)
{
    // Needed before the captions are drawn, as Qt's fonts depend on a running QGuiApplication.
    QGuiApplication app(argc, argv);
    // Without an argument the pictures go to router-svg under the current directory. mkpath
    // creates missing parents and accepts a folder that already exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"router-svg"_s;
    QDir().mkpath(folder);
    // Held here for the whole run, since the cases are given only the raw pointer.
    const std::shared_ptr<const RouterLand> land = RouterLand::load(RouterLand::defaultPath());
    // The land tests' wind: 14 kn from the north-west.
    const RouterConstantWeather northWest(RouterWeatherSample::wind(14, 315, 18));
    for (const RouterBrittanyCase &c : kRouterBrittanyCases) {
        RoutingRequest request = routerBrittanyRequest(c.lat1, c.lon1, c.lat2, c.lon2, c.bufferNm);
        // Each case brings its own interval between fronts, set after the request is built.
        request.options.isochroneIntervalMinutes = c.intervalMinutes;
        svgWrite({QString::fromLatin1(c.name), request, &northWest, land.get()}, folder);
    }
    // Harbour to harbour with the planner's defaults: 30-minute isochrones, 0.5 NM off the coast.
    for (const auto &[name, lat1, lon1, lat2, lon2] :
         {std::tuple{"LeCroisicToLePalaisByDefault", 47.2990, -2.5140, 47.3495, -3.1510},
          std::tuple{"BrestToDouarnenezByDefault", 48.3790, -4.4940, 48.1050, -4.3450},
          // up Le Conquet's Aber, and into the Golfe du Morbihan among its narrows
          std::tuple{"LeConquetToMoleneByDefault", 48.3597, -4.7695, 48.3955, -4.9555},
          std::tuple{"PortNavaloToIleAuxMoinesByDefault", 47.5478, -2.9175, 47.5990, -2.8460},
          std::tuple{"PortNavaloToVannesByDefault", 47.5478, -2.9175, 47.6280, -2.7780}}) {
        RoutingRequest request = routerBrittanyRequest(lat1, lon1, lat2, lon2, 0.5);
        request.options.isochroneIntervalMinutes = 30;
        svgWrite({QString::fromLatin1(name), request, &northWest, land.get()}, folder);
    }
    // Up the Golfe du Morbihan to Vannes dead upwind, in 14 kn from the north.
    const RouterConstantWeather northerly(RouterWeatherSample::wind(14, 0, 18));
    RoutingRequest vannes = routerBrittanyRequest(47.5478, -2.9175, 47.6280, -2.7780, 0.5);
    vannes.options.isochroneIntervalMinutes = 30;
    svgWrite({u"PortNavaloToVannesUpwindByDefault"_s, vannes, &northerly, land.get()}, folder);
    // Open water: dead upwind in 12 kn from the north, and round a zone across the course.
    const RouterConstantWeather north(RouterWeatherSample::wind(12, 0, 14));
    // One degree of latitude is 60 NM, so the destination lies 20 NM due north, straight into the
    // wind.
    svgWrite({u"DeadUpwind"_s, routerBrittanyRequest(46, -5, 46 + 20.0 / 60, -5, 0), &north, nullptr}, folder);
    // A degree of longitude shrinks with the cosine of the latitude: 30 NM at 46° is 0.5 / 0.695,
    // about 0.72°, which puts the destination near 4.28° west.
    RoutingRequest zone = routerBrittanyRequest(46, -5, 46, -5 + 30.0 / 60 / std::cos(46 * std::numbers::pi / 180), 0);
    // The zone spans 46° north, so the straight course must leave its parallel. It reaches 6 NM to
    // the south and 9 NM to the north, which makes the southern way round the shorter.
    zone.exclusionZones = std::vector<RoutingExclusionZone>{
        {u"Zone"_s, {{45.9, -4.8}, {45.9, -4.7}, {46.15, -4.7}, {46.15, -4.8}}}};
    // A southerly is on the beam for an easterly course, so the detour comes from the zone and not
    // from tacking.
    const RouterConstantWeather south(RouterWeatherSample::wind(12, 180, 14));
    svgWrite({u"RoundAZone"_s, zone, &south, nullptr}, folder);
    return 0;
}
