/*
 * Checks the French wording and the number formats of the anchor watch's texts against fixed
 * expected strings. Each table row pairs a name and a callable with the text the callable must
 * return, and one parameterised test body serves the three tables: numbers and durations, journal
 * lines, alarm and warning titles. The journal rows build their input through a helper that parses
 * an inline JSON detail, so a row can pass a missing or wrongly typed value. Rows share no state
 * and can run in any order, but the results depend on the locale (decimal comma) and time zone in
 * force.
 */
#include "Anchor/AnchorText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

/**
 * The text is made when the test runs, not when the table is built: the table is built
 * before main() sets the locale and the time zone the texts are read in.
 */
struct TextCase
{
    std::string name;
    std::function<QString()> actual;
    QString expected;
    // GoogleTest finds this friend by argument-dependent lookup and prints the row's name; without
    // it a failing row would be shown as the raw bytes of the struct.
    friend void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorTextTableTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(AnchorTextTableTest, Reads)
{
    EXPECT_EQ(GetParam().actual(), GetParam().expected);
}

AnchorEvent textEvent(const char *kind, const char *detail = nullptr)
{
    // None of the expected journal texts holds a time, so a timestamp of 0 serves the whole table.
    AnchorEvent event{0, QString::fromLatin1(kind), std::nullopt};
    // A null detail leaves the event's detail empty, which makes the "missing" cases. A given
    // detail has to be valid JSON, because the parse result is dereferenced without a check.
    if (detail)
        event.detail = *JSONValue::from(QByteArray(detail));
    return event;
}

// The values sit on the boundaries. Durations drop an unfinished minute: 59 999 ms is still 0 min,
// and 45 000 000 ms is 12.5 h, read as 12 h 30. Ages round to the second first: 59 400 ms gives 59
// s, while 59 500 ms gives 60 s and so reads 1 min. Negative input is held at zero.
INSTANTIATE_TEST_SUITE_P(
    Numbers, AnchorTextTableTest,
    ::testing::Values(TextCase{"Whole", [] { return Fmt0(3.0); }, QStringLiteral("3")},
                      TextCase{"Half", [] { return Fmt0(3.5); }, QStringLiteral("3,5")},
                      TextCase{"Tiny", [] { return Fmt0(0.04); }, QStringLiteral("0,0")},
                      TextCase{"OneDecimal", [] { return Fmt0(12.34); }, QStringLiteral("12,3")},
                      TextCase{"NotFinite", [] { return Fmt0(std::nan("")); }, QStringLiteral("—")},
                      TextCase{"DurationUnderMinute", [] { return AnchorText::duration(59'999); }, QStringLiteral("0 min")},
                      TextCase{"DurationHour", [] { return AnchorText::duration(3'600'000); }, QStringLiteral("1 h 00")},
                      TextCase{"DurationLong", [] { return AnchorText::duration(45'000'000); }, QStringLiteral("12 h 30")},
                      TextCase{"DurationNegative", [] { return AnchorText::duration(-5); }, QStringLiteral("0 min")},
                      TextCase{"Age59", [] { return AnchorText::age(59'400); }, QStringLiteral("59 s")},
                      TextCase{"AgeRoundsToAMinute", [] { return AnchorText::age(59'500); }, QStringLiteral("1 min")},
                      TextCase{"AgeMinute", [] { return AnchorText::age(60'000); }, QStringLiteral("1 min")},
                      TextCase{"AgeNegative", [] { return AnchorText::age(-5'000); }, QStringLiteral("0 s")},
                      TextCase{"AgeNotFinite", [] { return AnchorText::age(std::nan("")); }, QStringLiteral("0 s")}),
    [](const auto &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Journal, AnchorTextTableTest,
    ::testing::Values(
        TextCase{"Armed", [] { return AnchorText::event(textEvent("armed", R"({"radiusM":25})")); }, QStringLiteral("Veille armée · rayon 25 m")},
        TextCase{"ArmedText", [] { return AnchorText::event(textEvent("armed", R"({"radiusM":"vingt"})")); }, QStringLiteral("Veille armée · rayon vingt m")},
        TextCase{"ArmedMissing", [] { return AnchorText::event(textEvent("armed")); }, QStringLiteral("Veille armée · rayon — m")},
        TextCase{"Moved", [] { return AnchorText::event(textEvent("moved", R"({"radiusM":30.5})")); }, QStringLiteral("Ancre ou cercle modifié · rayon 30,5 m")},
        TextCase{"Outside", [] { return AnchorText::event(textEvent("alarm_outside", R"({"distanceM":31.4})")); }, QStringLiteral("Alarme : sortie du cercle · 31,4 m")},
        TextCase{"GpsLost", [] { return AnchorText::event(textEvent("alarm_gps_lost")); }, QStringLiteral("Alarme : plus de position")},
        TextCase{"WindWithout", [] { return AnchorText::event(textEvent("alarm_wind")); }, QStringLiteral("Alarme : vent 0 kn")},
        TextCase{"Wind", [] { return AnchorText::event(textEvent("alarm_wind", R"({"tws":27.5})")); }, QStringLiteral("Alarme : vent 28 kn")},
        TextCase{"Cleared", [] { return AnchorText::event(textEvent("alarm_cleared", R"({"distanceM":"x"})")); }, QStringLiteral("Fin d’alarme")},
        TextCase{"Dragging", [] { return AnchorText::event(textEvent("warning_dragging", R"({"distanceM":12})")); }, QStringLiteral("Dérapage probable · 12 m")},
        TextCase{"LogFull", [] { return AnchorText::event(textEvent("log", R"({"distanceM":12,"tws":14.6,"twd":231.2,"windSource":"weather"})")); }, QStringLiteral("Relevé · 12 m de l’ancre · vent prévu 15 kn · 231°")},
        TextCase{"LogOtherSource", [] { return AnchorText::event(textEvent("log", R"({"tws":10,"windSource":"nmea"})")); }, QStringLiteral("Relevé · vent 10 kn")},
        TextCase{"LogNoWind", [] { return AnchorText::event(textEvent("log")); }, QStringLiteral("Relevé · vent inconnu")},
        TextCase{"Ended", [] { return AnchorText::event(textEvent("ended", R"({"maxDistanceM":18.24})")); }, QStringLiteral("Ancre levée · maximum 18,2 m")},
        TextCase{"Unknown", [] { return AnchorText::event(textEvent("surprise")); }, QStringLiteral("surprise")}),
    [](const auto &info) { return info.param.name; });

// The hour row needs a zone one hour ahead of UTC: 1 700 000 000 000 ms is 22:13:20 UTC, expected
// here as 23:13. Row names may repeat those of the journal table, since the suite prefix keeps the
// full test names distinct.
INSTANTIATE_TEST_SUITE_P(
    Titles, AnchorTextTableTest,
    ::testing::Values(TextCase{"Outside", [] { return AnchorText::alarm(AnchorAlarmKind::Outside); }, QStringLiteral("Sortie du cercle de mouillage")},
                      TextCase{"GpsLost", [] { return AnchorText::alarm(AnchorAlarmKind::GpsLost); }, QStringLiteral("Plus de position du bateau")},
                      TextCase{"Wind", [] { return AnchorText::alarm(AnchorAlarmKind::Wind); }, QStringLiteral("Vent au-dessus du seuil")},
                      TextCase{"NearEdge", [] { return AnchorText::warning(AnchorWarningKind::NearEdge); }, QStringLiteral("Proche du bord du cercle")},
                      TextCase{"Dragging", [] { return AnchorText::warning(AnchorWarningKind::Dragging); }, QStringLiteral("Le bateau s’éloigne régulièrement de l’ancre")},
                      TextCase{"Hour", [] { return AnchorText::hour(1'700'000'000'000); }, QStringLiteral("23:13")}),
    [](const auto &info) { return info.param.name; });

} // namespace
