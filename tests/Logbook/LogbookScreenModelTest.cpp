// The logbook screen's model over the store and the devserver: the pager over eight navigation
// windows, the reset to six on a change of mode or range, the texts it reads from the lists, the
// vessel task, the deletion's confirmation, the pages it opens, and the navigation editor's
// draft, its refusals and its save.
#include "Logbook/LogbookScreenModel.h"

#include "LogbookServer.h"

#include "Core/NetworkMonitor.h"
#include "Logbook/LogbookNavigationEditorModel.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookStore.h"
#include "Shared/PreferencesStore.h"

#include "Support/TestAsync.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the screen model against a real store, outbox and preferences that talk to a test server,
// so a test drives the model or the store and reads the outcome from either. Calls that reach the
// server finish later: tests await them or spin the event loop until the store is idle, and what
// they check before that is what changes at once. The members share one client and one folder on
// disk, and the second fixture below adds an attached vessel for the navigation editor's tests.
class LogbookScreenModelTest : public ::testing::Test
{
protected:
    // Runs after the members below are constructed and before the test body, so the body starts
    // without files left in the folder by an earlier test.
    void SetUp() override { QDir(folder).removeRecursively(); }

    // The path that takes the POST of a new window; with a slash and an id appended it takes that
    // window's DELETE. Tests pass it to the server's fault() to make such a request fail.
    [[nodiscard]] QString navigationsPath() const { return u"/api/v1/vessels/"_s + s.vessel() + u"/logbook/navigations"_s; }

    /** Saves a window of the last `hours` hours through the store. */
    void saveWindow(const QString &name, int hours)
    {
        // One reading of the clock serves both ends, so the window lasts exactly `hours` hours: 30
        // gives a start 108,000 seconds before the end.
        const QDateTime end = QDateTime::currentDateTimeUtc();
        // No outing is passed for editing, so this creates a new window. A failed ASSERT leaves
        // this helper only; the calling test goes on.
        ASSERT_TRUE(TestAsync::await(store.saveNavigation(std::nullopt, name, end.addSecs(-3600 * hours), end)));
    }

    /** The outing maps of every section shown, in order. */
    [[nodiscard]] QList<LogbookOutingRow> shownOutings() const
    {
        // Rows are copied out of the sections, so the result does not follow a later change of
        // mode. Only the rows the pager lets through are in it.
        QList<LogbookOutingRow> outings;
        for (const LogbookMonthRow &section : model.sections())
            outings.append(section.outings);
        return outings;
    }

    // Members are built in this order and destroyed in reverse. The server and the folder must
    // come before the stores that are given them, and the model comes last because it is given the
    // store and the outbox.
    LogbookServer s;
    const QString folder = logbookTestFolder();
    PreferencesStore preferences{s.client(), Clock::shared(), folder + u"/preferences"_s};
    LogbookStore store{LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s}};
    LogbookOutbox outbox{LogbookOutbox::Services{s.client(), Clock::shared(), s.network, folder + u"/outbox"_s}};
    LogbookScreenModel model{LogbookScreenModel::Services{store, s.network, outbox, Clock::shared(), {}}};
};

TEST_F(LogbookScreenModelTest, PagesSixAtATimeAndStartsAgainOnAnotherModeOrRange)
{
    // The store is attached directly, without giving the model a vessel: the texts and the pager
    // follow the store's lists all the same.
    TestAsync::await(store.attach(s.vessel()));
    // With nothing listed the label carries no count.
    EXPECT_EQ(model.modeLabel(), u"Navigations"_s);
    const QDateTime end = QDateTime::currentDateTimeUtc();
    // Window 0 runs from two hours ago to one hour ago and window 7 from nine to eight hours ago,
    // so they adjoin without overlapping and none ends in the future.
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
    // Counted over all sections, since the eight windows can fall into two months when the test
    // runs in the first hours of a month.
    int shown = 0;
    for (const LogbookMonthRow &section : model.sections())
        shown += int(section.outings.size());
    EXPECT_EQ(shown, 6);

    // Six more would make 12, so the count stops at the 8 windows there are.
    model.showMore();
    EXPECT_EQ(model.visibleCount(), 8);
    EXPECT_FALSE(model.pagerShown());
    model.showMore();
    EXPECT_EQ(model.visibleCount(), 8) << "never past the list";

    store.setMode(LogbookMode::days);
    EXPECT_EQ(model.visibleCount(), 6);
    store.setMode(LogbookMode::navigations);
    // Brings the count back to 8 first; at 6 the next check could not tell a reset from no change.
    model.showMore();
    store.setRangeDays(30);
    EXPECT_EQ(model.visibleCount(), 6);
    // An online banner stays hidden while the store loads, so it is read only once the store is
    // idle, when an empty text does speak for a fresh list.
    TestAsync::spinUntil([&] { return !store.isLoading(); });
    EXPECT_TRUE(model.offlineBanner().isEmpty()) << "online with a fresh list";
}

