/*
 * Answers questions about a boat field from one constant table, whose row number is the field's
 * own numeric value. Name, data kind and stale age are lookups through info(), while fromRaw()
 * goes the other way by searching the names in the order given by all(). Nothing changes after the
 * list in all() is built.
 */
#include "NMEA/Model/BoatField.h"

namespace {

struct FieldInfo
{
    const char16_t *raw;
    NMEADataKind kind;
    double staleAfter;
};

// Ages in seconds, compared by nobody here: staleAfter() only hands them out.
constexpr double kFast = 15;
constexpr double kMedium = 30;
constexpr double kSlow = 180;

// In the declaration order of BoatField.
constexpr std::array<FieldInfo, BoatFields::kCount> kFields{{
    {u"position", NMEADataKind::GPS, kFast},
    {u"gpsQuality", NMEADataKind::GPS, kMedium},
    {u"fixMode", NMEADataKind::GPS, kMedium},
    {u"altitude", NMEADataKind::GPS, kMedium},
    {u"gpsTime", NMEADataKind::GPS, kMedium},
    {u"sog", NMEADataKind::CourseSpeed, kFast},
    {u"cog", NMEADataKind::CourseSpeed, kFast},
    {u"stw", NMEADataKind::CourseSpeed, kFast},
    {u"headingMagnetic", NMEADataKind::Heading, kFast},
    {u"headingTrue", NMEADataKind::Heading, kFast},
    {u"variation", NMEADataKind::Heading, kSlow},
    {u"awa", NMEADataKind::Wind, kFast},
    {u"aws", NMEADataKind::Wind, kFast},
    {u"twa", NMEADataKind::Wind, kFast},
    {u"tws", NMEADataKind::Wind, kFast},
    {u"twd", NMEADataKind::Wind, kFast},
    {u"depth", NMEADataKind::Depth, kMedium},
    {u"waterTemp", NMEADataKind::Temperature, kSlow},
    {u"airTemp", NMEADataKind::Environment, kSlow},
    {u"pressure", NMEADataKind::Environment, kSlow},
    {u"humidity", NMEADataKind::Environment, kSlow},
    {u"rudder", NMEADataKind::Attitude, kFast},
    {u"roll", NMEADataKind::Attitude, kFast},
    {u"pitch", NMEADataKind::Attitude, kFast},
    {u"rateOfTurn", NMEADataKind::Attitude, kFast},
    {u"rpm", NMEADataKind::Engine, kFast},
    {u"batteryVolts", NMEADataKind::Engine, kSlow},
    {u"fuelLevel", NMEADataKind::Engine, kSlow},
    {u"logTotal", NMEADataKind::Log, kSlow},
    {u"logTrip", NMEADataKind::Log, kSlow},
    {u"crossTrack", NMEADataKind::Route, kMedium},
    {u"waypoint", NMEADataKind::Route, kMedium},
}};

// The index is not checked, so the field must be a declared one. HeadingMagnetic has the value 8
// and so gets the ninth row, "headingMagnetic"; a row inserted or moved without its enumerator
// would shift the answers of its neighbours.
const FieldInfo &info(BoatField field)
{
    return kFields[BoatFields::index(field)];
}

} // namespace

const std::array<BoatField, BoatFields::kCount> &BoatFields::all()
{
    // Built by the first call and shared afterwards. Casting the loop index works because the
    // enumerators count up from 0 without gaps.
    static const std::array<BoatField, kCount> fields = [] {
        std::array<BoatField, kCount> list{};
        for (size_t i = 0; i < kCount; ++i)
            list[i] = BoatField(i);
        return list;
    }();
    return fields;
}

QString BoatFields::rawValue(BoatField field)
{
    return QString::fromUtf16(info(field).raw);
}

std::optional<BoatField> BoatFields::fromRaw(QStringView raw)
{
    for (const BoatField field : all()) {
        if (QStringView(info(field).raw) == raw)
            return field;
    }
    return std::nullopt;
}

NMEADataKind BoatFields::kind(BoatField field)
{
    return info(field).kind;
}

double BoatFields::staleAfter(BoatField field)
{
    return info(field).staleAfter;
}
