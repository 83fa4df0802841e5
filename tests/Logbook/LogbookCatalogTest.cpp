/*
 * Checks the logbook catalogue against expected values written out by hand, from whole category
 * rows down to single action labels and field inputs. The row test goes from category to raw text
 * and back, so both lookups have to agree before the row's metadata is compared. Another test
 * walks allCategories and adds up actions and fields, so the totals there and the table of rows
 * must change together. The remaining tests cover lookups that find nothing and the details of a
 * few fields. Nothing is set up or kept between tests.
 */
#include "Logbook/LogbookCatalog.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One expected catalogue row. The last two members are list sizes, not contents; the contents are
// sampled by the tests further down.
struct CategoryRowCase
{
    LogbookCategory category;
    const char *raw;
    QString label;
    const char *color;
    size_t actions;
    size_t fields;
    friend void PrintTo(const CategoryRowCase &c, std::ostream *os) { *os << c.raw; }
};

class LogbookCatalogRowTest : public ::testing::TestWithParam<CategoryRowCase>
{
};

TEST_P(LogbookCatalogRowTest, HasItsRow)
{
    const CategoryRowCase &c = GetParam();
    EXPECT_EQ(LogbookCatalog::rawValue(c.category), QString::fromLatin1(c.raw));
    // The lookup by raw text gives an optional. An empty one never equals a category, so a raw
    // value the catalogue does not know fails here too.
    EXPECT_EQ(LogbookCatalog::category(QString::fromLatin1(c.raw)), c.category);
    const LogbookCategoryMeta meta = LogbookCatalog::meta(c.category);
    EXPECT_EQ(meta.label, c.label);
    EXPECT_EQ(meta.colorHex, QString::fromLatin1(c.color));
    EXPECT_EQ(meta.actions.size(), c.actions);
    EXPECT_EQ(meta.fields.size(), c.fields);
}

// The last two columns add up to 49 actions and 20 fields, the totals checked below. A new action
// or field therefore needs both its row and the total changed.
INSTANTIATE_TEST_SUITE_P(
    Categories, LogbookCatalogRowTest,
    ::testing::Values(CategoryRowCase{LogbookCategory::observation, "observation", u"Observation"_s, "#0284c7", 5, 0},
                      CategoryRowCase{LogbookCategory::sails, "sails", u"Manœuvre de voiles"_s, "#4f46e5", 7, 1},
                      CategoryRowCase{LogbookCategory::status, "status", u"Statut"_s, "#475569", 5, 1},
                      CategoryRowCase{LogbookCategory::engine, "engine", u"Moteur"_s, "#d97706", 3, 1},
                      CategoryRowCase{LogbookCategory::incident, "incident", u"Incident technique"_s, "#ea580c", 6, 1},
                      CategoryRowCase{LogbookCategory::watch, "watch", u"Relève de quart"_s, "#0d9488", 1, 2},
                      CategoryRowCase{LogbookCategory::safety, "safety", u"Sécurité"_s, "#dc2626", 7, 1},
                      CategoryRowCase{LogbookCategory::weather, "weather", u"Bulletin météo"_s, "#7c3aed", 2, 6},
                      CategoryRowCase{LogbookCategory::course, "course", u"Route & cap"_s, "#059669", 3, 2},
                      CategoryRowCase{LogbookCategory::radio, "radio", u"Radio & VHF"_s, "#0891b2", 5, 2},
                      CategoryRowCase{LogbookCategory::mooring, "mooring", u"Mouillage & amarrage"_s, "#1d4ed8", 5, 3}),
    [](const auto &info) { return std::string(info.param.raw); });