TEST_F(LogbookScreenModelTest, TheVesselTaskAttachesOnceResumesTheOutboxAndFollowsAnotherVessel)
{
    EXPECT_FALSE(model.hasVessel());
    EXPECT_FALSE(store.vesselId().has_value()) << "no vessel: no store call";

    // The vessel reaches the store within the call, and the loading flag is up before the event
    // loop runs. The later checks that no load began rely on this.
    model.setVesselIdText(s.vessel());
    EXPECT_EQ(store.vesselId(), s.vessel()) << "attached at once";
    EXPECT_TRUE(model.isLoading());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.isLoading(); }));
    EXPECT_EQ(model.listState(), u"list"_s) << "the demo vessel has sailed days";

    // the same vessel again (the module shown again): no load
    LogbookScreenModel again{LogbookScreenModel::Services{store, s.network, outbox, Clock::shared(), {}}};
    // A second model over the same store stands for the module being shown again. The store
    // already has this vessel, so the flag, read before any spin, must stay down.
    again.setVesselIdText(s.vessel());
    EXPECT_FALSE(store.isLoading());

    model.setVesselIdText(s.vessel(1));
    EXPECT_EQ(store.vesselId(), s.vessel(1));
    EXPECT_TRUE(store.isLoading());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.isLoading(); }));
    // An empty text takes the vessel from the model alone; the store keeps the last one it was
    // attached to.
    model.setVesselIdText(QString());
    EXPECT_FALSE(model.hasVessel());
    EXPECT_EQ(store.vesselId(), s.vessel(1)) << "no vessel: nothing asked of the store";
}

TEST_F(LogbookScreenModelTest, ADeletionAsksOnceAndACancelDeletesNothing)
{
    model.setVesselIdText(s.vessel());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.isLoading(); }));
    saveWindow(u"Tour de Groix"_s, 30);
    // The id is copied now because the outing leaves the list once the deletion is through.
    const QString window = store.navigations().front().id();

    // Days come from the same store but are not windows, so asking to delete one opens no
    // confirmation.
    model.askDelete(store.days().front().id());
    EXPECT_FALSE(model.deleting()) << "a day is not deleted";
    model.askDelete(window);
    ASSERT_TRUE(model.deleting());
    EXPECT_EQ(model.deleteMessage(), u"Supprimer « Tour de Groix » ? La télémétrie et la trace resteront intactes."_s);
    model.cancelDelete();
    EXPECT_FALSE(model.deleting());
    // Lets the event loop run, so that a deletion started in spite of the cancel has a chance to
    // show before the count is checked.
    TestAsync::spin();
    EXPECT_EQ(store.navigations().size(), 1u);

    // The cancel dropped the pending window, so it must be asked for again before it can be
    // confirmed.
    model.askDelete(window);
    model.confirmDelete();
    EXPECT_FALSE(model.deleting()) << "the dialog goes first";
    // A second press finds nothing pending, and the list must still end up empty in the normal
    // way.
    model.confirmDelete();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store.navigations().empty(); }));
    // The state describes the list of the current mode: it is empty with no windows left, although
    // the vessel still has days.
    EXPECT_EQ(model.listState(), u"empty"_s);
    EXPECT_EQ(model.emptyButton(), u"Créer ma première navigation"_s);
}

