// The status banners over the navigation map: which pills show, in which order, with which
// tone, and the age of an AIS position.
#include "Navigation/NavStatusBanners.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Statuses of the banners, from a quiet situation: online, streaming, a position from the
// boat's instruments, no replay, no downloaded weather, no Windy error, no anchor watch.
constexpr qint64 kBannerNow = 1'780'000'000'000;

// Baseline that yields no pill, as the first case checks, so a case changes only what it is about.
// The position is 5 s old. The online flag is left at its default, which the quiet case relies on
// to keep the offline pill away.
NavBannerInputs quietBannerInputs()
{
    NavBannerInputs in;
    in.positionSource = u"auto"_s;
    in.boat.lat = 47.5;
    in.boat.lon = -3.1;
    in.boat.date = QDateTime::fromMSecsSinceEpoch(kBannerNow - 5000, Qt::UTC);
    in.boat.positionOrigin = TelemetryOrigin::NMEA;
    in.streaming = true;
    in.unitOnline = true;
    in.nowMs = kBannerNow;
    return in;
}

struct NavBannerCase
{
    std::string name;
    // Runs on a fresh copy of the quiet inputs, so the changes of one case do not reach another.
    std::function<void(NavBannerInputs &)> change;
    /** "id|tone|text" per pill, in order. */
    std::vector<QString> expected;
    friend void PrintTo(const NavBannerCase &c, std::ostream *os) { *os << c.name; }
};

class NavStatusBannersTest : public ::testing::TestWithParam<NavBannerCase>
{
};

TEST_P(NavStatusBannersTest, PillsInTheirOrder)
{
    NavBannerInputs in = quietBannerInputs();
    GetParam().change(in);
    std::vector<QString> got;
    for (const NavBanner &banner : NavStatusBanners::banners(in))
        got.push_back(banner.id + u'|' + banner.tone + u'|' + banner.text);
    // Comparing the whole vectors makes a missing, extra or misplaced pill fail, as well as a
    // wrong tone or text.
    EXPECT_EQ(got, GetParam().expected);
}

// Both coordinates go, while the date and origin of the quiet boat stay, so the cases that call
// this turn on the absence of a position.
void navBannerNoPosition(NavBannerInputs &in)
{
    in.boat.lat.reset();
    in.boat.lon.reset();
}

