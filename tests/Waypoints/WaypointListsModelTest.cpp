// The waypoint lists keep their order and row texts from one refresh to the next: whatever
// changed in between, a model refreshed again shows what a model made afresh would.
#include "Waypoints/WaypointListsModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;
using Sort = WaypointLibraryRules::Sort;

// Small, but with the cases that sorting finds hard: two waypoints at one position, numbers inside
// names, and waypoints spread over two lists, as w10 and w2 are in l1 and the others name no list.
WaypointLibrary smallLibrary()
{
    WaypointLibrary library;
    library.lists.push_back({u"l1"_s, u"Escales"_s, true});
    library.waypoints = {{u"r"_s, u"Roche"_s, 47.3, -3.1},
                         {u"w10"_s, u"WP10"_s, 47.1, -3.2, false, WaypointSymbol::Anchor, u"l1"_s},
                         {u"a"_s, u"Abri"_s, 47.2, -3.3},
                         {u"b"_s, u"Bouée"_s, 47.25, -3.15},
                         {u"b2"_s, u"bouee"_s, 47.25, -3.15}, // the same key as "Bouée": library order holds
                         {u"w2"_s, u"WP2"_s, 47.4, -3.4, false, WaypointSymbol::Harbor, u"l1"_s}};
    return library;
}

// One change between two refreshes. It edits the library or the state in place, and its name
// appears in the failure message to tell which refresh went wrong.
struct RefreshStep
{
    std::string name;
    std::function<void(WaypointLibrary &, WaypointListsModel::State &)> change;
};

// What a model made for this library and state alone shows.
std::vector<WaypointListsModel::Row> freshRows(const WaypointLibrary &library, const WaypointListsModel::State &state)
{
    // With no earlier refresh behind it, this model has no kept order or text to reuse, which is
    // what makes it a fair reference.
    WaypointListsModel fresh;
    fresh.update(library, state);
    return fresh.rows();
}

} // namespace

