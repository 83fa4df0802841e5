/*
 * Loads the QML view, shows it in a window, then creates the engine and hands it to the view. A
 * failed load leaves an error text and no engine, which draws() answers with false.
 */
#include "ShownMap.h"

#include <gtest/gtest.h>

#include "Support/TestAsync.h"

ShownMap::ShownMap(NetworkMonitor &network, std::optional<MapEngine::Origin> origin)
{
    m_qml.addImportPath(QStringLiteral("qrc:/"));
    m_component.setData("import QtQuick\nimport PelorinLink.Engine\nMapEngineView { width: 480; height: 360 }",
                        QUrl(QStringLiteral("qrc:/ShownMap.qml")));
    m_view.reset(qobject_cast<QQuickItem *>(m_component.create()));
    if (!m_view) {
        m_error = m_component.errorString();
        return;
    }
    m_window.resize(480, 360);
    m_view->setParentItem(m_window.contentItem());
    m_window.show();
    MapEngine::Options options;
    options.network = &network;
    options.qmlEngine = &m_qml;
    options.origin = std::move(origin);
    m_engine = std::make_unique<MapEngine>(QStringLiteral("navigation"), MapEngine::Surface::View, options);
    m_view->setProperty("engine", QVariant::fromValue(m_engine.get()));
}

bool ShownMap::drawsOrSkips()
{
    // ASSERT and GTEST_SKIP return from a void function, so they sit in a lambda; the result is
    // then read back from the test's own state.
    [this] {
        ASSERT_TRUE(m_error.isEmpty()) << qPrintable(m_error);
        if (!draws()) {
            ASSERT_FALSE(qEnvironmentVariableIsSet("PLK_REQUIRE_WEBGL")) << "the map page has no WebGL on this display";
            GTEST_SKIP() << "no WebGL on this display";
        }
    }();
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return !::testing::Test::HasFatalFailure() && !(info && info->result()->Skipped());
}

bool ShownMap::draws()
{
    if (!m_engine)
        return false;
    TestAsync::await(m_engine->ready());
    // Asked only once the page is ready; a state without "render", or with one that is no boolean,
    // counts as not drawing.
    const JSONValue state = TestAsync::await(m_engine->call(QStringLiteral("pageState"), JSONValue(JSONValue::Object{})));
    return state["render"] && state["render"]->asBool().value_or(false);
}
