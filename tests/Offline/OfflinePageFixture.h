#pragma once

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QSettings>
#include <QtWebEngineCore/QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>

/**
 * The real map page offscreen as the services engine, signed in to `devserver`, its clock set
 * to `nowMs` (its forecast runs follow it) and no weather stored, unless `keepStored` (a page
 * opened again over what an earlier one stored). Null when it did not start.
 */
inline std::unique_ptr<MapEngine> openOfflinePage(DevServer &devserver, NetworkMonitor &network, qint64 nowMs,
                                                  bool keepStored = false)
{
    using namespace std::chrono_literals;
    QSettings().remove(QStringLiteral("pl.offline.wifiOnly"));
    EXPECT_TRUE(AppConfig::setBaseURL(devserver.baseUrl().toString()));
    (void)TestAsync::await(APIClient::shared().login(devserver.demoEmail(), devserver.demoPassword()), 60s);
    MapEngine::Options options;
    options.network = &network;
    auto page = std::make_unique<MapEngine>(QStringLiteral("services"), MapEngine::Surface::Page, options);
    TestAsync::await(page->ready(), 60s);
    bool done = false;
    page->page()->runJavaScript(QStringLiteral("Date.now = () => %1;").arg(nowMs), [&done](const QVariant &) { done = true; });
    if (!TestAsync::spinUntil([&] { return done; })) {
        ADD_FAILURE() << "the page's clock was not set";
        return nullptr;
    }
    if (!keepStored)
        (void)TestAsync::await(page->call(QStringLiteral("offlineDelete"), JSONValue(JSONValue::Object{})), 60s);
    return page;
}
