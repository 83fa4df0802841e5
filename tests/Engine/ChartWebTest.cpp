#include "ChartStoreFixture.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>

namespace {

/**
 * The page reads the catalogue and a tile of the first archive as a PMTiles reader does:
 * the header by one range, the root directory by another, then the first tile's bytes,
 * decoded as an image. Its title tells what it got.
 */
constexpr QByteArrayView kChartProbePage = R"(<!doctype html><title>start</title><script>
async function range(name, first, last) {
  const reply = await fetch('/charts/' + name, {headers: {Range: 'bytes=' + first + '-' + last}});
  if (reply.status !== 206) throw new Error('status ' + reply.status);
  return new Uint8Array(await reply.arrayBuffer());
}
async function run() {
  const index = await (await fetch('/charts/index.json')).json();
  const name = index.archives[0].pmtiles;
  const header = await range(name, 0, 126);
  const view = new DataView(header.buffer);
  const magic = String.fromCharCode(...header.slice(0, 7)) + header[7];
  const rootOffset = Number(view.getBigUint64(8, true));
  const rootLength = Number(view.getBigUint64(16, true));
  const dataOffset = Number(view.getBigUint64(56, true));
  const root = await range(name, rootOffset, rootOffset + rootLength - 1);
  let at = 0;
  const varint = () => { let value = 0, scale = 1, byte; do { byte = root[at++]; value += (byte & 0x7f) * scale; scale *= 128; } while (byte & 0x80); return value; };
  const count = varint();
  for (let i = 0; i < 2 * count; ++i) varint();
  const tileLength = varint();
  const tile = await range(name, dataOffset, dataOffset + tileLength - 1);
  const image = await createImageBitmap(new Blob([tile], {type: 'image/png'}));
  document.title = 'tile:' + magic + ':' + count + ':' + image.width + 'x' + image.height;
}
run().catch(e => { document.title = 'failed:' + e; });
</script>)";

TEST_F(ChartStoreFixture, DownloadedChartIsReadByThePageWithTheServerStopped)
{
    auto devserver = std::make_unique<DevServer>();
    pointAt(devserver->baseUrl());
    ChartStore::setWifiOnly(false);
    TestAsync::await(store->refreshIndex());
    ASSERT_EQ(store->archives().size(), 1u);
    const ChartArchive archive = store->archives().front();
    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    ASSERT_TRUE(store->downloaded().contains(archive.pmtiles)) << store->lastError().toStdString();
    ASSERT_TRUE(devserver->stop());
    devserver.reset();

    writePageFile(QStringLiteral("charts.html"), kChartProbePage.toByteArray());
    QWebEngineProfile profile;
    profile.setUrlRequestInterceptor(scheme->requestAuthorizer());
    QWebEnginePage page(&profile);
    page.load(scheme->url(QStringLiteral("/engine/charts.html")));
    const auto answered = [&page] { return page.title().startsWith(u"tile:") || page.title().startsWith(u"failed:"); };
    ASSERT_TRUE(TestAsync::spinUntil(answered)) << page.title().toStdString();
    EXPECT_EQ(page.title(), u"tile:PMTiles3:21:256x256");
}

} // namespace
