// The logbook screen's model over the store and the devserver: the pager over eight navigation
// windows, the reset to six on a change of mode or range, and the texts it reads from the lists.
#include "Logbook/LogbookScreenModel.h"

#include "LogbookServer.h"

#include "Core/NetworkMonitor.h"
#include "Logbook/LogbookStore.h"
#include "Shared/PreferencesStore.h"

#include "Support/TestAsync.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LogbookScreenModelTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(folder).removeRecursively(); }

    LogbookServer s;
    const QString folder = logbookTestFolder();
    PreferencesStore preferences{s.client(), Clock::shared(), folder + u"/preferences"_s};
    LogbookStore store{LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s}};
    NetworkMonitor network;
    LogbookScreenModel model{store, network};
};

TEST_F(LogbookScreenModelTest, PagesSixAtATimeAndStartsAgainOnAnotherModeOrRange)
{
    TestAsync::await(store.attach(s.vessel()));
    EXPECT_EQ(model.modeLabel(), u"Navigations"_s);
    const QDateTime end = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(TestAsync::await(store.saveNavigation(std::nullopt, u"Bord %1"_s.arg(i), end.addSecs(-3600 * (i + 2)),
                                                          end.addSecs(-3600 * (i + 1)))));
    }
    ASSERT_EQ(store.mode(), LogbookMode::navigations);
    EXPECT_EQ(model.modeLabel(), u"Navigations 8"_s);
    EXPECT_EQ(model.tiles().size(), 4);
    EXPECT_EQ(model.tiles().front().toMap()[u"label"_s].toString(), u"Navigations"_s);
    EXPECT_EQ(model.tiles().front().toMap()[u"value"_s].toString(), u"8"_s);
    ASSERT_TRUE(model.pagerShown());
    EXPECT_EQ(model.pagerButton(), u"Afficher les 2 sorties suivantes"_s);
    EXPECT_EQ(model.pagerLine(), u"6 sur 8 sorties"_s);
    int shown = 0;
    for (const QVariant &section : model.sections())
        shown += int(section.toMap()[u"outings"_s].toList().size());
    EXPECT_EQ(shown, 6);

    model.showMore();
    EXPECT_EQ(model.visibleCount(), 8);
    EXPECT_FALSE(model.pagerShown());
    model.showMore();
    EXPECT_EQ(model.visibleCount(), 8) << "never past the list";

    store.setMode(LogbookMode::days);
    EXPECT_EQ(model.visibleCount(), 6);
    store.setMode(LogbookMode::navigations);
    model.showMore();
    store.setRangeDays(30);
    EXPECT_EQ(model.visibleCount(), 6);
    TestAsync::spinUntil([&] { return !store.isLoading(); });
    EXPECT_TRUE(model.offlineBanner().isEmpty()) << "online with a fresh list";
}

} // namespace