TEST_F(LogbookScreenModelTest, CardsCarryTheirTextsAndOnlyWindowsAreEdited)
{
    model.setVesselIdText(s.vessel());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.isLoading(); }));
    // Markup in a name must come through unchanged, neither escaped nor stripped, in the title and
    // in the accessible name.
    saveWindow(u"<b>Groix</b>"_s, 3);
    const LogbookOutingRow card = shownOutings().front();
    EXPECT_EQ(card.title, u"<b>Groix</b>"_s);
    EXPECT_TRUE(card.navigation);
    EXPECT_EQ(card.accessibleName, u"Analyser <b>Groix</b>"_s);

    store.setMode(LogbookMode::days);
    model.openEditor(shownOutings().front().id);
    EXPECT_EQ(model.editor(), nullptr) << "a day is no window";
    // The window is found by its id although the screen is showing days.
    model.openEditor(store.navigations().front().id());
    ASSERT_NE(model.editor(), nullptr);
    LogbookNavigationEditorModel *open = model.editor();
    // Without an id this would start a new draft, but the open one stays: the pointer is the same
    // as before.
    model.openEditor();
    EXPECT_EQ(model.editor(), open) << "one draft at a time";
    model.closeEditor();
    EXPECT_EQ(model.editor(), nullptr);

    // a page per opened outing, following the screen's vessel, released when it goes back
    LogbookDetailModel *page = model.openOuting(store.days().front().id());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->vesselId(), s.vessel());
    model.setVesselIdText(s.vessel(1));
    EXPECT_EQ(page->vesselId(), s.vessel(1));
    // Goes null when the page is destroyed, which makes the release visible without touching a
    // dead pointer.
    const QPointer<LogbookDetailModel> held(page);
    model.releaseOuting(page);
    // The page is deleted through the event queue, and no event loop is running here, so the
    // deferred deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(held.isNull());
    // The id has the form of a day's but matches no outing, so no page is made.
    EXPECT_EQ(model.openOuting(u"day:1999-01-01"_s), nullptr);
}

// ---- The navigation editor.

class LogbookNavigationEditorTest : public LogbookScreenModelTest
{
protected:
    // The folder is cleared before the store is attached, and the attach is awaited, so each
    // editor test starts with a vessel to save for.
    void SetUp() override
    {
        LogbookScreenModelTest::SetUp();
        TestAsync::await(store.attach(s.vessel()));
    }

    // Without an outing the editor starts a new draft, otherwise it edits the one given. Each call
    // makes an independent editor over the shared store.
    [[nodiscard]] std::unique_ptr<LogbookNavigationEditorModel> editor(std::optional<LogbookOuting> editing = std::nullopt)
    {
        return std::make_unique<LogbookNavigationEditorModel>(store, std::move(editing), now);
    }

    // Read once per test and handed to the editor, so the expected start and end can be compared
    // exactly instead of racing the clock.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
};

TEST_F(LogbookNavigationEditorTest, ANewDraftSpansTheLastDayAndAnEditedOneItsOwnWindow)
{
    auto fresh = editor();
    EXPECT_EQ(fresh->title(), u"Créer une navigation"_s);
    EXPECT_EQ(fresh->confirmLabel(), u"Créer et calculer"_s);
    EXPECT_EQ(fresh->name(), u"Nouvelle navigation"_s);
    EXPECT_EQ(qint64(fresh->end()), now);
    // A new draft starts 86,400,000 ms, or 24 hours, before its end.
    EXPECT_EQ(qint64(fresh->start()), now - 86'400'000);
    EXPECT_EQ(fresh->durationLine(), u"Durée sélectionnée : 1 j 0 h"_s);

    LogbookOuting unnamed = logbookRecentNavigation(u"n1"_s, QString());
    // The name is absent here, not merely empty; the editor then offers the same default as for a
    // new draft.
    unnamed.name.reset();
    auto edited = editor(unnamed);
    EXPECT_EQ(edited->title(), u"Modifier la navigation"_s);
    EXPECT_EQ(edited->confirmLabel(), u"Enregistrer"_s);
    EXPECT_EQ(edited->name(), u"Nouvelle navigation"_s);
    EXPECT_EQ(qint64(edited->start()), unnamed.startTs);
    EXPECT_EQ(qint64(edited->end()), unnamed.endTs);

    edited->setName(QString(100, u'x'));
    EXPECT_EQ(edited->name(), QString(80, u'x'));
    // An end equal to the start leaves no duration to write, so the line is empty rather than
    // zero.
    edited->setEnd(edited->start());
    EXPECT_EQ(edited->durationLine(), QString());
}

struct EditorRefusalCase
{
    const char *name;
    QString typed;
    // End minus start in milliseconds; zero or negative values make a window the store refuses.
    qint64 spanMs;
    // The HTTP status the server answers the save with. 0 sets no fault, and the refusal must then
    // come from the store itself.
    int status;
    QString error;
};

class LogbookNavigationEditorRefusalTest : public LogbookNavigationEditorTest,
                                           public ::testing::WithParamInterface<EditorRefusalCase>
{
};

