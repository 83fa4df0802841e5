/*
 * Translates data kinds to and from their JSON names and gives their display labels. rawValue() is
 * the single source of the names: fromRaw() searches through it, and the JSON reader relies on
 * fromRaw(). Labels pass through the translation tables, whereas raw names do not, so stored data
 * does not depend on the language.
 */
#include "NMEA/Model/NMEADataKind.h"

#include <QtCore/QCoreApplication>

using namespace Qt::StringLiterals;

const std::array<NMEADataKind, NMEADataKinds::kCount> &NMEADataKinds::all()
{
    using enum NMEADataKind;
    // A kind missing from this list could not be found by fromRaw(), even with a name in
    // rawValue().
    static constexpr std::array<NMEADataKind, kCount> kinds{
        GPS, CourseSpeed, Heading, Wind, Depth, Temperature, Environment, Attitude, Engine, Log, Route, AIS};
    return kinds;
}

QString NMEADataKinds::rawValue(NMEADataKind kind)
{
    // These names are what JSON records contain, so changing one makes records that use the old
    // name unreadable.
    switch (kind) {
    case NMEADataKind::GPS: return QStringLiteral("gps");
    case NMEADataKind::CourseSpeed: return QStringLiteral("courseSpeed");
    case NMEADataKind::Heading: return QStringLiteral("heading");
    case NMEADataKind::Wind: return QStringLiteral("wind");
    case NMEADataKind::Depth: return QStringLiteral("depth");
    case NMEADataKind::Temperature: return QStringLiteral("temperature");
    case NMEADataKind::Environment: return QStringLiteral("environment");
    case NMEADataKind::Attitude: return QStringLiteral("attitude");
    case NMEADataKind::Engine: return QStringLiteral("engine");
    case NMEADataKind::Log: return QStringLiteral("log");
    case NMEADataKind::Route: return QStringLiteral("route");
    case NMEADataKind::AIS: return QStringLiteral("ais");
    }
    return {};
}

std::optional<NMEADataKind> NMEADataKinds::fromRaw(QStringView raw)
{
    // Comparing against rawValue() keeps both directions in step without a second table. No kind
    // has an empty name, so empty text finds nothing.
    for (const NMEADataKind kind : all()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString NMEADataKinds::label(NMEADataKind kind)
{
    // The empty start value remains only for a number outside the enumeration.
    const char *french = "";
    switch (kind) {
    case NMEADataKind::GPS: french = "GPS"; break;
    case NMEADataKind::CourseSpeed: french = "Route et vitesse"; break;
    case NMEADataKind::Heading: french = "Cap"; break;
    case NMEADataKind::Wind: french = "Vent"; break;
    case NMEADataKind::Depth: french = "Profondeur"; break;
    case NMEADataKind::Temperature: french = "Température de l'eau"; break;
    case NMEADataKind::Environment: french = "Météo du bord"; break;
    case NMEADataKind::Attitude: french = "Gîte, assiette, barre"; break;
    case NMEADataKind::Engine: french = "Moteur et batterie"; break;
    case NMEADataKind::Log: french = "Loch"; break;
    case NMEADataKind::Route: french = "Waypoint du traceur"; break;
    case NMEADataKind::AIS: french = "AIS"; break;
    }
    // The French text is its own key: without a translation it comes back unchanged.
    return QCoreApplication::translate("NMEADataKind", french);
}

NMEADataKind JSONDecode::Reader<NMEADataKind>::read(const Element &element)
{
    const QString raw = element.toString();
    if (const auto kind = NMEADataKinds::fromRaw(raw))
        return *kind;
    // Nothing is returned after this call, so fail() must not come back; the message quotes the
    // rejected text.
    element.fail(u"unknown data kind \"%1\""_s.arg(raw));
}
