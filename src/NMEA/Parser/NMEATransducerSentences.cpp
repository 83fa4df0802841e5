/*
 * Classifies transducer groups by type letter, unit and words in the name, and writes the result
 * to the store. `reading` makes the decision without touching the store, so `kinds` can ask what a
 * sentence carries while `applyTransducer` uses the same decision to arbitrate and write.
 * `parseXDR` feeds it one group at a time, so each group is accepted or refused by itself. RPM
 * sentences take a separate path, with a priority drawn from their source and engine number.
 */
#include "NMEA/Parser/NMEATransducerSentences.h"

#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"

#include <algorithm>
#include <initializer_list>

using namespace NMEA0183Parser;

namespace {

using Words = std::initializer_list<QStringView>;

// These words are matched as substrings of an upper-case name with its underscores and spaces
// removed, so they must be written the same way: "BATT 2" arrives as "BATT2".
const Words kRoll = {u"ROLL", u"HEEL"};
const Words kPitch = {u"PITCH", u"TRIM"};
const Words kRudder = {u"RUDDER", u"RUD"};
const Words kWaterTemperature = {u"WATER", u"SEA", u"WTEMP"};
const Words kAirTemperature = {u"AIR", u"ENVOUTSIDE", u"OUTSIDE", u"TEMPAIR", u"ENV", u"ATEMP"};
const Words kGenericTemperature = {u"TEMP"};
const Words kExcludedTemperatures = {u"ENGINE", u"EXHAUST", u"COOLANT", u"CABIN", u"FRIDGE", u"INSIDE"};
const Words kExcludedPressures = {u"OIL", u"BOOST", u"ENGINE", u"FUEL", u"WATER"};
const Words kSecondaryBatteries = {u"ENGINE", u"START", u"STARTER", u"BATT2", u"BATTERY2", u"BAT2"};
const Words kHouseBatteries = {u"HOUSE", u"SERVICE"};
const Words kTanks = {u"FUEL", u"DIESEL", u"GAS", u"PETROL"};
const Words kGenericFuel = {u"FUEL"};

// True when one word occurs anywhere in the key, even inside a longer word. An empty key matches
// nothing, so callers that accept unnamed transducers test for that themselves.
bool has(const QString &key, const Words &words)
{
    return std::any_of(words.begin(), words.end(), [&key](QStringView word) { return key.contains(word); });
}

/** Hectopascals from a pressure in bar, pascal, hectopascal, inches of mercury or a guessed unit. */
double hectopascals(double value, const QString &unit)
{
    // For example 1.013 with "B", 101300 with "P" and 1.013 without a unit all give 1013, and
    // 29.92 with "I" gives about 1013.2. A value from 2 to 2000 without a known unit is taken as
    // hectopascals already.
    if (unit == u"B")
        value *= 1000.0;
    else if (unit == u"P")
        value /= 100.0;
    else if (unit == u"I")
        value *= 33.863886;
    else if (unit != u"H") {
        // No usable unit: pascals are in the tens of thousands, bars below 2.
        if (value > 2000.0)
            value /= 100.0;
        else if (value < 2.0)
            value *= 1000.0;
    }
    // Catches pascals sent under another unit: 101325 marked "H" becomes 1013.25.
    return value > 2000.0 ? value / 100.0 : value;
}

// An angle is taken in degrees, stated or implied, and only under a known name: an unnamed one
// could be roll, pitch or rudder.
std::optional<NMEATransducerSentences::Reading> angleReading(double value, const QString &unit, const QString &key)
{
    if (!unit.isEmpty() && unit != u"D")
        return std::nullopt;
    if (has(key, kRoll))
        return NMEATransducerSentences::Reading{BoatField::Roll, 2, value};
    if (has(key, kPitch))
        return NMEATransducerSentences::Reading{BoatField::Pitch, 2, value};
    if (has(key, kRudder))
        return NMEATransducerSentences::Reading{BoatField::Rudder, 1, value};
    return std::nullopt;
}

std::optional<NMEATransducerSentences::Reading> temperatureReading(double value, const QString &unit, const QString &key)
{
    // 68 with "F" and 293.15 with "K" both give 20; with another unit, or none, the value is taken
    // as Celsius.
    double celsius = value;
    if (unit == u"F")
        celsius = (value - 32.0) * 5.0 / 9.0;
    else if (unit == u"K")
        celsius = value - 273.15;
    // Must come before the air test: "WATERTEMP" also contains the generic "TEMP" and would
    // otherwise be stored as air temperature.
    if (has(key, kWaterTemperature))
        return NMEATransducerSentences::Reading{BoatField::WaterTemp, 1, celsius};
    // An unnamed temperature counts as air. The exclusions are needed because "ENGINETEMP" matches
    // the generic word too.
    const bool air = key.isEmpty() || has(key, kAirTemperature) || has(key, kGenericTemperature);
    if (air && !has(key, kExcludedTemperatures))
        return NMEATransducerSentences::Reading{BoatField::AirTemp, 3, celsius};
    return std::nullopt;
}

// A generic transducer states no quantity, so the name alone decides, and its priority is one
// below that of the typed roll, pitch and fuel readings.
std::optional<NMEATransducerSentences::Reading> genericReading(double value, const QString &key)
{
    if (has(key, kRoll))
        return NMEATransducerSentences::Reading{BoatField::Roll, 1, value};
    if (has(key, kPitch))
        return NMEATransducerSentences::Reading{BoatField::Pitch, 1, value};
    if (has(key, kGenericFuel))
        return NMEATransducerSentences::Reading{BoatField::FuelLevel, 1, value};
    return std::nullopt;
}

} // namespace

