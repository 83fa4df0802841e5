// Writes the place search's gazetteer from a GeoNames table and the places named by hand, each
// moved to the water the router leaves from: scripts/build-gazetteer runs it.
#include "Core/AtomicFile.h"
#include "Routing/Service/RoutingGazetteer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <cstdio>

namespace {

// Returns the exit code so that main can report and leave in one statement; errors go to stderr
// and the count of places to stdout.
int fail(const QString &text)
{
    std::fprintf(stderr, "pelorinlink-gazetteer: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QString landPath = RouterLand::defaultPath();
    // The option is accepted only as the last two of exactly five arguments; in another position
    // the count check below ends with the usage text.
    if (arguments.size() == 5 && arguments[3] == QLatin1String("--land")) {
        landPath = arguments[4];
        arguments = arguments.mid(0, 3);
    }
    if (arguments.size() != 3)
        return fail(QStringLiteral("usage: pelorinlink-gazetteer GEONAMES.txt NAMED.json OUT.json [--land COAST.nc]"));
    const std::optional<QByteArray> table = AtomicFile::read(arguments[0]);
    const std::optional<QByteArray> named = AtomicFile::read(arguments[1]);
    // When neither file can be read, the message names the first.
    if (!table || !named)
        return fail(QStringLiteral("cannot read %1").arg(!table ? arguments[0] : arguments[1]));
    try {
        const std::shared_ptr<const RouterLand> land = RouterLand::load(landPath);
        const std::vector<GazetteerPlace> places =
            RoutingGazetteer::coastal(*land, RoutingGazetteer::readNamed(*named), RoutingGazetteer::readGeoNames(*table));
        // Written only once the places are all worked out, so an exception while loading or
        // parsing comes before the output is touched and ends as exit code 1.
        if (!AtomicFile::write(arguments[2], RoutingGazetteer::write(places)))
            return fail(QStringLiteral("cannot write %1").arg(arguments[2]));
        std::printf("%zu places\n", places.size());
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()));
    }
    return 0;
}
