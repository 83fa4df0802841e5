// The catalogue of KPI definitions drawn from the KPI table.

#include "Kpis/KpiCatalog.h"

#include "Kpis/KpiSpecs.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

TEST(KpiCatalog, HasOneDefinitionPerKpiInTableOrderWithDegreesAsTheSignAndKnotsInFrench)
{
    const std::vector<KpiDefinition> all = KpiCatalog::all();
    // Stops on a wrong size, as the loop reads both tables at the same index.
    ASSERT_EQ(all.size(), KpiSpecs::all().size());
    for (size_t i = 0; i < all.size(); ++i) {
        const KpiSpec &spec = KpiSpecs::all()[i];
        EXPECT_EQ(all[i].id, spec.id);
        EXPECT_EQ(all[i].label, spec.label);
        EXPECT_EQ(all[i].group, spec.group);
        // A definition carries the unit as it is shown: deg turns into the degree sign, other
        // units pass unchanged.
        EXPECT_EQ(all[i].unit, spec.unit == u"deg" ? u"°"_qs : spec.unit == u"kn" ? u"kn"_qs : spec.unit)
            << spec.id.toStdString();
    }
    // A set drops equal entries, so a definition listed twice would make it smaller than the list.
    EXPECT_EQ(QSet<KpiDefinition>(all.begin(), all.end()).size(), qsizetype(all.size()));
}

TEST(KpiCatalog, DefinitionFindsAnIdOrNone)
{
    EXPECT_EQ(KpiCatalog::definition(u"cog"), (KpiDefinition{u"cog"_qs, u"COG"_qs, u"°"_qs, u"GPS"_qs}));
    EXPECT_EQ(KpiCatalog::definition(u"heading"), (KpiDefinition{u"heading"_qs, u"HDG"_qs, u"°"_qs, u"Cap et vent"_qs}));
    EXPECT_EQ(KpiCatalog::definition(u"sog")->unit, u"kn"_qs);
    EXPECT_EQ(KpiCatalog::definition(u"sats")->unit, QString());
    EXPECT_FALSE(KpiCatalog::definition(u"vitesse"));
    EXPECT_FALSE(KpiCatalog::definition(u"COG")) << "ids are matched exactly";
    const KpiDefinition a{u"cog"_qs, u"COG"_qs, u"°"_qs, u"GPS"_qs};
    KpiDefinition b = a;
    // Equal definitions must hash alike under one seed, or a set could keep both. Changing the
    // group alone then makes them unequal, so equality covers that field.
    EXPECT_EQ(qHash(a, 3), qHash(b, 3));
    b.group = u"Cap et vent"_qs;
    EXPECT_NE(a, b);
}
