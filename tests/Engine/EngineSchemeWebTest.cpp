#include "EngineSchemeFixture.h"

#include "Support/TestAsync.h"

#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>

namespace {

/** The page asks the origin for the network state, as the map page does, and shows the answer in its title. */
constexpr QByteArrayView kWebProbePage =
    "<!doctype html><title>start</title><script>"
    "fetch('/__native/online').then(r => r.ok ? r.json() : Promise.reject(r.status))"
    ".then(j => { document.title = 'online:' + j.online; }, e => { document.title = 'failed:' + e; });"
    "</script>";

TEST_F(EngineSchemeFixture, AWebPageReachesTheOriginOnlyThroughTheAuthorizer)
{
    writePageFile(QStringLiteral("map.html"), kWebProbePage.toByteArray());

    QWebEngineProfile profile; // off the record: nothing kept
    profile.setUrlRequestInterceptor(scheme->requestAuthorizer());
    QWebEnginePage page(&profile);
    page.load(scheme->url(QStringLiteral("/engine/map.html")));
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
    const auto answered = [&page] { return page.title().startsWith(u"online:") || page.title().startsWith(u"failed:"); };
    ASSERT_TRUE(TestAsync::spinUntil(answered)) << page.title().toStdString();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(page.title(), u"online:true");

    QWebEngineProfile stranger; // a browser without the key
    QWebEnginePage strangerPage(&stranger);
    bool finished = false;
    QObject::connect(&strangerPage, &QWebEnginePage::loadFinished, [&finished](bool) { finished = true; });
    strangerPage.load(scheme->url(QStringLiteral("/engine/map.html")));
    ASSERT_TRUE(TestAsync::spinUntil([&finished] { return finished; }));
    EXPECT_FALSE(strangerPage.title().startsWith(u"online"));
}

} // namespace