std::optional<NMEATransducerSentences::Reading> NMEATransducerSentences::reading(const QString &type, double value,
                                                                                 const QString &unit,
                                                                                 const QString &name)
{
    QString key = name;
    key.remove(u'_').remove(u' ');
    if (type == u"A")
        return angleReading(value, unit, key);
    if (type == u"C")
        return temperatureReading(value, unit, key);
    if (type == u"P") {
        // Without this, an oil or fuel pressure would be stored as the barometer's.
        if (has(key, kExcludedPressures))
            return std::nullopt;
        return Reading{BoatField::Pressure, 3, hectopascals(value, unit)};
    }
    if (type == u"H")
        return Reading{BoatField::Humidity, 3, value};
    if (type == u"U") {
        const bool usable = unit.isEmpty() || unit == u"V";
        // A starter or second battery is not the house bank, unless the name says it is.
        const bool secondary = has(key, kSecondaryBatteries) && !has(key, kHouseBatteries);
        if (!usable || secondary)
            return std::nullopt;
        return Reading{BoatField::BatteryVolts, 2, value};
    }
    if (type == u"V" || type == u"E") {
        const bool percent = unit.isEmpty() || unit == u"P";
        // Type "V" or "E" alone does not say fuel, so a tank word is required, and a level in a
        // unit other than percent is dropped.
        if (!has(key, kTanks) || !percent)
            return std::nullopt;
        return Reading{BoatField::FuelLevel, 2, value};
    }
    if (type == u"T") {
        if (!unit.isEmpty() && unit != u"R")
            return std::nullopt;
        return Reading{BoatField::RPM, 1, value};
    }
    if (type == u"G")
        return genericReading(value, key);
    return std::nullopt;
}

void NMEATransducerSentences::applyTransducer(const QString &type, double value, const QString &unit,
                                              const QString &name, const NMEASentenceContext &c)
{
    const std::optional<Reading> r = reading(type, value, unit, name);
    // Arbitration comes after classification, so a group the store has no place for never claims a
    // field.
    if (!r || !c.accept(r->field, r->priority))
        return;
    BoatDataStore &store = c.store;
    // Needs a case for each field `reading` can return; one without it would be accepted and then
    // silently not written.
    switch (r->field) {
    case BoatField::Roll: store.setRoll(r->value); break;
    case BoatField::Pitch: store.setPitch(r->value); break;
    case BoatField::Rudder: store.setRudder(r->value); break;
    case BoatField::WaterTemp: store.setWaterTemperature(r->value); break;
    case BoatField::AirTemp: store.setAirTemperature(r->value); break;
    case BoatField::Pressure: store.setPressure(r->value); break;
    case BoatField::Humidity: store.setHumidity(r->value); break;
    case BoatField::BatteryVolts: store.setBatteryVolts(r->value); break;
    case BoatField::FuelLevel: store.setFuelLevel(r->value); break;
    case BoatField::RPM: store.setRpm(r->value); break;
    default: break;
    }
}

// Looks at values only to skip groups that do not read and never asks the arbitration, so a kind
// is listed even if another source holds its field.
std::set<NMEADataKind> NMEATransducerSentences::kinds(const NMEAFields &f)
{
    std::set<NMEADataKind> found;
    for (qsizetype i = 1; i + 2 < f.size(); i += 4) {
        const std::optional<double> value = number(f[i + 1]);
        if (!value)
            continue;
        const QString name = i + 3 < f.size() ? f[i + 3].toString().toUpper() : QString();
        if (const auto r = reading(f[i].toString().toUpper(), *value, f[i + 2].toString().toUpper(), name))
            found.insert(BoatFields::kind(r->field));
    }
    return found;
}

bool NMEATransducerSentences::parseXDR(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 5)
        return false;
    // Groups are four fields long, starting after the address. The last may lack its name: with 8
    // fields, the group at 5 has its type, value and unit in 5 to 7 and gets an empty name.
    for (qsizetype i = 1; i + 2 < f.size(); i += 4) {
        const std::optional<double> value = number(f[i + 1]);
        if (!value)
            continue;
        const QString name = i + 3 < f.size() ? f[i + 3].toString().toUpper() : QString();
        applyTransducer(f[i].toString().toUpper(), *value, f[i + 2].toString().toUpper(), name, c);
    }
    return true;
}

bool NMEATransducerSentences::parseRPM(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 4)
        return false;
    const std::optional<double> speed = number(f[3]);
    if (!speed)
        return true;
    // Only an explicit "V" rejects the speed; a sentence without the status field is used.
    if (f.size() >= 6 && f[5] == u"V")
        return true;
    // A missing engine number counts as 0 and so as the first engine. "E" with 1 gets priority 3,
    // "E" with 2 gets 2, and a shaft gets 1 whatever its number.
    const int engine = integer(f[2]).value_or(0);
    // The first engine outranks the others, and any engine outranks a shaft.
    const int priority = f[1] == u"E" ? (engine <= 1 ? 3 : 2) : 1;
    if (c.accept(BoatField::RPM, priority))
        c.store.setRpm(std::max(*speed, 0.0));
    return true;
}