TEST(LogbookCatalogTest, CountsFortyNineActionsAndTwentyFields)
{
    size_t actions = 0, fields = 0;
    for (const LogbookCategory category : LogbookCatalog::allCategories) {
        const LogbookCategoryMeta meta = LogbookCatalog::meta(category);
        actions += meta.actions.size();
        fields += meta.fields.size();
        for (const LogbookField &field : meta.fields) {
            // Bounds belong to number fields, and every number field has both.
            EXPECT_EQ(field.kind == LogbookFieldKind::number, field.min.has_value() && field.max.has_value())
                << qPrintable(field.key);
        }
    }
    EXPECT_EQ(actions, 49U);
    EXPECT_EQ(fields, 20U);
}

struct ActionLabelCase
{
    std::string name;
    LogbookCategory category;
    QString key;
    // No value means that the category has no such action, which is not the same as an action with
    // an empty label.
    std::optional<QString> label;
    friend void PrintTo(const ActionLabelCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookActionLabelTest : public ::testing::TestWithParam<ActionLabelCase>
{
};

TEST_P(LogbookActionLabelTest, FindsTheExactKey)
{
    EXPECT_EQ(LogbookCatalog::meta(GetParam().category).actionLabel(GetParam().key), GetParam().label);
}

// "mob" is found under safety but not under radio: the lookup stays within the actions of its own
// category. A key can still occur in several categories, each with a label of its own.
INSTANTIATE_TEST_SUITE_P(
    Actions, LogbookActionLabelTest,
    ::testing::Values(ActionLabelCase{"MobOnSafety", LogbookCategory::safety, u"mob"_s, u"Homme à la mer"_s},
                      ActionLabelCase{"MobElsewhere", LogbookCategory::radio, u"mob"_s, std::nullopt},
                      ActionLabelCase{"EmptyKey", LogbookCategory::safety, QString(), std::nullopt},
                      ActionLabelCase{"OtherOnRadio", LogbookCategory::radio, u"other"_s, u"Autre"_s},
                      ActionLabelCase{"MaydayAsItStands", LogbookCategory::radio, u"mayday"_s, u"Mayday"_s},
                      ActionLabelCase{"ObservationOnWeather", LogbookCategory::weather, u"observation"_s,
                                      u"Observation à bord"_s},
                      ActionLabelCase{"TypographicApostrophe", LogbookCategory::mooring, u"anchor_up"_s,
                                      u"Levée de l’ancre"_s},
                      ActionLabelCase{"CaseMatters", LogbookCategory::sails, u"Reef"_s, std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST(LogbookCatalogTest, RawValuesMatchExactly)
{
    // The raw value is "safety" in lower case, so a capital letter is enough to find no category.
    EXPECT_FALSE(LogbookCatalog::category(u"Safety"_s));
    EXPECT_FALSE(LogbookCatalog::category(QString()));
}

TEST(LogbookCatalogTest, FieldsCarryTheirInputs)
{
    const auto status = LogbookCatalog::meta(LogbookCategory::status).fields.at(0);
    const auto mooring = LogbookCatalog::meta(LogbookCategory::mooring).fields.at(0);
    // The two categories share the field's key but not its placeholder, so a field can't be looked
    // up by key alone without its category.
    EXPECT_EQ(status.key, mooring.key);
    EXPECT_EQ(status.placeholder, u"Port, mouillage…"_s);
    EXPECT_FALSE(mooring.placeholder);
    const auto weather = LogbookCatalog::meta(LogbookCategory::weather).fields;
    // The fourth weather field offers the whole Douglas scale, ten entries that start at 0. The
    // positions used here make the order of the fields part of what is tested.
    EXPECT_EQ(weather.at(3).options, LogbookCatalog::douglas());
    EXPECT_EQ(LogbookCatalog::douglas().size(), 10);
    EXPECT_EQ(LogbookCatalog::douglas().front(), u"0 · calme"_s);
    const auto heading = LogbookCatalog::meta(LogbookCategory::course).fields.at(0);
    // The bound is optional; a missing one compares unequal to 360 and fails.
    EXPECT_EQ(heading.max, 360);
    EXPECT_EQ(heading.unit, u"°"_s);
}

} // namespace
