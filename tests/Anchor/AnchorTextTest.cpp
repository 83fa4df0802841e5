#include "Anchor/AnchorText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TextCase
{
    std::string name;
    QString actual;
    QString expected;
    friend void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }
};

class AnchorTextTableTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(AnchorTextTableTest, Reads)
{
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

AnchorEvent textEvent(const char *kind, const char *detail = nullptr)
{
    AnchorEvent event{0, QString::fromLatin1(kind), std::nullopt};
    if (detail)
        event.detail = *JSONValue::from(QByteArray(detail));
    return event;
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, AnchorTextTableTest,
    ::testing::Values(TextCase{"Whole", Fmt0(3.0), QStringLiteral("3")},
                      TextCase{"Half", Fmt0(3.5), QStringLiteral("3.5")},
                      TextCase{"Tiny", Fmt0(0.04), QStringLiteral("0.0")},
                      TextCase{"OneDecimal", Fmt0(12.34), QStringLiteral("12.3")},
                      TextCase{"NotFinite", Fmt0(std::nan("")), QStringLiteral("—")},
                      TextCase{"DurationUnderMinute", AnchorText::duration(59'999), QStringLiteral("0 min")},
                      TextCase{"DurationHour", AnchorText::duration(3'600'000), QStringLiteral("1 h 00")},
                      TextCase{"DurationLong", AnchorText::duration(45'000'000), QStringLiteral("12 h 30")},
                      TextCase{"DurationNegative", AnchorText::duration(-5), QStringLiteral("0 min")},
                      TextCase{"Age59", AnchorText::age(59'400), QStringLiteral("59 s")},
                      TextCase{"AgeRoundsToAMinute", AnchorText::age(59'500), QStringLiteral("1 min")},
                      TextCase{"AgeMinute", AnchorText::age(60'000), QStringLiteral("1 min")},
                      TextCase{"AgeNegative", AnchorText::age(-5'000), QStringLiteral("0 s")},
                      TextCase{"AgeNotFinite", AnchorText::age(std::nan("")), QStringLiteral("0 s")}),
    [](const auto &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Journal, AnchorTextTableTest,
    ::testing::Values(
        TextCase{"Armed", AnchorText::event(textEvent("armed", R"({"radiusM":25})")), QStringLiteral("Veille armée · rayon 25 m")},
        TextCase{"ArmedText", AnchorText::event(textEvent("armed", R"({"radiusM":"vingt"})")),
                 QStringLiteral("Veille armée · rayon vingt m")},
        TextCase{"ArmedMissing", AnchorText::event(textEvent("armed")), QStringLiteral("Veille armée · rayon — m")},
        TextCase{"Moved", AnchorText::event(textEvent("moved", R"({"radiusM":30.5})")),
                 QStringLiteral("Ancre ou cercle modifié · rayon 30.5 m")},
        TextCase{"Outside", AnchorText::event(textEvent("alarm_outside", R"({"distanceM":31.4})")),
                 QStringLiteral("Alarme : sortie du cercle · 31.4 m")},
        TextCase{"GpsLost", AnchorText::event(textEvent("alarm_gps_lost")), QStringLiteral("Alarme : plus de position")},
        TextCase{"WindWithout", AnchorText::event(textEvent("alarm_wind")), QStringLiteral("Alarme : vent 0 nd")},
        TextCase{"Wind", AnchorText::event(textEvent("alarm_wind", R"({"tws":27.5})")), QStringLiteral("Alarme : vent 28 nd")},
        TextCase{"Cleared", AnchorText::event(textEvent("alarm_cleared", R"({"distanceM":"x"})")),
                 QStringLiteral("Fin d’alarme")},
        TextCase{"Dragging", AnchorText::event(textEvent("warning_dragging", R"({"distanceM":12})")),
                 QStringLiteral("Dérapage probable · 12 m")},
        TextCase{"LogFull",
                 AnchorText::event(textEvent("log", R"({"distanceM":12,"tws":14.6,"twd":231.2,"windSource":"weather"})")),
                 QStringLiteral("Relevé · 12 m de l’ancre · vent prévu 15 nd · 231°")},
        TextCase{"LogOtherSource", AnchorText::event(textEvent("log", R"({"tws":10,"windSource":"nmea"})")),
                 QStringLiteral("Relevé · vent 10 nd")},
        TextCase{"LogNoWind", AnchorText::event(textEvent("log")), QStringLiteral("Relevé · vent inconnu")},
        TextCase{"Ended", AnchorText::event(textEvent("ended", R"({"maxDistanceM":18.24})")),
                 QStringLiteral("Ancre levée · maximum 18.2 m")},
        TextCase{"Unknown", AnchorText::event(textEvent("surprise")), QStringLiteral("surprise")}),
    [](const auto &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Titles, AnchorTextTableTest,
    ::testing::Values(TextCase{"Outside", AnchorText::alarm(AnchorAlarmKind::Outside), QStringLiteral("Sortie du cercle de mouillage")},
                      TextCase{"GpsLost", AnchorText::alarm(AnchorAlarmKind::GpsLost), QStringLiteral("Plus de position du bateau")},
                      TextCase{"Wind", AnchorText::alarm(AnchorAlarmKind::Wind), QStringLiteral("Vent au-dessus du seuil")},
                      TextCase{"NearEdge", AnchorText::warning(AnchorWarningKind::NearEdge), QStringLiteral("Proche du bord du cercle")},
                      TextCase{"Dragging", AnchorText::warning(AnchorWarningKind::Dragging),
                               QStringLiteral("Le bateau s’éloigne régulièrement de l’ancre")},
                      TextCase{"Hour", AnchorText::hour(1'700'000'000'000), QStringLiteral("23:13")}),
    [](const auto &info) { return info.param.name; });

} // namespace
