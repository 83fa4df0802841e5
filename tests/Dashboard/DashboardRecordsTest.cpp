/*
 * Pins down the JSON text that dashboards are stored as, and checks that reading it back loses
 * nothing. Instruments and layouts built by hand are encoded and compared byte for byte, so key
 * order, escaping and the omission of unset members are all part of the contract. The way back
 * goes from text through JSONValue into sanitizeLayout, which yields an optional layout. A seeded
 * generator then joins both halves: its valid layouts are encoded, read, encoded again and
 * compared as text and as values.
 */
#include "Dashboard/DashboardLayout.h"
#include "Dashboard/DashboardRules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct InstrumentTypeCase
{
    std::string name;
    InstrumentType type;
    const char *raw;
    const char *title;
    bool dial;
    // Columns first, then rows.
    std::pair<int, int> size;
    friend void PrintTo(const InstrumentTypeCase &c, std::ostream *os) { *os << c.name; }
};

class InstrumentTypeTest : public ::testing::TestWithParam<InstrumentTypeCase> {};
// The raw text is checked in both directions because it is what an encoded instrument holds as its
// type: changing it would leave layouts already stored with a kind that no longer reads back.
TEST_P(InstrumentTypeTest, HasItsStoredFormTitleAndSize)
{
    const auto &c = GetParam();
    EXPECT_EQ(InstrumentTypes::rawValue(c.type), QString::fromUtf8(c.raw));
    EXPECT_EQ(InstrumentTypes::fromRaw(QString::fromUtf8(c.raw)), c.type);
    EXPECT_EQ(InstrumentTypes::title(c.type), QString::fromUtf8(c.title));
    EXPECT_EQ(InstrumentTypes::isDial(c.type), c.dial);
    EXPECT_EQ(InstrumentTypes::defaultSize(c.type), c.size);
}
INSTANTIATE_TEST_SUITE_P(
    Kinds, InstrumentTypeTest,
    ::testing::Values(InstrumentTypeCase{"Value", InstrumentType::value, "value", "Valeur", false, {1, 1}},
                      InstrumentTypeCase{"Chart", InstrumentType::chart, "chart", "Graphique", false, {2, 1}},
                      InstrumentTypeCase{"Wind", InstrumentType::wind, "wind", "Cadran de vent", true, {2, 2}},
                      InstrumentTypeCase{"Compass", InstrumentType::compass, "compass", "Compas", true, {2, 2}}),
    [](const auto &info) { return info.param.name; });

// Matching neither folds case nor trims blanks, and a null string names no kind.
TEST(InstrumentTypeRaw, OnlyTheExactLowerCaseTextNamesAKind)
{
    EXPECT_EQ(InstrumentTypes::fromRaw(QStringLiteral("Value")), std::nullopt);
    EXPECT_EQ(InstrumentTypes::fromRaw(QStringLiteral(" wind")), std::nullopt);
    EXPECT_EQ(InstrumentTypes::fromRaw(QString()), std::nullopt);
}

// Leaves the optional members unset. The height of 3 differs from the compass default of 2, so a
// size reset to the default would show up in the bytes.
DashboardInstrument plainInstrument()
{
    DashboardInstrument item;
    item.id = QStringLiteral("a");
    item.type = InstrumentType::compass;
    item.w = 2;
    item.h = 3;
    return item;
}

TEST(DashboardInstrumentEncoding, WithoutOptionalsHoldsOnlyTheFourRequiredKeys)
{
    // Unset members are left out altogether rather than written as null.
    EXPECT_EQ(plainInstrument().encoded(), QByteArray(R"({"id":"a","type":"compass","w":2,"h":3})"));
}

TEST(DashboardInstrumentEncoding, WritesEveryMemberInDeclarationOrder)
{
    // Fields of several kinds are set on one compass: the encoder writes what is set and does not
    // filter by type. 0 and false are written too, which keeps them distinct from unset.
    DashboardInstrument item = plainInstrument();
    item.x = 0;
    item.y = 99;
    item.kpi = QStringLiteral("sog");
    item.spark = false;
    // The mixed letter case has to come out as it went in.
    item.color = QStringLiteral("#12AB9f");
    item.windowMinutes = 180;
    item.smoothingSeconds = 0;
    item.windAngle = QStringLiteral("true");
    item.boatSpeed = QStringLiteral("stw");
    item.sectors = true;
    item.waypointMarker = false;
    item.course = QStringLiteral("heading");
    item.autoHeight = true;
    EXPECT_EQ(item.encoded(),
              QByteArray(R"({"id":"a","type":"compass","w":2,"h":3,"x":0,"y":99,"kpi":"sog","spark":false,)"
                         R"("color":"#12AB9f","windowMinutes":180,"smoothingSeconds":0,"windAngle":"true",)"
                         R"("boatSpeed":"stw","sectors":true,"waypointMarker":false,"course":"heading",)"
                         R"("autoHeight":true})"));
}

