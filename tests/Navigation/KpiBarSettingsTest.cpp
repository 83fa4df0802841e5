// The instrument bar's KPI list over the account preferences: which KPIs show, and what each
// edit stores, as tables over a preferences store of the test's own.
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Kpis/KpiCatalog.h"
#include "Navigation/KpiBarSettings.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The stored preferences a case starts from. An empty `order` or `targets` leaves its key out of
// the store, which is not the same as storing an empty list or object.
struct BarPrefs
{
    std::optional<QStringList> order;
    /** None stores an empty list: an account whose user already chose (a missing key is the default hidden list). */
    std::optional<QStringList> hidden;
    // Held as plain JSON rather than a map, so a case can also store a malformed value such as an
    // array or a number.
    std::optional<JSONValue> targets;
};

class BarFixture
{
protected:
    // Replaces all the settings at once, so nothing from a previous call remains. Call it before
    // reading or editing the bar.
    void apply(const BarPrefs &prefs)
    {
        PreferencesStore::Settings settings;
        auto array = [](const QStringList &list) {
            JSONValue::Array items;
            for (const QString &item : list)
                items.emplace_back(item);
            return JSONValue(std::move(items));
        };
        if (prefs.order)
            settings.emplace(u"kpiOrder"_s, array(*prefs.order));
        settings.emplace(u"hiddenKpis"_s, array(prefs.hidden.value_or(QStringList())));
        if (prefs.targets)
            settings.emplace(u"kpiDisplayTargets"_s, *prefs.targets);
        preferences.setSettings(std::move(settings));
    }
    [[nodiscard]] QByteArray storedTargets() const
    {
        const auto found = preferences.settings().find(u"kpiDisplayTargets"_s);
        return found == preferences.settings().end() ? QByteArray("<none>") : found->second.data();
    }

    // The preferences are built from the folder's path and the client, so both must be declared
    // above them. Members are destroyed in reverse order, which also keeps the folder and the
    // client alive until the store is gone.
    QTemporaryDir folder;
    APIClient client;
    PreferencesStore preferences{client, Clock::shared(), folder.path()};
};

// The ids in catalogue order, read from the catalogue itself so that the expectations follow it
// when a KPI is added or moved. `kDockedLast` calls this during static initialisation, before
// main, so `KpiCatalog::all()` has to work that early.
QStringList catalogue()
{
    QStringList ids;
    for (const KpiDefinition &definition : KpiCatalog::all())
        ids.append(definition.id);
    return ids;
}

/** The catalogue without `leaving`, so an expectation names only what differs from it. */
QStringList catalogueWithout(const QStringList &leaving)
{
    QStringList ids = catalogue();
    for (const QString &id : leaving)
        ids.removeAll(id);
    return ids;
}

} // namespace

struct BarKeysCase
{
    std::string name;
    BarPrefs prefs;
    QStringList expected;
    // GoogleTest finds this through argument-dependent lookup. This table has no name generator,
    // so its tests are numbered, and the name printed here is what identifies a failing case.
    friend void PrintTo(const BarKeysCase &c, std::ostream *os) { *os << c.name; }
};

// `BarFixture` does not derive from ::testing::Test because `TestWithParam` already brings that
// base in. A second one would make the fixture ambiguous.
class BarKeysTest : public BarFixture, public ::testing::TestWithParam<BarKeysCase> {};

TEST_P(BarKeysTest, ListsTheBar)
{
    apply(GetParam().prefs);
    EXPECT_EQ(KpiBarSettings::barKeys(preferences), GetParam().expected);
}

// A stored key the catalogue does not know, "zz", keeps its place, and the missing catalogue KPIs
// follow in their own order. A KPI leaves the bar when it is hidden or when its target is
// "dashboard"; "bar" and "both" keep it there. Targets stored as an array instead of an object are
// ignored as a whole.
INSTANTIATE_TEST_SUITE_P(
    Table, BarKeysTest,
    ::testing::Values(
        BarKeysCase{"NothingStoredIsTheCatalogue", {}, catalogue()},
        BarKeysCase{"StoredOrderFirstThenTheCatalogueKpisItLacks",
                    {QStringList{u"sog"_s, u"zz"_s}, {}, {}},
                    QStringList{u"sog"_s, u"zz"_s} + catalogueWithout({u"sog"_s})},
        BarKeysCase{"HiddenAndDashboardOnlyLeave",
                    {{}, QStringList{u"sog"_s}, JSONValue::object({{"cog", "dashboard"}, {"tws", "bar"}, {"twd", "both"}})},
                    catalogueWithout({u"sog"_s, u"cog"_s})},
        BarKeysCase{"NumericTargetCountsAsBoth", {{}, {}, JSONValue::object({{"cog", 3}})}, catalogue()},
        BarKeysCase{"MalformedEntriesReadAsDefaults",
                    {{}, {}, JSONValue::array({"sog"})},
                    catalogue()}));

