// The view tests' scene itself: a document that does not load, or whose root is not an item,
// fails the test that opened it with the reason, and the test goes on to its end.

#include "Support/ThemedScene.h"

#include <gtest/gtest-spi.h>

#include <ostream>
#include <string>

namespace {

using namespace Qt::StringLiterals;

/** A document the scene cannot show, and a piece of the failure it must report. */
struct UnloadableCase
{
    std::string name;
    QByteArray qml;
    QVariantMap properties;
    std::string reported;
    friend void PrintTo(const UnloadableCase &c, std::ostream *os) { *os << c.name; }
};

class ThemedSceneUnloadableTest : public ::testing::TestWithParam<UnloadableCase>
{
protected:
    void SetUp() override { m_scene.setUp(ThemeStore::Preference::Light); }
    void TearDown() override { m_scene.tearDown(); }

    TestQuick::ThemedScene m_scene;
};

TEST_P(ThemedSceneUnloadableTest, FailsTheTestWithTheComponentsErrors)
{
    const UnloadableCase &c = GetParam();
    QQuickItem *root = reinterpret_cast<QQuickItem *>(1);
    EXPECT_NONFATAL_FAILURE(root = m_scene.open(c.qml, QSize(200, 100), c.properties), c.reported);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(m_scene.item(u"anything"_s), nullptr);
}

TEST_F(ThemedSceneUnloadableTest, FailsTheTestForAMissingFile)
{
    QQuickItem *root = reinterpret_cast<QQuickItem *>(1);
    EXPECT_NONFATAL_FAILURE(root = m_scene.open(QUrl(u"qrc:/PelorinLink/Nowhere/qml/Missing.qml"_s), QSize(200, 100),
                                                {{u"value"_s, 1}}),
                            "Missing.qml");
    EXPECT_EQ(root, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ThemedSceneUnloadableTest,
    ::testing::Values(
        UnloadableCase{"unknownType", "import QtQuick\nNoSuchItem {}\n", {{u"value"_s, 1}}, "NoSuchItem is not a type"},
        UnloadableCase{"unknownTypeWithoutProperties", "import QtQuick\nNoSuchItem {}\n", {}, "NoSuchItem is not a type"},
        UnloadableCase{"syntaxError", "import QtQuick\nItem { width: }\n", {{u"value"_s, 1}}, "ThemedScene.qml:2"},
        UnloadableCase{"missingRequiredProperty", "import QtQuick\nItem { required property int count }\n", {},
                       "Required property count was not initialized"},
        UnloadableCase{"rootNotAnItem", "import QtQml\nQtObject {}\n", {}, "root is not an item"}),
    [](const auto &info) { return info.param.name; });

} // namespace