TEST(DashboardInstrumentEncoding, NewChartAndValueTileWriteTheFieldsOfTheirKind)
{
    // With no kpi given the chart takes sog, and it stores its window of 15 and smoothing of 0
    // explicitly instead of leaving them unset.
    DashboardInstrument chart = DashboardRules::newInstrument(InstrumentType::chart, std::nullopt, true);
    // A fixed id keeps the expected bytes constant.
    chart.id = QStringLiteral("c");
    EXPECT_EQ(chart.encoded(),
              QByteArray(R"({"id":"c","type":"chart","w":2,"h":1,"kpi":"sog","windowMinutes":15,"smoothingSeconds":0})"));
    DashboardInstrument tile = DashboardRules::newInstrument(InstrumentType::value, QStringLiteral("tws"));
    tile.id = QStringLiteral("v");
    EXPECT_EQ(tile.encoded(), QByteArray(R"({"id":"v","type":"value","w":1,"h":1,"kpi":"tws","spark":false})"));
}

TEST(DashboardLayoutEncoding, WritesVersionThenPagesWithTheirMembersInOrder)
{
    // Quotes in a name are escaped, while É stays as UTF-8. The automatic page still writes its
    // instruments key, with an empty list.
    DashboardLayout layout{1, {DashboardPage{QStringLiteral("p-1"), QStringLiteral("Été \"1\""),
                                             QStringLiteral("custom"), {plainInstrument()}},
                               DashboardRules::autoPage(QStringLiteral("Auto"), QStringLiteral("p-2"))}};
    EXPECT_EQ(layout.encoded(),
              QByteArray(R"({"version":1,"pages":[{"id":"p-1","name":"Été \"1\"","mode":"custom","instruments":)"
                         R"([{"id":"a","type":"compass","w":2,"h":3}]},)"
                         R"({"id":"p-2","name":"Auto","mode":"auto","instruments":[]}]})"));
}

TEST(DashboardLayoutEquality, LayoutsThatDifferInOneColourDiffer)
{
    DashboardLayout first = DashboardRules::defaultLayout();
    DashboardLayout second = first;
    EXPECT_EQ(first, second);
    // Equality has to reach through pages and instruments down to one optional member. Index 2
    // relies on the default layout's first page holding at least three instruments.
    second.pages[0].instruments[2].color = QStringLiteral("#000000");
    EXPECT_NE(first, second);
    // Both colours are now set and differ in one digit, so comparing only whether a colour is
    // present would not be enough.
    first.pages[0].instruments[2].color = QStringLiteral("#000001");
    EXPECT_NE(first, second);
}

TEST(DashboardLayoutRead, KeepsTheSameInstrumentIdOnTwoPages)
{
    // The same id on another page is no duplicate, so the reader may neither rename nor drop the
    // second one. The text also omits version, mode and sizes and must still be accepted.
    const auto layout = DashboardRules::sanitizeLayout(JSONValue::from(QByteArray(
        R"({"pages":[{"id":"a","name":"A","instruments":[{"id":"auto-sog","type":"value"}]},)"
        R"({"id":"b","name":"B","instruments":[{"id":"auto-sog","type":"value"}]}]})")));
    ASSERT_TRUE(layout);
    // Stops before the indexing below, which is undefined past the end.
    ASSERT_EQ(layout->pages.size(), 2u);
    EXPECT_EQ(layout->pages[0].instruments.at(0).id, QStringLiteral("auto-sog"));
    EXPECT_EQ(layout->pages[1].instruments.at(0).id, QStringLiteral("auto-sog"));
}

/** Seeded layouts that already satisfy every invariant, names included. */
class DashboardLayoutGenerator
{
public:
    explicit DashboardLayoutGenerator(unsigned seed)
        : m_random(seed)
    {
    }

