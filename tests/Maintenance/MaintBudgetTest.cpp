// The budget tab's figures (summary, family tiles), the pie's sectors and colours checked
// against hand computations and against the pixels it paints in each theme, the budget sheet's
// reading of amounts, and the shopping list's composition.
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintBudget.h"
#include "Maintenance/MaintFormat.h"
#include "Maintenance/MaintShopping.h"

#include "Design/PLPalette.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The remainder is derived here, so it goes negative once spending passes the budget: 1500 spent
// on 1000 leaves -500. Fields not set keep their defaults.
MaintLogic::Financials budgetMoney(MaintMoney spent, MaintMoney budget, MaintMoney forecast = {})
{
    MaintLogic::Financials f;
    f.spent = spent;
    f.budget = budget;
    f.remaining = budget - spent;
    f.forecast = forecast;
    return f;
}

// One row of the summary table. `over` and `firstDanger` are separate because they can differ:
// spending without any budget is a danger, yet there is no budget to be over.
struct SummaryCase
{
    std::string name;
    MaintMoney spent, budget;
    QString budgetLine;
    double progress;
    bool over;
    QString firstLabel;
    QString firstValue; ///< empty: the remainder in euros
    bool firstDanger;
};

} // namespace

TEST(MaintBudgetSummaryTest, TheSummaryOfAYear)
{
    const QString onBudget = u"dépensés sur "_s + MaintFormat::euro(1000'00_ct);
    // The bounds matter most here. Spending equal to the budget fills the bar without being over,
    // and one cent more flips both flags while progress stays at 1. A refund of 50 would give
    // -0.05, which is held at 0.
    const std::vector<SummaryCase> cases{
        {"no budget, nothing spent", 0_ct, 0_ct, u"dépensés sur un budget à définir"_s, 0, false, u"Budget annuel"_s,
         u"À définir"_s, false},
        {"no budget, some spending", 250'00_ct, 0_ct, u"dépensés sur un budget à définir"_s, 0, false, u"Budget annuel"_s,
         u"À définir"_s, true},
        {"under budget", 250'00_ct, 1000'00_ct, onBudget, 0.25, false, u"Reste disponible"_s, {}, false},
        {"exactly the budget", 1000'00_ct, 1000'00_ct, onBudget, 1, false, u"Reste disponible"_s, {}, false},
        {"a cent over", 1000'01_ct, 1000'00_ct, onBudget, 1, true, u"Reste disponible"_s, {}, true},
        {"over budget", 1500'00_ct, 1000'00_ct, onBudget, 1, true, u"Reste disponible"_s, {}, true},
        {"a refund in the log", MaintMoney::fromCents(-50'00), 1000'00_ct, onBudget, 0, false, u"Reste disponible"_s, {}, false},
    };
    for (const SummaryCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The forecast is an amount no case uses for anything else, so a summary that showed the
        // spending or the remainder in its place would fail.
        const MaintBudgetRules::Summary s = MaintBudgetRules::summary(budgetMoney(c.spent, c.budget, 4321'00_ct), 2026);
        EXPECT_EQ(s.title, u"Budget global 2026"_s);
        EXPECT_EQ(s.spent, MaintFormat::euro(c.spent));
        EXPECT_EQ(s.budgetLine, c.budgetLine);
        EXPECT_DOUBLE_EQ(s.progress, c.progress);
        EXPECT_EQ(s.overBudget, c.over);
        EXPECT_EQ(s.firstLabel, c.firstLabel);
        // An empty expectation stands for the signed remainder: a cent over gives -0.01, and the
        // refund case gives 1000 + 50 = 1050.
        EXPECT_EQ(s.firstValue, c.firstValue.isEmpty() ? MaintFormat::euro(c.budget - c.spent) : c.firstValue);
        EXPECT_EQ(s.firstDanger, c.firstDanger);
        EXPECT_EQ(s.forecast, MaintFormat::euro(4321'00_ct));
    }
}

TEST(MaintBudgetSummaryTest, FamilyTilesAgainstTheirEnvelopes)
{
    struct Case
    {
        std::string name;
        MaintMoney budget, spent;
        QString share;
        QString budgetLine; ///< empty: "sur " and the envelope
        double progress;
        bool over;
    };
    // The share is a rounded text, while progress keeps the exact ratio held within 0 and 1: 1 on
    // 200 reads as 1 % but fills 0.005. The share itself isn't held to 100, and it keeps its sign
    // for refunds. 50000 on one cent would be 500,000,000 %, so the text stops at "> 999999".
    // Without an envelope there is no ratio to compute, whatever was spent.
    const std::vector<Case> cases{
        {"no envelope, nothing spent", 0_ct, 0_ct, u"À définir"_s, u"Budget non défini"_s, 0, false},
        {"no envelope, some spending", 0_ct, 80'00_ct, u"À définir"_s, u"Budget non défini"_s, 0, false},
        {"under", 1200'00_ct, 504'00_ct, u"42\u00A0%"_s, {}, 0.42, false},
        {"half rounds away", 200'00_ct, 1'00_ct, u"1\u00A0%"_s, {}, 0.005, false},
        {"exactly", 300'00_ct, 300'00_ct, u"100\u00A0%"_s, {}, 1, false},
        {"three times", 100'00_ct, 300'00_ct, u"300\u00A0%"_s, {}, 1, true},
        {"a tiny envelope", 1_ct, 50000'00_ct, u"> 999999\u00A0%"_s, {}, 1, true},
        {"refunds only", 100'00_ct, MaintMoney::fromCents(-20'00), u"-20\u00A0%"_s, {}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The envelope comes before the spending here, the reverse of budgetMoney(). Both are
        // amounts of the same type, so a swap would compile.
        const MaintBudgetRules::FamilyTile tile =
            MaintBudgetRules::familyTile({MaintExpenseFamily::port, c.budget, c.spent});
        EXPECT_EQ(tile.share, c.share);
        EXPECT_EQ(tile.spent, MaintFormat::euro(c.spent));
        EXPECT_EQ(tile.budgetLine, c.budgetLine.isEmpty() ? u"sur "_s + MaintFormat::euro(c.budget) : c.budgetLine);
        EXPECT_DOUBLE_EQ(tile.progress, c.progress);
        EXPECT_EQ(tile.over, c.over);
    }
}

TEST(MaintBudgetPieTest, SectorsShareTheTurnLessAOnePointGap)
{
    const double radius = 90;
    // An arc of one point at radius r spans 1/r radian; at 90 that is about 0.637 degrees. The gap
    // in degrees therefore depends on the radius given to pieSectors().
    const double gap = 180 / (std::numbers::pi * radius); // one point of arc at the rim, in degrees
    struct Case
    {
        std::string name;
        std::vector<double> values;
        std::vector<MaintBudgetRules::PieSector> sectors;
    };
    // Each sector is position, start, span, middle, in degrees. A sector gives up half a gap at
    // both ends, so its middle doesn't move: 300 of 400 covers 0 to 270 and keeps its middle at
    // 135. A lone value has no neighbour and so no gap. In the last case 1 of 10000 is 0.036
    // degrees, less than the gap itself; it gets the minimum span instead, centred on its own
    // middle at 359.982.
    const std::vector<Case> cases{
        {"nothing", {}, {}},
        {"only zero, negative and NaN values", {0, -5, std::nan("")}, {}},
        {"one domain: the whole disc", {120}, {{0, 0, 360, 180}}},
        {"halves", {50, 50}, {{0, gap / 2, 180 - gap, 90}, {1, 180 + gap / 2, 180 - gap, 270}}},
        {"a quarter and the rest", {300, 100},
         {{0, gap / 2, 270 - gap, 135}, {1, 270 + gap / 2, 90 - gap, 315}}},
        {"skipped values keep their positions", {30, 0, 10},
         {{0, gap / 2, 270 - gap, 135}, {2, 270 + gap / 2, 90 - gap, 315}}},
        {"a sliver stays visible", {9999, 1},
         {{0, 9999.0 / 10000 * 180 - (9999.0 / 10000 * 360 - gap) / 2, 9999.0 / 10000 * 360 - gap,
           9999.0 / 10000 * 180},
          {1, 9999.0 / 10000 * 360 + 0.018 - MaintBudgetRules::kMinSliverDegrees / 2, MaintBudgetRules::kMinSliverDegrees,
           9999.0 / 10000 * 360 + 0.018}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MaintBudgetRules::PieSector> got = MaintBudgetRules::pieSectors(c.values, radius);
        // Fatal on a mismatch, because the loop below indexes the expected sectors by the size of
        // the result.
        ASSERT_EQ(got.size(), c.sectors.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // The position is the index in the input, not in the result: {30, 0, 10} yields
            // positions 0 and 2. Colours are picked by position, so a skipped value doesn't shift
            // those after it.
            EXPECT_EQ(got[i].position, c.sectors[i].position);
            EXPECT_NEAR(got[i].start, c.sectors[i].start, 1e-9);
            EXPECT_NEAR(got[i].span, c.sectors[i].span, 1e-9);
            EXPECT_NEAR(got[i].middle, c.sectors[i].middle, 1e-9);
        }
    }
}

TEST(MaintBudgetPieTest, ColoursByPositionByDayAndFadingBrandAtNight)
{
    const PLPalette nightRed = PLPalette::resolve(PLTheme::NightRed);
    const QColor brand = nightRed.brand;
    const std::vector<QString> day{u"#0ea5e9"_s, u"#10b981"_s, u"#f59e0b"_s, u"#8b5cf6"_s, u"#f43f5e"_s,
                                   u"#06b6d4"_s, u"#6366f1"_s, u"#84cc16"_s, u"#64748b"_s, u"#ec4899"_s};
    // Twelve positions go past the ten day colours, so 10 and 11 must repeat the first two.
    for (int position = 0; position < 12; ++position) {
        SCOPED_TRACE(position);
        for (PLTheme theme : {PLTheme::Light, PLTheme::Dark})
            EXPECT_EQ(MaintBudgetRules::pieColor(position, PLPalette::resolve(theme)).name(),
                      day[static_cast<size_t>(position % 10)]);
        const QColor night = MaintBudgetRules::pieColor(position, nightRed);
        // rgb() leaves the alpha out, so this compares the hue alone; the fading is checked on the
        // next line.
        EXPECT_EQ(night.rgb(), brand.rgb());
        // The opacities run 1, 0.85, 0.7, 0.55, 0.4 and then start again. The tolerance covers the
        // limited precision in which QColor stores alpha.
        EXPECT_NEAR(night.alphaF(), 1 - 0.15 * (position % 5), 1e-3);
    }
    EXPECT_NEAR(MaintBudgetRules::pieColor(5, nightRed).alphaF(), 1, 1e-3); // the sixth as the first
}

TEST(MaintBudgetPieTest, ThePaintMatchesTheGeometryInEachTheme)
{
    // Out of 1000 these take 180, 108, 43.2 and 28.8 degrees, with middles at 90, 234, 309.6 and
    // 345.6. All are wide enough for the sampled pixel to lie well inside its sector.
    const std::vector<double> values{500, 300, 120, 80};
    for (PLTheme theme : {PLTheme::Light, PLTheme::Dark, PLTheme::NightRed}) {
        SCOPED_TRACE(static_cast<int>(theme));
        const PLPalette palette = PLPalette::resolve(theme);
        MaintPieChart chart;
        // A 200 point square holds a disc of radius 100 centred on (100, 100). The radius given to
        // pieSectors() and the sampling points below rely on these numbers.
        chart.setSize(QSizeF(200, 200));
        chart.setValues(values);
        chart.setProperty("themePalette", QVariant::fromValue(palette));
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        // A known background is needed both for the corner check and for the blend expected under
        // translucent night sectors.
        image.fill(palette.panel);
        {
            // The inner scope ends the painter before any pixel of the image is read.
            QPainter painter(&image);
            chart.paint(&painter);
        }
        for (const MaintBudgetRules::PieSector &sector : MaintBudgetRules::pieSectors(values, 100)) {
            SCOPED_TRACE(sector.position);
            // Halfway out along the middle of the sector, clockwise from twelve o'clock.
            const double angle = sector.middle * std::numbers::pi / 180;
            // Angles start at the top and y grows downwards, hence sine for x and minus cosine for
            // y: a middle of 90 degrees samples (150, 100).
            const QPoint at(static_cast<int>(std::lround(100 + 50 * std::sin(angle))),
                            static_cast<int>(std::lround(100 - 50 * std::cos(angle))));
            QColor expected = MaintBudgetRules::pieColor(sector.position, palette);
            // Drawn over the panel: a faded colour blends with it.
            const double a = expected.alphaF();
            const QColor under = palette.panel;
            const QColor seen = image.pixelColor(at);
            // Ordinary source-over blending. At alpha 1 the panel drops out; at 0.55 it
            // contributes 45 %. The margin of 0.02 is about five levels out of 255, for rounding.
            EXPECT_NEAR(seen.redF(), expected.redF() * a + under.redF() * (1 - a), 0.02);
            EXPECT_NEAR(seen.greenF(), expected.greenF() * a + under.greenF() * (1 - a), 0.02);
            EXPECT_NEAR(seen.blueF(), expected.blueF() * a + under.blueF() * (1 - a), 0.02);
        }
        // The gap between the first two sectors, near the rim, and the corner outside the disc.
        const double boundary = MaintBudgetRules::pieSectors(values, 100)[1].start - 0.5 / (std::numbers::pi * 100) * 180;
        const double rad = boundary * std::numbers::pi / 180;
        const QColor gap = image.pixelColor(static_cast<int>(std::lround(100 + 97 * std::sin(rad))),
                                            static_cast<int>(std::lround(100 - 97 * std::cos(rad))));
        // The gap is only about a pixel wide there and its edges may blend, so the pixel is
        // required to differ from the first sector, not to equal the panel.
        EXPECT_NE(gap.rgb(), MaintBudgetRules::pieColor(0, palette).rgb());
        // This corner is about 139 points from the centre, well beyond the radius of 100.
        EXPECT_EQ(image.pixelColor(2, 2).rgb(), palette.panel.rgb());
    }
}

TEST(MaintBudgetSettingsTest, AmountsAreReadOrRefusedNeverZeroedByMistake)
{
    struct Case
    {
        QString text;
        // nullopt means refused, which is distinct from a zero that was read.
        std::optional<MaintMoney> amount;
    };
    // An empty text is a zero, but one made of spaces is refused. Spaces around a number are
    // dropped, those inside it are not. Half cents go to the even neighbour: 12.5 gives 12 and
    // 13.5 gives 14. 1e400 doesn't fit a double; 1e308 does, but its count in cents doesn't.
    const std::vector<Case> cases{
        {u""_s, 0_ct},
        {u"6500"_s, 6500'00_ct},
        {u"1200,50"_s, 1200'50_ct},
        {u"  1200\t"_s, 1200'00_ct},
        {u"0"_s, 0_ct},
        {u"0,125"_s, 12_ct},
        {u"0,135"_s, 14_ct},
        {u"   "_s, std::nullopt},
        {u"1 200"_s, std::nullopt},
        {u"douze"_s, std::nullopt},
        {u"-5"_s, std::nullopt},
        {u"1e400"_s, std::nullopt},
        {u"1e308"_s, std::nullopt},
        {u"nan"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MaintBudgetSettingsFormModel::amount(c.text), c.amount);
    }
}

namespace {

MaintTicket shoppingTicket(const QString &id, MaintStatus status, std::vector<std::pair<QString, bool>> items)
{
    MaintTicket t;
    t.id = id;
    t.title = u"Ticket "_s + id;
    t.status = status;
    // Item ids join the ticket's id and the name, such as "a-x", so names must differ within one
    // ticket for the ids to be unique.
    for (const auto &[name, acquired] : items)
        t.requiredItems.push_back({id + u'-' + name, name, acquired, {}});
    return t;
}

// The id doubles as the name. A ticket may be attached, yet the item still belongs to the
// snapshot's own shopping items.
MaintShoppingItem shoppingFree(const QString &id, bool acquired, std::optional<QString> ticket = std::nullopt)
{
    MaintShoppingItem item;
    item.id = id;
    item.name = id;
    item.acquired = acquired;
    item.ticketId = std::move(ticket);
    return item;
}

/** The entries as "t<ticket>.<item>", "f<item>", "|" for the caption; bought ones after a "+". */
std::string shoppingShape(const MaintShoppingRules::Listing &listing)
{
    std::string shape;
    // The numbers written are indexes into the snapshot's tickets, their required items and its
    // shopping items, so a shape shows which record an entry points to as well as its order.
    for (const MaintShoppingRules::Entry &e : listing.entries) {
        if (!shape.empty())
            shape += ' ';
        switch (e.kind) {
        case MaintShoppingRules::Entry::Kind::ticketItem:
            shape += 't' + std::to_string(e.ticket) + '.' + std::to_string(e.item);
            break;
        case MaintShoppingRules::Entry::Kind::freeItem:
            shape += 'f' + std::to_string(e.item);
            break;
        case MaintShoppingRules::Entry::Kind::boughtTitle:
            shape += '|';
            break;
        }
        // "<" and ">" mark the first and last entry of a block; an entry alone in its block would
        // carry both.
        if (e.first)
            shape += '<';
        if (e.last)
            shape += '>';
    }
    return shape;
}

} // namespace

TEST(MaintShoppingRulesTest, TicketMaterialFirstThenFreeItemsThenWhatWasBought)
{
    struct Case
    {
        std::string name;
        MaintSnapshot log;
        bool showBought;
        std::string shape;
        int toBuy, bought;
    };
    // To buy: x, z, "new" and "older", which makes 4. Bought: y and "old", which makes 2. Both
    // counts stay the same whether bought items are shown or hidden.
    MaintSnapshot mixed;
    mixed.tickets = {shoppingTicket(u"a"_s, MaintStatus::done, {{u"x"_s, false}, {u"y"_s, true}}),
                     shoppingTicket(u"b"_s, MaintStatus::planned, {{u"z"_s, false}})};
    // "new" is attached to ticket a but is expected as f0, after the material of both tickets: the
    // link doesn't move it into the ticket's block.
    mixed.shoppingItems = {shoppingFree(u"new"_s, false, u"a"_s), shoppingFree(u"old"_s, true),
                           shoppingFree(u"older"_s, false)};
    MaintSnapshot allBought;
    allBought.tickets = {shoppingTicket(u"a"_s, MaintStatus::backlog, {{u"x"_s, true}})};
    allBought.shoppingItems = {shoppingFree(u"f"_s, true)};
    // With everything bought and shown, the caption comes first with nothing above it. Hidden, the
    // list is empty although the bought count is still 2.
    const std::vector<Case> cases{
        {"empty", {}, false, "", 0, 0},
        {"empty, bought shown", {}, true, "", 0, 0},
        {"mixed, bought hidden: a done ticket's material still listed", mixed, false, "t0.0< t1.0 f0 f2>", 4, 2},
        {"mixed, bought shown", mixed, true, "t0.0< t1.0 f0 f2> | t0.1< f1>", 4, 2},
        {"everything bought, hidden", allBought, false, "", 0, 2},
        {"everything bought, shown", allBought, true, "| t0.0< f0>", 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MaintShoppingRules::Listing listing = MaintShoppingRules::compose(c.log, c.showBought);
        EXPECT_EQ(shoppingShape(listing), c.shape);
        EXPECT_EQ(listing.toBuy, c.toBuy);
        EXPECT_EQ(listing.bought, c.bought);
    }
}

TEST(MaintShoppingRulesTest, NamesAreTrimmedOfEverySpaceButNotOfLineBreaks)
{
    // No-break and narrow no-break spaces go as well as tabs, while the space inside the name
    // stays. QString::trimmed() wouldn't do, since it also strips the line breaks kept in the next
    // check.
    EXPECT_EQ(MaintShoppingRules::trimSpaces(u"\u00a0 Pile 9V\t\u202f"_s), u"Pile 9V"_s);
    EXPECT_EQ(MaintShoppingRules::trimSpaces(u"\nPile\n"_s), u"\nPile\n"_s);
    // Qt compares a null and an empty QString as equal, so either result passes.
    EXPECT_EQ(MaintShoppingRules::trimSpaces(u" \t "_s), QString());
}
