// The origin's "/land/" route as the routing services install it: a tile of the coast near
// Brest is cut from the router's coastline, anything else that asks there is 404.
#include "EngineSchemeFixture.h"

#include "Routing/Service/RoutingLandTiles.h"

namespace {

class RoutingLandRouteTest : public EngineSchemeFixture
{
protected:
    void SetUp() override
    {
        EngineSchemeFixture::SetUp();
        RoutingLandTiles::serve(*scheme);
    }
};

TEST_F(RoutingLandRouteTest, CutsATileOfTheCoastAndRefusesTheRest)
{
    // the Goulet de Brest at zoom 12
    const auto tile = fetch("GET", "/land/12/1995/1418");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->status, 200);
    EXPECT_EQ(tile->header("Content-Type").value_or(QByteArray()), "application/x-protobuf");
    ASSERT_FALSE(tile->body.isEmpty());
    EXPECT_EQ(quint8(tile->body[0]), (3u << 3) | 2u) << "a vector tile's layer first";
    for (const QByteArray &target : {QByteArray("/land/7/62/44"), QByteArray("/land/13/3992/2818"),
                                    QByteArray("/land/12/4096/1418"), QByteArray("/land/12/99999999/1"),
                                    QByteArray("/land/12/-1/1418"), QByteArray("/land/12/1995"),
                                    QByteArray("/land/12/1995/1418/x"), QByteArray("/land/a/b/c"), QByteArray("/land/")}) {
        const auto refused = fetch("GET", target);
        ASSERT_TRUE(refused) << target.constData();
        EXPECT_EQ(refused->status, 404) << target.constData();
    }
}

} // namespace