TEST(WaypointListsModelTest, ARefreshShowsWhatAFreshModelWould)
{
    // The steps build on each other, so their order matters and the indices below refer to the
    // library as the earlier steps left it. Inserting or moving a step can make a later one touch
    // another waypoint.
    const std::vector<RefreshStep> steps{
        {"first, by distance", [](WaypointLibrary &, WaypointListsModel::State &) {}},
        {"typed b", [](WaypointLibrary &, WaypointListsModel::State &s) { s.search = u"b"_s; }},
        {"typed bo", [](WaypointLibrary &, WaypointListsModel::State &s) { s.search = u"bo"_s; }},
        {"search cleared", [](WaypointLibrary &, WaypointListsModel::State &s) { s.search.clear(); }},
        {"boat moved", [](WaypointLibrary &, WaypointListsModel::State &s) { s.boat.lat = 47.45; }},
        {"waypoint moved", [](WaypointLibrary &l, WaypointListsModel::State &) { l.waypoints[2].lat = 47.41; }},
        {"by name", [](WaypointLibrary &, WaypointListsModel::State &s) { s.sort = Sort::name; }},
        {"renamed", [](WaypointLibrary &l, WaypointListsModel::State &) { l.waypoints[0].name = u"Anse"_s; }},
        {"search for the new name", [](WaypointLibrary &, WaypointListsModel::State &s) { s.search = u"anse"_s; }},
        {"search for the old name", [](WaypointLibrary &, WaypointListsModel::State &s) { s.search = u"roche"_s; }},
        {"waypoint removed",
         [](WaypointLibrary &l, WaypointListsModel::State &s) {
             // Index 3 is "Bouée", so only "bouee" remains of the pair with equal keys. The search
             // is cleared in the same step, so one refresh has to cope with a removal and a wider
             // filter together.
             l.waypoints.erase(l.waypoints.begin() + 3);
             s.search.clear();
         }},
        {"waypoint added",
         [](WaypointLibrary &l, WaypointListsModel::State &) {
             // Appended after the removal, so the library has six waypoints again, as at the
             // start, but not the same six: a count alone would not reveal the change.
             l.waypoints.push_back({u"n"_s, u"Abri 2"_s, 47.0, -3.0});
         }},
        {"by distance again", [](WaypointLibrary &, WaypointListsModel::State &s) { s.sort = Sort::distance; }},
        {"boat position lost", [](WaypointLibrary &, WaypointListsModel::State &s) { s.boat.lat.reset(); }},
        {"boat position back", [](WaypointLibrary &, WaypointListsModel::State &s) { s.boat.lat = 47.0; }},
        {"a position that is not a number",
         [](WaypointLibrary &l, WaypointListsModel::State &) { l.waypoints[1].lat = std::numeric_limits<double>::quiet_NaN(); }},
        {"waypoint hidden", [](WaypointLibrary &l, WaypointListsModel::State &) { l.waypoints[0].visible = false; }},
        {"waypoint shown again, moved",
         [](WaypointLibrary &l, WaypointListsModel::State &) {
             // Shown and moved in one refresh: the distance kept from before the waypoint was
             // hidden no longer holds.
             l.waypoints[0].visible = true;
             l.waypoints[0].lng = -3.05;
         }},
        {"waypoints swapped", [](WaypointLibrary &l, WaypointListsModel::State &) { std::swap(l.waypoints[0], l.waypoints[2]); }},
        {"moved to another list", [](WaypointLibrary &l, WaypointListsModel::State &) { l.waypoints[0].listId = u"l1"_s; }},
    };
    // One library, state and model live through the whole loop; making them anew for each step
    // would leave nothing stale to discover.
    WaypointLibrary library = smallLibrary();
    WaypointListsModel::State state;
    state.boat.lat = 47.2;
    state.boat.lon = -3.2;
    WaypointListsModel model;
    for (const RefreshStep &step : steps) {
        step.change(library, state);
        model.update(library, state);
        const std::vector<WaypointListsModel::Row> expected = freshRows(library, state);
        // Stops the test on a different count, because the loop below reads the refreshed rows by
        // the expected rows' indices.
        ASSERT_EQ(model.rows().size(), expected.size()) << step.name;
        for (size_t i = 0; i < expected.size(); ++i) {
            const WaypointListsModel::Row &row = model.rows()[i];
            EXPECT_TRUE(row == expected[i]) << step.name << ": row " << i << " " << row.title.toStdString() << " "
                                            << row.detail.toStdString() << " " << row.distanceText.toStdString()
                                            << ", expected " << expected[i].title.toStdString() << " "
                                            << expected[i].detail.toStdString() << " "
                                            << expected[i].distanceText.toStdString();
        }
    }
}

TEST(WaypointListsModelTest, TheBoatMovingRewritesTheDistancesAndTheOrder)
{
    WaypointLibrary library = smallLibrary();
    WaypointListsModel::State state;
    state.boat.lat = 47.1;
    state.boat.lon = -3.2; // on WP10
    WaypointListsModel model;
    model.update(library, state);
    // Asserted before front() is called, which is undefined on an empty vector.
    ASSERT_FALSE(model.orderedIds().empty());
    // w10 comes first although it is neither first in the library nor in the default list, so this
    // order follows distance over the lists as a whole.
    EXPECT_EQ(model.orderedIds().front(), u"w10"_s);
    // Gives an empty text when the waypoint has no row. Were w10 missing both times, the two texts
    // would be equal and the last check would fail, as it should.
    const auto distanceOf = [&model](const QString &id) {
        for (const auto &row : model.rows())
            if (row.waypointId == id)
                return row.distanceText;
        return QString();
    };
    const QString before = distanceOf(u"w10"_s);
    state.boat.lat = 47.4;
    state.boat.lon = -3.4; // on WP2
    model.update(library, state);
    EXPECT_EQ(model.orderedIds().front(), u"w2"_s);
    // The boat went from w10's own position to one 0.3° of latitude and 0.2° of longitude away,
    // roughly 20 NM, so a text left from the first refresh would show.
    EXPECT_NE(distanceOf(u"w10"_s), before);
}
