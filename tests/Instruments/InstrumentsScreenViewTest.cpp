// The instruments screen offscreen in the three themes, in one column below 700 wide and in
// two from 700 on, with the link in use and AIS targets heard.

#include "InstrumentsScreenFixture.h"

#include "Support/ThemedScene.h"

namespace {

using namespace NMEANetTesting;

struct InstrumentsLayoutCase
{
    const char *name;
    int width;
    int columns;
};

class InstrumentsScreenViewTest
    : public InstrumentsScreenFixture,
      public ::testing::WithParamInterface<std::tuple<TestQuick::ThemeCase, InstrumentsLayoutCase>>
{
protected:
    void SetUp() override
    {
        InstrumentsScreenFixture::SetUp();
        scene.setUp(std::get<0>(GetParam()).preference);
    }
    void TearDown() override
    {
        scene.tearDown();
        InstrumentsScreenFixture::TearDown();
    }
    TestQuick::ThemedScene scene;
};

TEST_P(InstrumentsScreenViewTest, CardsFillTheirColumns)
{
    const InstrumentsLayoutCase &layout = std::get<1>(GetParam());
    gps.setSource(GPSSourceStore::Source::Nmea);
    manager.ingest({rmc(), rmc(12.2), aisLine(QStringLiteral("15M67FC000G?ufbE`FepT@3n00Sa"))});
    makeModel();
    QQuickItem *root = scene.open("import PelorinLink.Instruments\nInstrumentsScreen {}\n", QSize(layout.width, 900),
                                  {{QStringLiteral("model"), QVariant::fromValue(model.get())}});
    ASSERT_TRUE(root);
    scene.settle();
    QQuickItem *grid = scene.item(QStringLiteral("instrumentsGrid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("columns").toInt(), layout.columns);
    for (const char *card : {"linkCard", "liveCard", "dataCard", "relayCard", "aisCard"}) {
        QQuickItem *item = scene.item(QString::fromLatin1(card));
        ASSERT_TRUE(item) << card;
        EXPECT_TRUE(item->isVisible()) << card;
        EXPECT_LE(item->x() + item->width(), layout.width) << card;
    }
    QQuickItem *link = scene.item(QStringLiteral("linkCard"));
    QQuickItem *live = scene.item(QStringLiteral("liveCard"));
    if (layout.columns == 2)
        EXPECT_EQ(link->y(), live->y()); // side by side
    else
        EXPECT_GT(live->y(), link->y());
    scene.screenshot(QStringLiteral("instruments"), QString::fromLatin1(layout.name));
}

INSTANTIATE_TEST_SUITE_P(Themes, InstrumentsScreenViewTest,
                         ::testing::Combine(TestQuick::kThemes,
                                            ::testing::Values(InstrumentsLayoutCase{"oneColumn", 600, 1},
                                                              InstrumentsLayoutCase{"twoColumns", 900, 2})),
                         [](const auto &info) {
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

} // namespace