    // Draws 1 to 12 pages, about one in five of them automatic and without instruments, the others
    // with 0 to 32.
    DashboardLayout next()
    {
        DashboardLayout layout;
        const int pages = pick(1, 12);
        for (int p = 0; p < pages; ++p) {
            DashboardPage page;
            // The page index keeps ids distinct even when two random suffixes coincide.
            page.id = QStringLiteral("p%1-%2").arg(p).arg(pick(0, 99999));
            page.name = name();
            if (pick(0, 4) == 0) {
                page.mode = QStringLiteral("auto");
            } else {
                const int count = pick(0, 32);
                for (int i = 0; i < count; ++i)
                    page.instruments.push_back(instrument(i));
            }
            layout.pages.push_back(std::move(page));
        }
        return layout;
    }

private:
    // Both ends are inclusive, hence the size minus one when drawing from a list.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    /** Up to 40 user-perceived characters, none of them a space or tab at either end. */
    QString name()
    {
        // Each part is one user-perceived character, whatever stands beside it.
        static const QStringList parts{QStringLiteral("V"), QStringLiteral("é"), QStringLiteral("e\u0301"),
                                       QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\n"),
                                       QStringLiteral("⛵"), QStringLiteral("\""), QStringLiteral("\\")};
        // The fixed N and x keep a drawn blank off both ends; with at most 38 parts between them
        // the name has 40 characters at most.
        QString text = QStringLiteral("N");
        const int count = pick(0, 38);
        for (int i = 0; i < count; ++i)
            text += parts[pick(0, int(parts.size()) - 1)];
        return text + u'x';
    }

    // Starts from the kind's defaults and then varies the fields that kind uses. A field the
    // reader would strip or fill in must not be left in that state here, as the round trip expects
    // an equal layout back.
    DashboardInstrument instrument(int index)
    {
        const auto type = InstrumentTypes::all[size_t(pick(0, 3))];
        DashboardInstrument item = DashboardRules::newInstrument(type);
        // Distinct within a page through the index, but repeated from page to page.
        item.id = QStringLiteral("i-%1").arg(index);
        item.w = pick(1, 6);
        item.h = pick(1, 6);
        // x and y are set together or not at all. They are drawn without regard to w or to other
        // tiles, so x 5 with w 6 ends at column 11 and tiles may overlap; the round trip expects
        // such places back unchanged.
        if (pick(0, 1)) {
            item.x = pick(0, 5);
            item.y = pick(0, 99);
        }
        static const QStringList chartable{QStringLiteral("sog"), QStringLiteral("tws"), QStringLiteral("twa"),
                                           QStringLiteral("cog")};
        static const QStringList values{QStringLiteral("avg_sog"), QStringLiteral("vmg_wind"), QStringLiteral("awa")};
        switch (type) {
        case InstrumentType::value:
            item.kpi = values[pick(0, 2)];
            item.spark = pick(0, 1) == 1;
            break;
        case InstrumentType::chart:
            item.kpi = chartable[pick(0, 3)];
            item.windowMinutes = std::array{5, 15, 30, 60, 180}[size_t(pick(0, 4))];
            item.smoothingSeconds = std::array{0, 30, 60, 300}[size_t(pick(0, 3))];
            break;
        case InstrumentType::wind:
            item.windAngle = pick(0, 1) ? QStringLiteral("apparent") : QStringLiteral("true");
            item.boatSpeed = pick(0, 1) ? QStringLiteral("stw") : QStringLiteral("sog");
            item.sectors = pick(0, 1) == 1;
            item.waypointMarker = pick(0, 1) == 1;
            item.autoHeight = pick(0, 1) == 1;
            break;
        case InstrumentType::compass:
            item.course = pick(0, 1) ? QStringLiteral("heading") : QStringLiteral("cog");
            item.waypointMarker = pick(0, 1) == 1;
            item.autoHeight = pick(0, 1) == 1;
            break;
        }
        // A colour is added only beside a kpi, for about a third of such instruments. One of the
        // two has mixed case, so a reader that normalised case would fail.
        if (item.kpi && pick(0, 2) == 0)
            item.color = pick(0, 1) ? QStringLiteral("#12AB9f") : QStringLiteral("#ffffff");
        return item;
    }

    // Each pick advances this one engine, so adding, removing or reordering a draw changes what
    // follows for the same seed. How the distribution maps the engine's numbers is left to the
    // standard library, so another one may yield other layouts.
    std::mt19937 m_random;
};

TEST(DashboardLayoutRoundTrip, ValidLayoutsReadBackEqualAndWriteTheSameBytes)
{
    // One generator serves all 200 runs, each continuing the sequence of the one before: to get
    // the layout of run 150 again, the 150 before it have to be generated first.
    DashboardLayoutGenerator generator(79);
    for (int run = 0; run < 200; ++run) {
        const DashboardLayout layout = generator.next();
        const QByteArray text = layout.encoded();
        const auto read = DashboardRules::sanitizeLayout(JSONValue::from(text));
        // Prints the JSON, so a rejected layout can be read again without the generator.
        ASSERT_TRUE(read) << text.toStdString();
        // Text and values are checked separately: the first catches a change in how a layout is
        // written, the second a difference that the text does not show.
        EXPECT_EQ(read->encoded().toStdString(), text.toStdString());
        EXPECT_EQ(*read, layout);
    }
}

} // namespace