TEST_P(LogbookNavigationEditorRefusalTest, KeepsTheDraftAndShowsTheStoresMessage)
{
    if (GetParam().status != 0)
        s.fault(navigationsPath(), u"POST"_s, GetParam().status);
    auto sheet = editor();
    int closed = 0;
    QObject::connect(sheet.get(), &LogbookNavigationEditorModel::closed, [&] { ++closed; });
    sheet->setName(GetParam().typed);
    // The start is moved, not the end: a span of -60,000 puts it one minute after the end.
    sheet->setStart(sheet->end() - double(GetParam().spanMs));
    QStringList labels;
    // Records the button's label at each change signalled during the save. The connection must
    // stand before save(), since the store's own refusal is over by the time that call returns.
    QObject::connect(sheet.get(), &LogbookNavigationEditorModel::changed, [&] {
        if (sheet->saving())
            labels.append(sheet->confirmLabel());
    });
    sheet->save();
    // The editor may signal several changes in one save; what counts is that the busy label, and
    // no other, was seen.
    labels.removeDuplicates();
    EXPECT_EQ(labels, QStringList{u"Calcul en cours…"_s});
    // the store's own check answers at once, the server later
    ASSERT_EQ(sheet->saving(), GetParam().status != 0);
    if (sheet->saving()) {
        sheet->cancel();
        EXPECT_EQ(closed, 0) << "no way out while saving";
    }
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !sheet->saving(); }));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(sheet->error(), GetParam().error);
    // The spaces-only case shows that a refused name is not even trimmed in the sheet.
    EXPECT_EQ(sheet->name(), GetParam().typed) << "the draft as typed";
    EXPECT_TRUE(store.navigations().empty());
    // With the save over, cancelling works again and closes the sheet exactly once.
    sheet->cancel();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(store.errorText(), QString()) << "the refused save's message goes with the cancelled sheet";
}

TEST_F(LogbookNavigationEditorTest, CancellingKeepsAnErrorTheSheetDidNotCause)
{
    s.fault(navigationsPath() + u"/nav-gone"_s, u"DELETE"_s, 500);
    LogbookOuting gone;
    // Only the id is filled in, which is enough for the request to go out to the faulted path. The
    // failure leaves its message in the store before any sheet exists.
    gone.navigationId = u"nav-gone"_s;
    TestAsync::await(store.deleteNavigation(gone));
    ASSERT_EQ(store.errorText(), LogbookStore::kDeleteFailedText);
    auto sheet = editor();
    EXPECT_EQ(sheet->error(), LogbookStore::kDeleteFailedText) << "shown as the sheet opens";
    // The message belongs to the failed deletion, so closing this sheet must leave it, whereas the
    // message of the sheet's own refused save is cleared.
    sheet->cancel();
    EXPECT_EQ(store.errorText(), LogbookStore::kDeleteFailedText);
}

// The first three rows never depend on a server fault: a window needs an end after its start and a
// name that is more than spaces. The last row is a valid hour-long draft, so only the 500 can
// refuse it. The names become part of the test names and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogbookNavigationEditorRefusalTest,
    ::testing::Values(EditorRefusalCase{"EndAtTheStart", u"Groix"_s, 0, 0, LogbookStore::kInvalidNavigationText},
                      EditorRefusalCase{"EndBeforeTheStart", u"Groix"_s, -60'000, 0, LogbookStore::kInvalidNavigationText},
                      EditorRefusalCase{"SpacesOnly", u"   "_s, 3'600'000, 0, LogbookStore::kInvalidNavigationText},
                      EditorRefusalCase{"RefusedByTheServer", u"Groix"_s, 3'600'000, 500, LogbookStore::kSaveFailedText}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LogbookNavigationEditorTest, ASavedWindowOverTwoDaysClosesTheSheetAndShowsTheNavigations)
{
    auto sheet = editor();
    int closed = 0;
    QObject::connect(sheet.get(), &LogbookNavigationEditorModel::closed, [&] { ++closed; });
    sheet->setName(u"  Belle-Île → Groix  "_s);
    // Times cross the editor as doubles, which hold present-day epoch milliseconds exactly, so the
    // saved span can be compared to the millisecond: 172,800,000.
    sheet->setStart(sheet->end() - 2 * 86'400'000.0);
    sheet->save();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return closed == 1; }));
    EXPECT_FALSE(sheet->saving());
    EXPECT_EQ(sheet->error(), QString());
    EXPECT_EQ(store.mode(), LogbookMode::navigations);
    ASSERT_EQ(store.navigations().size(), 1u);
    EXPECT_EQ(store.navigations().front().name, u"Belle-Île → Groix"_s) << "saved trimmed";
    EXPECT_EQ(store.navigations().front().endTs - store.navigations().front().startTs, 2 * 86'400'000);
}

} // namespace