// Rows pair one change with the complete list expected, so an empty list states that no pill at
// all may appear.
INSTANTIATE_TEST_SUITE_P(
    Situations, NavStatusBannersTest,
    ::testing::Values(
        NavBannerCase{"quiet", [](NavBannerInputs &) {}, {}},
        NavBannerCase{"offline", [](NavBannerInputs &in) { in.online = false; },
                   {u"offline|warn|Hors ligne : dernières données affichées."_s}},
        NavBannerCase{"aisServerPoint2h05",
                   [](NavBannerInputs &in) {
                       navBannerNoPosition(in);
                       in.positionSource = u"aisstream"_s;
                       // 2 h 05 min is 7 500 000 ms; the text keeps the largest whole unit alone,
                       // so the five minutes are dropped.
                       in.serverPointMs = kBannerNow - (2 * 3600 + 5 * 60) * 1000;
                   },
                   {u"position|warn|Dernière position AIS : il y a 2 h"_s}},
        NavBannerCase{"aisWithoutServerPoint",
                   [](NavBannerInputs &in) {
                       // With neither a boat position nor a server point there is no age to give,
                       // so the pill says that nothing was received.
                       navBannerNoPosition(in);
                       in.positionSource = u"ais"_s;
                   },
                   {u"position|warn|Dernière position AIS : aucune position reçue"_s}},
        NavBannerCase{"aisInCapitalsIsNotAIS",
                   [](NavBannerInputs &in) {
                       // The source is matched with its case: this hour-old server position is
                       // well past the 15 minutes that bring the pill for ais, yet none shows.
                       in.positionSource = u"AIS"_s;
                       in.boat.positionOrigin = TelemetryOrigin::Server;
                       in.boat.date = QDateTime::fromMSecsSinceEpoch(kBannerNow - 3600'000, Qt::UTC);
                   },
                   {}},
        NavBannerCase{"aisServerPosition14min59",
                   [](NavBannerInputs &in) {
                       in.positionSource = u"ais"_s;
                       in.boat.positionOrigin = TelemetryOrigin::Server;
                       in.boat.date = QDateTime::fromMSecsSinceEpoch(kBannerNow - 899'000, Qt::UTC);
                   },
                   {}},
        NavBannerCase{"aisServerPositionExactly15min",
                   [](NavBannerInputs &in) {
                       // The limit itself still counts as fresh: 900 000 ms brings no pill, while
                       // 901 000 ms in the next case does, with its age cut down to 15 min.
                       in.positionSource = u"ais"_s;
                       in.boat.positionOrigin = TelemetryOrigin::Server;
                       in.boat.date = QDateTime::fromMSecsSinceEpoch(kBannerNow - 900'000, Qt::UTC);
                   },
                   {}},
        NavBannerCase{"aisServerPosition15min01",
                   [](NavBannerInputs &in) {
                       in.positionSource = u"ais"_s;
                       in.boat.positionOrigin = TelemetryOrigin::Server;
                       in.boat.date = QDateTime::fromMSecsSinceEpoch(kBannerNow - 901'000, Qt::UTC);
                   },
                   {u"position|warn|Dernière position AIS : il y a 15 min"_s}},
        NavBannerCase{"aisOldPositionFromTheInstruments",
                   [](NavBannerInputs &in) {
                       in.positionSource = u"ais"_s;
                       // A day old, but the origin stays NMEA from the quiet inputs; the age pill
                       // concerns positions that came from the server.
                       in.boat.date = QDateTime::fromMSecsSinceEpoch(kBannerNow - 86'400'000, Qt::UTC);
                   },
                   {}},
        NavBannerCase{"replayWithoutLivePosition",
                   [](NavBannerInputs &in) {
                       navBannerNoPosition(in);
                       // The replay silences the pill that a missing position would otherwise
                       // bring.
                       in.replayShown = true;
                   },
                   {}},
        NavBannerCase{"serverUnreachableEvenWithTheUnitOnline",
                   [](NavBannerInputs &in) {
                       navBannerNoPosition(in);
                       // With no stream and no server point, the danger pill wins over the unit's
                       // online status, still true from the quiet inputs.
                       in.streaming = false;
                   },
                   {u"position|danger|Serveur injoignable : le serveur Pelorin ne répond pas."_s}},
        NavBannerCase{"waitingForAFix",
                   [](NavBannerInputs &in) {
                       navBannerNoPosition(in);
                       in.streaming = false;
                       // A server point, here a minute old, is what separates this from the case
                       // above: the pill turns to the online unit and its missing fix.
                       in.serverPointMs = kBannerNow - 60'000;
                   },
                   {u"position|ok|Boîtier en ligne, en attente d’un fix GPS."_s}},
        NavBannerCase{"offlineUnitWithoutStatusWaitsForPosition",
                   [](NavBannerInputs &in) {
                       navBannerNoPosition(in);
                       // The stream is down here too, yet with the application offline and the
                       // unit's status unknown the pill waits instead of blaming the server.
                       in.online = false;
                       in.streaming = false;
                       in.unitOnline.reset();
                   },
                   {u"offline|warn|Hors ligne : dernières données affichées."_s,
                    u"position|brand|En attente de position : aucune donnée du bord pour l’instant."_s}},
        NavBannerCase{"offlineWeatherHidden", [](NavBannerInputs &in) { in.servingOffline = true; }, {}},
        NavBannerCase{"storedWeatherOverPartOfTheView",
                   [](NavBannerInputs &in) {
                       // servingOffline is not set here: partial coverage is enough to bring the
                       // pill once the weather is shown.
                       in.showWeather = true;
                       in.storedCoverage = u"partial"_s;
                   },
                   {u"offlineWeather|brand|Météo téléchargée (hors ligne) : rien hors de la zone téléchargée."_s}},
        NavBannerCase{"storedWeatherOutsideItsZones",
                   [](NavBannerInputs &in) {
                       in.showWeather = true;
                       in.servingOffline = true;
                       in.storedCoverage = u"none"_s;
                       // "outside" is a code that the pill replaces with its own sentence; in the
                       // next case the reason is already a sentence and is shown as it is.
                       in.storedReason = u"outside"_s;
                   },
                   {u"offlineWeather|warn|Météo téléchargée : rien de téléchargé ici, aucune météo affichée."_s}},
        NavBannerCase{"storedWeatherPastItsHours",
                   [](NavBannerInputs &in) {
                       in.showWeather = true;
                       in.storedCoverage = u"none"_s;
                       in.storedReason = u"Cette heure n’est pas dans la météo téléchargée."_s;
                   },
                   {u"offlineWeather|warn|Cette heure n’est pas dans la météo téléchargée."_s}},
        NavBannerCase{"everyPillInOrder",
                   [](NavBannerInputs &in) {
                       // Six pills at once fix the complete order. Coverage is left at its
                       // default, so the weather text carries no remark on the downloaded zone,
                       // and the anchor's refusal comes ahead of its status.
                       in.online = false;
                       in.servingOffline = true;
                       in.showWeather = true;
                       navBannerNoPosition(in);
                       in.unitOnline = false;
                       in.windyError = u"Connectez votre bateau pour le suivre dans Windy."_s;
                       in.anchorActive = true;
                       in.anchorStatus = u"Dans le cercle · 12 m"_s;
                       in.anchorNotice = u"Veille refusée : position invalide."_s;
                   },
                   {u"offline|warn|Hors ligne : dernières données affichées."_s,
                    u"offlineWeather|brand|Météo téléchargée (hors ligne)"_s,
                    u"position|brand|En attente de position : aucune donnée du bord pour l’instant."_s,
                    u"windy|danger|Connectez votre bateau pour le suivre dans Windy."_s,
                    u"anchorNotice|danger|Veille refusée : position invalide."_s,
                    u"anchor|brand|Dans le cercle · 12 m"_s}},
        NavBannerCase{"anchorWithoutStatusText", [](NavBannerInputs &in) { in.anchorActive = true; }, {}},
        // an end refused leaves no watch armed: the refusal shows all the same
        NavBannerCase{"anchorNoticeWithoutAWatch",
                   [](NavBannerInputs &in) { in.anchorNotice = u"Fin de veille refusée."_s; },
                   {u"anchorNotice|danger|Fin de veille refusée."_s}}),
    [](const auto &info) { return info.param.name; });

// The pairs sit around the changes of unit: 59 999 ms is still 59 s and 60 000 ms is 1 min. A
// negative age, meaning a position dated 30 s ahead of now, is held at 0 s.
TEST(NavStatusBannersAgeTest, TruncatedAges)
{
    for (const auto &[ageMs, text] : std::initializer_list<std::pair<qint64, QString>>{
             {-30'000, u"il y a 0 s"_s},
             {59'999, u"il y a 59 s"_s},
             {60'000, u"il y a 1 min"_s},
             {119'000, u"il y a 1 min"_s},
             {3'599'000, u"il y a 59 min"_s},
             {3'600'000, u"il y a 1 h"_s},
             {86'399'000, u"il y a 23 h"_s},
             {86'400'000 * 3 + 5, u"il y a 3 j"_s}})
        EXPECT_EQ(NavStatusBanners::aisAge(kBannerNow - ageMs, kBannerNow), text) << ageMs;
    // No timestamp at all is told apart from an age of zero.
    EXPECT_EQ(NavStatusBanners::aisAge(std::nullopt, kBannerNow), u"aucune position reçue"_s);
}

} // namespace