// One edit on a prepared store, with the three stored values it may touch. All three are checked
// each time, so an edit that also changes a neighbouring value fails.
struct BarEditCase
{
    std::string name;
    BarPrefs prefs;
    std::function<void(PreferencesStore &)> edit;
    QStringList order;
    QStringList hidden;
    QByteArray targets;
    friend void PrintTo(const BarEditCase &c, std::ostream *os) { *os << c.name; }
};

class BarEditTest : public BarFixture, public ::testing::TestWithParam<BarEditCase> {};

TEST_P(BarEditTest, StoresTheEdit)
{
    const BarEditCase &c = GetParam();
    apply(c.prefs);
    c.edit(preferences);
    // The order and the hidden list are read through `KpiBarSettings`, while the targets are
    // compared as raw text, which also shows whether anything was written at all.
    EXPECT_EQ(KpiBarSettings::order(preferences), c.order);
    EXPECT_EQ(KpiBarSettings::hidden(preferences), c.hidden);
    EXPECT_EQ(storedTargets(), c.targets);
}

// The returned edit runs long after this call, so it captures the key by value. A reference would
// point to a temporary that is already gone.
auto removeKpi(const QString &key)
{
    return [key](PreferencesStore &p) { KpiBarSettings::removeFromBar(p, key); };
}
// Without `before` the KPI is docked last. An unknown `before` has the same result, as the
// DockBeforeUnknownGoesLast case shows.
auto dockKpi(const QString &key, std::optional<QString> before = std::nullopt)
{
    return [key, before](PreferencesStore &p) { KpiBarSettings::dockIntoBar(p, key, before); };
}
auto orderKpis(const QStringList &keys)
{
    return [keys](PreferencesStore &p) { KpiBarSettings::setOrder(p, keys); };
}

// The expectations put the whole catalogue next to these keys, so they hold only while no
// catalogue id is called a, b, c or k.
const QStringList kABCK{u"a"_s, u"b"_s, u"c"_s, u"k"_s};
/** The stored order [a, b, c, k] completed with the catalogue, k docked last. */
const QStringList kDockedLast = QStringList{u"a"_s, u"b"_s, u"c"_s} + catalogue() + QStringList{u"k"_s};

// Removing a KPI that shows in both places, or has no entry, sets its target to "dashboard" and
// leaves the hidden list alone. A widget, a bar-only KPI or one already on "dashboard" is hidden
// instead, once, and its target stays. Rewriting the targets drops numeric entries, so {"cog":3}
// is gone afterwards. Docking unhides: a hidden "dashboard" KPI becomes "bar", a visible one
// "both". Docking completes the stored order with the catalogue and writes the targets even when
// they are empty; `setOrder` does neither.
INSTANTIATE_TEST_SUITE_P(
    Table, BarEditTest,
    ::testing::Values(
        BarEditCase{"RemoveBothDemotes", {{}, {}, JSONValue::object({{"sog", "both"}})}, removeKpi(u"sog"_s), {}, {}, R"({"sog":"dashboard"})"},
        BarEditCase{"RemoveWithoutEntryDemotes", {}, removeKpi(u"sog"_s), {}, {}, R"({"sog":"dashboard"})"},
        BarEditCase{"RemoveWidgetHides", {{}, {}, JSONValue::object({{"widget_wind", "both"}})}, removeKpi(u"widget_wind"_s), {}, {u"widget_wind"_s}, R"({"widget_wind":"both"})"},
        BarEditCase{"RemoveBarOnlyHides", {{}, {}, JSONValue::object({{"sog", "bar"}})}, removeKpi(u"sog"_s), {}, {u"sog"_s}, R"({"sog":"bar"})"},
        BarEditCase{"RemoveDemotedHides", {{}, {}, JSONValue::object({{"sog", "dashboard"}})}, removeKpi(u"sog"_s), {}, {u"sog"_s}, R"({"sog":"dashboard"})"},
        BarEditCase{"RemoveHiddenOnce", {{}, QStringList{u"sog"_s}, JSONValue::object({{"sog", "bar"}})}, removeKpi(u"sog"_s), {}, {u"sog"_s}, R"({"sog":"bar"})"},
        BarEditCase{"RemoveDropsNumericEntries", {{}, {}, JSONValue::object({{"cog", 3}})}, removeKpi(u"sog"_s), {}, {}, R"({"sog":"dashboard"})"},
        BarEditCase{"DockHiddenBecomesBar", {kABCK, QStringList{u"k"_s}, JSONValue::object({{"k", "dashboard"}})}, dockKpi(u"k"_s), kDockedLast, {}, R"({"k":"bar"})"},
        BarEditCase{"DockDashboardBecomesBoth", {kABCK, {}, JSONValue::object({{"k", "dashboard"}})}, dockKpi(u"k"_s), kDockedLast, {}, R"({"k":"both"})"},
        BarEditCase{"DockWithoutEntryWritesTargets", {kABCK, {}, {}}, dockKpi(u"k"_s), kDockedLast, {}, "{}"},
        BarEditCase{"DockBefore", {kABCK, {}, {}}, dockKpi(u"k"_s, u"b"_s), QStringList{u"a"_s, u"k"_s, u"b"_s, u"c"_s} + catalogue(), {}, "{}"},
        BarEditCase{"DockBeforeUnknownGoesLast", {kABCK, {}, {}}, dockKpi(u"k"_s, u"zz"_s), kDockedLast, {}, "{}"},
        BarEditCase{"DockWithNoStoredOrderKeepsTheOthers", {}, dockKpi(u"tws"_s), catalogueWithout({u"tws"_s}) + QStringList{u"tws"_s}, {}, "{}"},
        BarEditCase{"DockBeforeACatalogueKpiMissingFromTheOrder", {QStringList{u"sog"_s}, {}, {}}, dockKpi(u"twd"_s, u"tws"_s),
                    [] {
                        // Taking twd out first makes the index of tws its place in the final list.
                        // The stored order holds only sog, so this expectation also relies on sog
                        // leading the catalogue.
                        QStringList ids = catalogueWithout({u"twd"_s});
                        ids.insert(ids.indexOf(u"tws"_s), u"twd"_s);
                        return ids;
                    }(),
                    {}, "{}"},
        BarEditCase{"SetOrderPutsKeysFirst", {QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {}, {}}, orderKpis({u"c"_s, u"a"_s}), QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s}, {}, "<none>"},
        BarEditCase{"SetOrderWithNoStoredOrder", {}, orderKpis({u"x"_s, u"y"_s}), QStringList{u"x"_s, u"y"_s}, {}, "<none>"}));

