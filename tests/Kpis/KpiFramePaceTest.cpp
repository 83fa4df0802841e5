// The pace that joins figures to the window's frames, offscreen: a change waits for the next
// frame drawn for another reason and is prepared in it; with no other frame it shows after the
// longest wait on the clock; with no window shown, at once.

#include "Kpis/KpiFramePace.h"

#include "Support/TestAsync.h"

#include <QtGui/QColor>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A figure that follows the pace's beats, and another item of the window that changes alone.
const char kScene[] = R"(
import QtQuick
Item {
    property int beats: 0
    width: 200; height: 100
    Text { objectName: "figure"; text: "beat " + parent.beats }
    Rectangle { objectName: "other"; y: 40; width: 50; height: 50; color: "red" }
}
)";

class KpiFramePaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QQmlComponent component(&m_qml);
        component.setData(kScene, QUrl(u"qrc:/kpi-frame-pace-scene.qml"_s));
        ASSERT_TRUE(component.isReady()) << qPrintable(component.errorString());
        m_scene = qobject_cast<QQuickItem *>(component.create());
        ASSERT_NE(m_scene, nullptr);
        m_window = std::make_unique<QQuickWindow>();
        m_scene->setParentItem(m_window->contentItem());
        m_window->resize(200, 100);
        // What each frame is prepared with, as the window syncs it.
        QObject::connect(m_window.get(), &QQuickWindow::afterAnimating, m_window.get(),
                         [this] { m_synced << figure(); });
        QObject::connect(&m_pace, &KpiPace::beat, m_scene,
                         [this] { m_scene->setProperty("beats", m_scene->property("beats").toInt() + 1); });
    }

    void showWindow()
    {
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !m_synced.isEmpty(); }));
        // The items laid out in the first frame ask for another a few milliseconds later: a
        // frame asked for now joins that request, and once it is drawn nothing more is due, so
        // no stray frame can meet a change the cases make.
        m_synced.clear();
        m_window->requestUpdate();
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !m_synced.isEmpty(); }));
        m_pace.setWindow(m_window.get());
    }

    QQuickItem *item(const QString &name) const { return m_scene->findChild<QQuickItem *>(name); }
    QString figure() const { return item(u"figure"_s)->property("text").toString(); }

    TestAsync::VirtualTime m_time;
    QQmlEngine m_qml;
    KpiFramePace m_pace{nullptr, m_time.clock()};
    QQuickItem *m_scene = nullptr;
    std::unique_ptr<QQuickWindow> m_window;
    QStringList m_synced;
};

TEST_F(KpiFramePaceTest, AChangeIsDrawnInTheWindowsNextFrameAndNotInOneOfItsOwn)
{
    showWindow();

    m_pace.later();
    m_pace.later();
    TestAsync::spin();
    EXPECT_EQ(figure(), u"beat 0") << "the change waits for a frame";

    m_synced.clear();
    item(u"other"_s)->setProperty("color", QColor(Qt::blue));
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !m_synced.isEmpty(); }));
    EXPECT_EQ(m_synced.first(), u"beat 1") << "the next frame is prepared with it, both changes beating once";

    // Nothing waits any more: a frame drawn for another reason beats no more.
    m_synced.clear();
    item(u"other"_s)->setProperty("color", QColor(Qt::green));
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !m_synced.isEmpty(); }));
    EXPECT_EQ(figure(), u"beat 1");
}

TEST_F(KpiFramePaceTest, WithNoOtherFrameAChangeShowsAfterTheLongestWait)
{
    showWindow();

    m_pace.later();
    m_time.advance(KpiFramePace::kLongestWait - 1ms);
    EXPECT_EQ(figure(), u"beat 0");
    m_time.advance(1ms);
    EXPECT_EQ(figure(), u"beat 1");
    m_time.advance(KpiFramePace::kLongestWait);
    EXPECT_EQ(figure(), u"beat 1") << "one beat per change";
}

TEST_F(KpiFramePaceTest, WithNoWindowShownAChangeShowsAtOnce)
{
    m_pace.later();
    EXPECT_EQ(figure(), u"beat 1") << "no window";

    m_pace.setWindow(m_window.get());
    m_pace.later();
    EXPECT_EQ(figure(), u"beat 2") << "a window not shown";

    showWindow();
    m_pace.later();
    EXPECT_EQ(figure(), u"beat 2");
    m_pace.setWindow(nullptr);
    EXPECT_EQ(figure(), u"beat 3") << "what waited shows when the window goes";
}

} // namespace
