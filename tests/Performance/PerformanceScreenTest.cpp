#include "PerfWorkspaceStoreFixture.h"

#include "Core/NetworkMonitor.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerformanceScreenModel.h"

#include <QtCore/QSettings>

using namespace Qt::StringLiterals;

/** The screen over both stores on the stand-in server, in virtual time. */
class PerformanceScreenTest : public PerfStoreServerTest
{
protected:
    void SetUp() override
    {
        PerfStoreServerTest::SetUp();
        QSettings().remove(QLatin1String(PerformanceScreenModel::kTabKey));
    }

    void open(PerformanceScreenModel &screen)
    {
        QSignalSpy attached(&screen, &PerformanceScreenModel::attached);
        screen.start();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return attached.count() > 0; }));
        settle();
    }

    PerfSessionsStore sessions{client, time.clock(), folder(),
                               [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    PerformanceScreenModel::Services services{store, sessions, NetworkMonitor::shared()};
};

TEST_F(PerformanceScreenTest, WithoutVesselShowsTheDemoSessionsAnalysed)
{
    PerformanceScreenModel screen(services);
    EXPECT_EQ(screen.statusText(), u"Chargement…"_s);
    open(screen);
    EXPECT_TRUE(screen.demo());
    EXPECT_EQ(screen.boatName(), u"Mon bateau"_s);
    EXPECT_EQ(store.key()->vessel, u"demo"_s);
    EXPECT_EQ(screen.statusText(), u"Démo · modifications locales"_s);
    EXPECT_TRUE(screen.canSave()); // never saved: Save stays offered
    EXPECT_FALSE(screen.canUndo());
    EXPECT_EQ(screen.tab(), u"sessions"_s);

    PerfSessionsViewModel &view = *screen.sessions();
    EXPECT_EQ(view.rows().size(), 5);
    EXPECT_EQ(view.countLine(), u"5 navigation(s)"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view.analysed() || view.tooLittle(); }));
    EXPECT_EQ(view.cardTitle(), u"Séance de démonstration"_s);
    EXPECT_EQ(view.summaryTiles().size(), 4);
    EXPECT_TRUE(view.loadError().isEmpty());
}

TEST_F(PerformanceScreenTest, SelectionIsKeptByIdAndAPartBeyondTheListAnalysesTheWholePeriod)
{
    PerformanceScreenModel screen(services);
    open(screen);
    PerfSessionsViewModel &view = *screen.sessions();
    const QString second = view.rows().at(1).toMap().value(u"id"_s).toString();
    view.select(second);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return view.analysed() || view.tooLittle(); }));
    EXPECT_EQ(view.selectedId(), second);
    EXPECT_TRUE(view.rows().at(1).toMap().value(u"selected"_s).toBool());
    EXPECT_FALSE(view.rows().at(0).toMap().value(u"selected"_s).toBool());

    // an index past the parts is the whole period, never a crash
    view.setSubIndex(99);
    EXPECT_TRUE(view.analysed() || view.analysing() || view.tooLittle());
    view.select(u"no-such-session"_s); // gone from the list: the first session shows
    EXPECT_EQ(view.selectedId(), view.rows().at(0).toMap().value(u"id"_s).toString());
}

TEST_F(PerformanceScreenTest, TabTextThatNamesNoTabShowsTheSessions)
{
    QSettings().setValue(QLatin1String(PerformanceScreenModel::kTabKey), u"charts"_s);
    PerformanceScreenModel screen(services);
    EXPECT_EQ(screen.tab(), u"sessions"_s);
    screen.setTab(u"polar"_s);
    EXPECT_EQ(screen.tab(), u"polar"_s);
    EXPECT_EQ(QSettings().value(QLatin1String(PerformanceScreenModel::kTabKey)).toString(), u"polar"_s);
}

TEST_F(PerformanceScreenTest, NoticeShowsUntilClosed)
{
    PerformanceScreenModel screen(services);
    open(screen);
    store.setNotice(PerfNotice{u"Polaire restaurée."_s, true});
    EXPECT_EQ(screen.noticeText(), u"Polaire restaurée."_s);
    EXPECT_TRUE(screen.noticeError());
    screen.dismissNotice();
    EXPECT_TRUE(screen.noticeText().isEmpty());
}