// A new account's bar shows what its settings and its dashboard show: the default KPIs.
TEST(KpiBarSettingsTest, ANewAccountsBarLeavesOutTheDefaultHiddenKpis)
{
    // No settings are applied here, unlike in `BarFixture`, so the hidden key is missing and the
    // default hidden list takes effect.
    QTemporaryDir folder;
    APIClient client;
    PreferencesStore preferences{client, Clock::shared(), folder.path()};
    const QStringList bar = KpiBarSettings::barKeys(preferences);
    for (const char16_t *shown : {u"sog", u"stw", u"cog", u"distance_window", u"gps_quality", u"sats"})
        EXPECT_TRUE(bar.contains(QString::fromUtf16(shown))) << QString::fromUtf16(shown).toStdString();
    for (const char16_t *hidden : {u"hdop", u"alt", u"heading", u"tws", u"depth"})
        EXPECT_FALSE(bar.contains(QString::fromUtf16(hidden))) << QString::fromUtf16(hidden).toStdString();

    // taken out and put back, SOG leaves the others as they were
    KpiBarSettings::removeFromBar(preferences, u"sog"_s);
    EXPECT_FALSE(KpiBarSettings::barKeys(preferences).contains(u"sog"_s));
    KpiBarSettings::dockIntoBar(preferences, u"sog"_s, std::nullopt);
    QStringList again = KpiBarSettings::barKeys(preferences);
    // Docking without a `before` puts SOG last and not back where it was, so it is taken out of
    // both lists before the others are compared.
    again.removeAll(u"sog"_s);
    QStringList others = bar;
    others.removeAll(u"sog"_s);
    EXPECT_EQ(again, others);
}

TEST(KpiBarSettingsTest, DockingIntoAnEmptyOrderKeepsEveryOtherKpiInTheBar)
{
    QTemporaryDir folder;
    APIClient client;
    PreferencesStore preferences{client, Clock::shared(), folder.path()};
    // SOG is already in a new account's bar, so docking it moves it to the end and the size must
    // not change. If only SOG were stored as the order, the other KPIs would follow it and it
    // would no longer be last.
    const QStringList before = KpiBarSettings::barKeys(preferences);
    KpiBarSettings::dockIntoBar(preferences, u"sog"_s, std::nullopt);
    const QStringList after = KpiBarSettings::barKeys(preferences);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.last(), u"sog"_s);
    // A key counts as a widget with "widget_" in front; having the word at the end is not enough.
    EXPECT_TRUE(KpiBarSettings::isWidget(u"widget_compass"_s));
    EXPECT_FALSE(KpiBarSettings::isWidget(u"wind_widget"_s));
}
