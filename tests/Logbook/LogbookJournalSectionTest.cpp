// The journal section and its entry list over a journal of the devserver, in virtual time: the
// offline and failed first displays, the filters, a cadence change that keeps the list, an
// entry written offline and reloaded once at its delivery, a stale correction refused with the
// server's words, a deletion with its reason and archive, histories fetched once, and work
// that ends after the list went. Then the view, offscreen in the three themes.

#include "Logbook/LogbookJournalSectionModel.h"

#include "Logbook/LogbookAPI.h"
#include "Logbook/LogbookEntryFormModel.h"
#include "Logbook/LogbookEntryListModel.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookJournalTexts.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookRules.h"
#include "Logbook/LogbookStore.h"
#include "Logbook/LogbookViewRows.h"
#include "LogbookServer.h"
#include "Shared/PreferencesStore.h"

#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtGui/QAccessible>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Taken off the wall clock to date the track posts one or two hours back. It is qint64, so
// doubling it stays in 64 bits.
constexpr qint64 kSectionHourMs = 3'600'000;

// Holds one server with an outbox and a store on disk; open() builds a journal model and its
// section over them. Since the server and the folder outlive both models, calling open() twice in
// a test acts like a restart of the program: the second journal finds what the first left on the
// device and in the outbox.
class LogbookJournalSectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs after the members below are constructed and before open() builds the first journal,
        // so no journal copy from an earlier run can pass for an offline one.
        QDir(folder).removeRecursively();
        outbox.setUser(s.userId());
        // Moves virtual time forward by the gap between the system clock and the shared clock, so
        // both read about the same. With the shared clock at 1,000 ms and the system at 5,000 ms
        // it advances 4,000 ms. Posts are dated from the system clock and entries from the
        // journal, and they must fall in the same period.
        s.time.advance(std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch() - Clock::shared().epochMs()));
    }

    /** The journal model of the outing and its section; attached and loaded unless told. */
    void open(bool attached = true, int cadence = 1)
    {
        // The section holds a reference to the journal, so it must go before the assignment below
        // destroys the former journal.
        section.reset();
        journal = std::make_unique<LogbookJournalModel>(
            logbookRecentNavigation(u"nav-section"_s, u"Tour de Groix"_s),
            LogbookJournalModel::Services{s.client(), outbox, store, Clock::shared(), folder + u"/logbook"_s});
        // Built before attach(), so the section sees the first load from its start. The history
        // points are empty: the rows come from the journal, the posts and the outbox.
        section = std::make_unique<LogbookJournalSectionModel>(*journal, std::vector<LogbookHistoryPoint>{}, outbox);
        if (attached)
            TestAsync::await(journal->attach(s.vessel(), u"auto"_s, cadence));
    }

    // Valid only between open() and the next open() or section.reset(), since it dereferences the
    // section. Tests call it anew each time and keep no reference.
    [[nodiscard]] LogbookEntryListModel &list() const { return *section->list(); }

    /** A role of the list's row `row`. */
    [[nodiscard]] QVariant role(int row, LogbookEntryListModel::Role role) const
    {
        return list().data(list().index(row), role);
    }

    /** The row of the entry whose note is `note`; -1 when none. */
    [[nodiscard]] int rowOfNote(const QString &note) const
    {
        // Looks at the rows on display, so an entry hidden by a filter also gives -1. The kind is
        // compared first, so a row of another kind with the same text is not taken; of two entries
        // with the same note the first wins.
        for (int i = 0; i < list().count(); ++i) {
            if (role(i, LogbookEntryListModel::KindRole).toString() == u"entry" && role(i, LogbookEntryListModel::NoteRole).toString() == note)
                return i;
        }
        return -1;
    }

    // The kinds in display order, so comparing two results checks the order of the rows as well as
    // their number.
    [[nodiscard]] QStringList kinds() const
    {
        QStringList list;
        for (int i = 0; i < this->list().count(); ++i)
            list << role(i, LogbookEntryListModel::KindRole).toString();
        return list;
    }

    // Needs a loaded, non-empty journal. The reference points into the journal's current contents,
    // which a reload may replace; tests that go on to write copy the entry first.
    [[nodiscard]] const LogbookEntry &firstEntry() const { return journal->journal()->entries.front(); }

    // The order of these members matters. The server comes first because the others take its
    // client while being built, and destruction runs backwards: section, journal, store,
    // preferences, outbox, then server, so each goes before what it refers to.
    LogbookServer s;
    const QString folder = logbookTestFolder();
    LogbookOutbox outbox{LogbookOutbox::Services{s.client(), Clock::shared(), s.network, folder + u"/outbox"_s}};
    PreferencesStore preferences{s.client(), Clock::shared(), folder + u"/preferences"_s};
    // Given the same folder/logbook directory as the journal model. The outbox has its own
    // directory, so a test can delete the journal's copy and keep the pending entries.
    LogbookStore store{LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s}};
    std::unique_ptr<LogbookJournalModel> journal;
    std::unique_ptr<LogbookJournalSectionModel> section;
};

// ---- What the section shows.

TEST_F(LogbookJournalSectionTest, FirstLoadingShowsProgressThenTheRows)
{
    // Not attached yet: the section exists but no load has been asked for, and it must already
    // report a first loading rather than an empty journal.
    open(false);
    EXPECT_TRUE(section->firstLoading());
    EXPECT_FALSE(section->canExport());
    EXPECT_EQ(list().count(), 0);
    TestAsync::await(journal->attach(s.vessel(), u"auto"_s, 1));
    EXPECT_FALSE(section->firstLoading());
    EXPECT_TRUE(section->canExport());
    EXPECT_FALSE(section->offline());
    EXPECT_EQ(section->errorText(), QString());
    EXPECT_EQ(section->cadence(), 1);
    EXPECT_FALSE(section->dayCards().isEmpty());
    EXPECT_EQ(kinds().count(u"entry"_s), 3); // the demo's departure, reef and arrival
    // The number of periodic rows depends on the cadence and the outing, so only their presence is
    // checked.
    EXPECT_GT(kinds().count(u"periodic"_s), 0);
    const LogbookDayCard day = section->dayCards().front();
    // Compared with the formatter's own result, not a fixed text, since the day depends on when
    // the test runs.
    EXPECT_EQ(day.date, LogbookJournalTexts::dayCardDate(day.day));
    EXPECT_TRUE(day.distance.contains(u" NM · "_s));
}

TEST_F(LogbookJournalSectionTest, OfflineAtFirstDisplayShowsTheCopyOnTheDevice)
{
    open();
    const int rows = list().count();
    // Comes after a first complete open(), which leaves the copy on the device. Cut any earlier,
    // there would be no copy to show and the section would report an error instead, as the next
    // test does.
    s.cutJournalAndPosts(s.vessel());
    open();
    EXPECT_TRUE(section->offline());
    EXPECT_EQ(section->errorText(), QString());
    EXPECT_FALSE(section->firstLoading());
    EXPECT_TRUE(section->canExport());
    EXPECT_EQ(list().count(), rows);
}

TEST_F(LogbookJournalSectionTest, AFailedFirstLoadShowsThePendingEntriesAndTheError)
{
    // This first journal only serves to give a timestamp inside the outing; the open() further
    // down replaces it.
    open();
    const qint64 at = journal->context({}).timestamp;
    // The refused POST leaves the new entry waiting in the outbox, which is what the failed
    // display must still show.
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    (void)TestAsync::await(outbox.create(s.vessel(), logbookNoteDraft(at, u"quart de nuit"_s), false));
    QDir(folder + u"/logbook"_s).removeRecursively(); // no copy on the device

    s.cutJournalAndPosts(s.vessel());
    open();
    EXPECT_EQ(section->errorText(), u"Aucune connexion réseau."_s);
    // Offline means that a copy from the device is on display. Here there is none, so the failure
    // appears as an error text and the offline flag stays false.
    EXPECT_FALSE(section->offline());
    EXPECT_FALSE(section->firstLoading());
    EXPECT_FALSE(section->canExport());
    EXPECT_TRUE(section->dayCards().isEmpty());
    // The pending entry comes from the outbox, so it is listed even though no journal was loaded.
    ASSERT_EQ(kinds(), QStringList{u"entry"_s});
    EXPECT_TRUE(role(0, LogbookEntryListModel::PendingRole).toBool());
    // A pending entry has no correction on offer, but it can still be deleted.
    EXPECT_FALSE(role(0, LogbookEntryListModel::CanCorrectRole).toBool());
    EXPECT_TRUE(role(0, LogbookEntryListModel::CanDeleteRole).toBool());
    // Asking for the export while canExport() is false must open no sheet.
    section->openExport();
    EXPECT_FALSE(section->exportSheet());

    // "Réessayer" with the server back.
    section->retry();
    // Nothing lifts the cut by hand: it struck the requests of the open() above, and those of the
    // retry get through.
    ASSERT_TRUE(TestAsync::spinUntil([this] { return section->canExport(); }));
    EXPECT_EQ(section->errorText(), QString());
    // The demo's three entries plus the one written here.
    EXPECT_EQ(kinds().count(u"entry"_s), 4);
}

struct SectionFilterCase
{
    // Becomes the suffix of the test's name, so it must be unique in the suite and made of
    // letters, digits or underscores.
    const char *name;
    // The key given to toggleFilter(). It can differ from the kind of row: the filter "posts"
    // removes rows of kind "post".
    QString filter;
    QString kind; ///< the kind of row the filter takes away
};

// Adds the parameter to the common fixture, so the filter cases use the same server, open() and
// row helpers.
class LogbookJournalSectionFilterTest : public LogbookJournalSectionTest,
                                        public ::testing::WithParamInterface<SectionFilterCase>
{
};

TEST_P(LogbookJournalSectionFilterTest, AFilterTakesAwayItsRowsAndNothingElse)
{
    const QString &kind = GetParam().kind;
    (void)TestAsync::await(s.client().createTrackPost(s.vessel(), u"Dauphins"_s, QString(), std::nullopt, 47.6, -3.5,
                                                      QDateTime::currentMSecsSinceEpoch() - kSectionHourMs, false));
    // Opened after the post is created, so that the first load already brings it.
    open();
    // Gives the "deleted" filter one row to act on. The deletion only marks the entry, which stays
    // in the list.
    TestAsync::await(journal->remove(journal->journal()->entries.back(), u"doublon"_s));
    ASSERT_FALSE(journal->posts().empty());
    EXPECT_EQ(section->postsChipTitle(), LogbookJournalTexts::postsChipTitle(journal->posts().size()));
    // Counts by DeletedRole, because a deleted entry keeps the kind "entry" and kinds() alone
    // cannot tell it from the others.
    const auto deletedCount = [this] {
        int n = 0;
        for (int i = 0; i < list().count(); ++i)
            n += role(i, LogbookEntryListModel::DeletedRole).toBool() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(deletedCount(), 1);
    const QStringList before = kinds();

    section->toggleFilter(GetParam().filter);
    // "deleted" is not a kind of row, so this case is checked by counts. With three entries of
    // which one is deleted, the entries go from 3 to 2 and the whole list loses one row.
    if (kind == u"deleted") {
        EXPECT_EQ(deletedCount(), 0);
        EXPECT_EQ(kinds().count(u"entry"_s), before.count(u"entry"_s) - 1);
        EXPECT_EQ(kinds().size(), before.size() - 1);
    } else {
        // Without a row of this kind, removeAll() would change nothing and the comparison below
        // would pass with a filter that does nothing.
        ASSERT_TRUE(before.contains(kind));
        QStringList expected = before;
        expected.removeAll(kind);
        EXPECT_EQ(kinds(), expected);
    }
    // The second toggle must bring the same rows back in the same order, not just the same number.
    section->toggleFilter(GetParam().filter);
    EXPECT_EQ(kinds(), before);
}

INSTANTIATE_TEST_SUITE_P(Filters, LogbookJournalSectionFilterTest,
                         ::testing::Values(SectionFilterCase{"periodic", u"periodic"_s, u"periodic"_s},
                                           SectionFilterCase{"posts", u"posts"_s, u"post"_s},
                                           SectionFilterCase{"deleted", u"deleted"_s, u"deleted"_s}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LogbookJournalSectionTest, ACadenceChangeKeepsTheListOnScreen)
{
    open();
    const int rows = list().count();
    // Holds the reload in flight, so that the state between the request and its reply can be
    // examined. The 5000 in the fault is the figure repeated in release() below.
    s.holdRequests();
    s.fault(s.journalPath(s.vessel()), u"GET"_s, 0, 1, 5000);
    section->chooseCadence(6);
    // The checks below are about a reload under way, so the request must have reached the server
    // first.
    s.awaitHeld(1);
    // The chosen cadence shows at once, while the journal takes it only with the reply, as checked
    // after the release.
    EXPECT_EQ(section->cadence(), 6);
    EXPECT_TRUE(journal->loading());
    // Rows are already on display, so this load does not count as a first one and the list must
    // not give way to the progress display.
    EXPECT_FALSE(section->firstLoading());
    EXPECT_EQ(list().count(), rows);
    s.release(5000);
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !journal->loading(); }));
    EXPECT_EQ(journal->journal()->cadence, 6);
    // The choice is also recorded in the store, outside the journal it was made in.
    EXPECT_EQ(store.cadence(), 6);
}

// ---- Writing.

TEST_F(LogbookJournalSectionTest, ThePickerOpensAFreshFormForEachEntry)
{
    open();
    section->togglePicker();
    EXPECT_TRUE(section->picking());
    EXPECT_EQ(section->categories().size(), 11);
    EXPECT_EQ(section->categories().front().category, u"observation"_s);
    section->compose(u"weather"_s);
    EXPECT_FALSE(section->picking());
    LogbookEntryFormModel *first = section->form();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->category(), u"weather"_s);
    EXPECT_FALSE(first->correction());
    // A QPointer becomes null when its object is destroyed, so it can tell that the replaced form
    // is gone without touching freed memory.
    const QPointer<LogbookEntryFormModel> kept(first);
    section->compose(u"engine"_s);
    ASSERT_TRUE(section->form());
    EXPECT_EQ(section->form()->category(), u"engine"_s);
    // The replaced form may be waiting on deleteLater(), which normally takes effect in the event
    // loop. This delivers the pending deletions at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kept); // the other form went
    section->form()->cancel();
    EXPECT_FALSE(section->form());
}

TEST_F(LogbookJournalSectionTest, AnEntryWrittenOfflineIsPendingThenReloadedOnceAtDelivery)
{
    open();
    section->compose(u"observation"_s);
    LogbookEntryFormModel *form = section->form();
    ASSERT_TRUE(form);
    form->prepare();
    form->setNote(u"quart de nuit"_s);
    // Set just before the submission, so only the sending of the entry is refused.
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    form->submit();
    // The form closes although the server refused the request: an entry kept in the outbox counts
    // as written.
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !section->form(); }));
    const int row = rowOfNote(u"quart de nuit"_s);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(role(row, LogbookEntryListModel::PendingRole).toBool());
    EXPECT_EQ(role(row, LogbookEntryListModel::MarksRole).value<QList<LogbookMarkRow>>().front().text,
              u"· En attente d’envoi"_s);

    int reloads = 0;
    QObject::connect(journal.get(), &LogbookJournalModel::journalChanged, [&] { ++reloads; });
    // Read before time moves, so that the wait below sees a delivery made by the advance and not
    // an earlier one.
    const int delivered = outbox.deliveredRevision();
    // Virtual time, so nothing really waits; it carries the outbox past its delay before the next
    // attempt, and this time no fault is left.
    s.time.advance(30s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outbox.deliveredRevision() > delivered; }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return reloads > 0 && !journal->loading(); }));
    // Without these extra turns the count could be read before a second, unwanted reload had had a
    // chance to show itself.
    for (int i = 0; i < 5; ++i)
        TestAsync::spin();
    EXPECT_EQ(reloads, 1);
    const int after = rowOfNote(u"quart de nuit"_s);
    ASSERT_GE(after, 0);
    EXPECT_FALSE(role(after, LogbookEntryListModel::PendingRole).toBool());
    // Three entries from the demo plus this one. A count of 5 would mean that the delivered entry
    // is listed twice, once from the server and once from the outbox.
    EXPECT_EQ(kinds().count(u"entry"_s), 4);
}

TEST_F(LogbookJournalSectionTest, AStaleCorrectionIsRefusedAndTheFormKeepsTheServersWords)
{
    open();
    // A copy taken at the revision on screen. The other device's update below starts from it too,
    // and that is what makes the later correction stale.
    const LogbookEntry shown = firstEntry();
    // Another device corrects it first.
    LogbookEntryDraft elsewhere = logbookNoteDraft(shown.occurredAt, u"ailleurs"_s);
    // The draft takes over the category and the action, so that only the note differs from the
    // entry shown.
    elsewhere.category = shown.category;
    elsewhere.action = shown.action;
    (void)TestAsync::await(LogbookAPI::updateEntry(s.client(), s.vessel(), shown, elsewhere));

    // The update above went straight through the API, so the journal has not heard of it and the
    // form starts from the old revision.
    list().correct(shown.id);
    LogbookEntryFormModel *form = section->form();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->correction());
    form->prepare();
    form->setNote(u"trop tard"_s);
    form->submit();
    // Waits for the form to be idle, not closed: a refused correction leaves it open with the
    // typed note.
    ASSERT_TRUE(TestAsync::spinUntil([form] { return !form->busy(); }));
    EXPECT_EQ(section->form(), form);
    EXPECT_EQ(form->validation(), u"Cette entrée a été modifiée entre-temps : rechargez le journal."_s);
    EXPECT_EQ(form->note(), u"trop tard"_s);
}

TEST_F(LogbookJournalSectionTest, ACorrectionShowsItsMarkAndItsVersions)
{
    open();
    const LogbookEntry shown = firstEntry();
    list().correct(shown.id);
    LogbookEntryFormModel *form = section->form();
    ASSERT_TRUE(form);
    form->prepare();
    form->setNote(u"Appareillage de Lorient, 2 ris."_s);
    form->submit();
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !section->form(); }));
    const int row = rowOfNote(u"Appareillage de Lorient, 2 ris."_s);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(role(row, LogbookEntryListModel::ShowVersionsRole).toBool());
    EXPECT_EQ(role(row, LogbookEntryListModel::MarksRole).value<QList<LogbookMarkRow>>().front().text,
              u"· Modifiée (rév. 2)"_s);
    list().loadHistory(shown.id);
    // Read before the event loop turns, so the flag must be set within loadHistory() itself. A
    // later test relies on this to show that no request starts.
    EXPECT_TRUE(role(row, LogbookEntryListModel::HistoryLoadingRole).toBool());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return role(row, LogbookEntryListModel::HistoryShownRole).toBool(); }));
    const auto history = role(row, LogbookEntryListModel::HistoryRole).value<QList<LogbookRevisionRow>>();
    // The history lists the replaced versions, not the current one: the entry is now at revision
    // 2, so only revision 1 appears, with its former note.
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history[0].heading.startsWith(u"Rév. 1 · remplacée le "_s));
    EXPECT_TRUE(history[0].line.endsWith(u" · Appareillage de Lorient."_s));
}

// ---- The entry list.

TEST_F(LogbookJournalSectionTest, OneEntryAtMostIsUnfolded)
{
    open();
    const QString a = journal->journal()->entries[0].id;
    const QString b = journal->journal()->entries[1].id;
    list().toggle(a);
    EXPECT_EQ(list().openId(), a);
    list().toggle(b);
    EXPECT_EQ(list().openId(), b);
    const int rowA = rowOfNote(journal->journal()->entries[0].note);
    // Unfolding the second entry folded the first. A folded row also gives an empty summary, since
    // the details belong to the open row.
    EXPECT_FALSE(role(rowA, LogbookEntryListModel::OpenRole).toBool());
    EXPECT_TRUE(role(rowA, LogbookEntryListModel::SummaryRole).toMap().isEmpty());
    // Toggling the entry that is already open folds it and leaves no open id.
    list().toggle(b);
    EXPECT_EQ(list().openId(), QString());
}

TEST_F(LogbookJournalSectionTest, ADeletionArchivesWithTheTrimmedReasonAndShowsTheArchive)
{
    open();
    const LogbookEntry shown = firstEntry();
    list().beginDelete(shown.id);
    EXPECT_TRUE(list().deleting());
    EXPECT_EQ(list().reason(), QString());
    // The reason is cut to 300 characters and the kept text is returned, so the caller can put it
    // back in its field: 301 in, 300 out.
    EXPECT_EQ(list().setReason(u"x"_s.repeated(301)), u"x"_s.repeated(300));
    // The blanks at both ends, line break and tab included, are dropped by the time the reason is
    // archived, while the markup inside is kept as typed. The heading checked at the end proves
    // both.
    list().setReason(u"  \n doublon <b>saisi</b> \t "_s);
    list().confirmDelete();
    // The busy state and its label must be set before confirmDelete() returns, ahead of any reply.
    EXPECT_TRUE(list().busy());
    EXPECT_EQ(list().confirmLabel(), u"Suppression…"_s);
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !list().busy(); }));
    EXPECT_FALSE(list().deleting());
    EXPECT_EQ(list().error(), std::nullopt);

    // Still found by its note, because the deleted entries are shown until their filter is
    // switched off.
    const int row = rowOfNote(shown.note);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(role(row, LogbookEntryListModel::DeletedRole).toBool());
    EXPECT_FALSE(role(row, LogbookEntryListModel::CanCorrectRole).toBool());
    EXPECT_FALSE(role(row, LogbookEntryListModel::CanDeleteRole).toBool());
    EXPECT_TRUE(role(row, LogbookEntryListModel::ShowArchiveRole).toBool());
    list().loadHistory(shown.id);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return role(row, LogbookEntryListModel::HistoryShownRole).toBool(); }));
    // The archive is on offer only until its history is shown.
    EXPECT_FALSE(role(row, LogbookEntryListModel::ShowArchiveRole).toBool());
    const auto history = role(row, LogbookEntryListModel::HistoryRole).value<QList<LogbookRevisionRow>>();
    ASSERT_EQ(history.size(), 1);
    const QString heading = history[0].heading;
    EXPECT_TRUE(heading.startsWith(u"Rév. 1 · supprimée le "_s)) << qPrintable(heading);
    EXPECT_TRUE(heading.endsWith(u" · motif : doublon <b>saisi</b>"_s)) << qPrintable(heading);
}

TEST_F(LogbookJournalSectionTest, AFailedDeletionKeepsTheSheetTheReasonAndTheError)
{
    open();
    const LogbookEntry shown = firstEntry();
    list().beginDelete(shown.id);
    list().setReason(u"erreur de saisie"_s);
    // Breaks only the DELETE of this entry; the journal already on screen is untouched.
    s.cut(s.entriesPath(s.vessel()) + u'/' + shown.id, u"DELETE"_s);
    list().confirmDelete();
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !list().busy(); }));
    // The sheet stays open with its reason, so the user can confirm again without typing it twice.
    EXPECT_TRUE(list().deleting());
    EXPECT_EQ(list().reason(), u"erreur de saisie"_s);
    EXPECT_EQ(list().error(), u"Aucune connexion réseau."_s);
    list().cancelDelete();
    EXPECT_FALSE(list().deleting());
    EXPECT_EQ(list().error(), u"Aucune connexion réseau."_s); // stays under the rows
    list().beginDelete(shown.id);
    // Each opening of the sheet starts with an empty reason, while the last error stays until a
    // new confirmation.
    EXPECT_EQ(list().reason(), QString());
    EXPECT_EQ(list().error(), u"Aucune connexion réseau."_s); // until the next confirmation
}

TEST_F(LogbookJournalSectionTest, AHistoryThatFailsCanBeFetchedAgainThenNeverTwice)
{
    open();
    const LogbookEntry shown = firstEntry();
    const QString revisions = s.entriesPath(s.vessel()) + u'/' + shown.id + u"/revisions"_s;
    // Stands for one failure: the second loadHistory() below succeeds without anything being
    // reset.
    s.fault(revisions, u"GET"_s, 500);
    list().loadHistory(shown.id);
    const int row = rowOfNote(shown.note);
    // Waits for the end of the loading, since a failed fetch never turns HistoryShownRole on.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !role(row, LogbookEntryListModel::HistoryLoadingRole).toBool(); }));
    EXPECT_EQ(list().error(), u"Historique indisponible pour le moment."_s);
    EXPECT_FALSE(role(row, LogbookEntryListModel::HistoryShownRole).toBool());

    list().loadHistory(shown.id);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return role(row, LogbookEntryListModel::HistoryShownRole).toBool(); }));
    // This entry was never corrected, so its history is empty. It still counts as shown, which
    // keeps "nothing to list" apart from "not fetched yet".
    EXPECT_TRUE(role(row, LogbookEntryListModel::HistoryRole).toList().isEmpty());
    // Fetched: a later failure is never met, for no second request is made.
    s.fault(revisions, u"GET"_s, 500);
    list().loadHistory(shown.id);
    // A fetch turns this flag on within the call, so finding it off straight afterwards means that
    // none was started.
    EXPECT_FALSE(role(row, LogbookEntryListModel::HistoryLoadingRole).toBool());
}

TEST_F(LogbookJournalSectionTest, WithoutAVesselTheArchiveIsEmptyWithoutARequest)
{
    open();
    const LogbookEntry shown = firstEntry();
    TestAsync::await(journal->remove(shown, QString()));
    // Detaches the journal from its vessel; the entries already loaded, the deleted one included,
    // stay listed.
    TestAsync::await(journal->attach(QString(), u"auto"_s, 1));
    const int row = rowOfNote(shown.note);
    ASSERT_TRUE(role(row, LogbookEntryListModel::ShowArchiveRole).toBool());
    // A trap: if a request were made after all, it would fail and leave an error, and the last
    // check would catch it.
    s.fault(s.entriesPath(s.vessel()) + u'/' + shown.id + u"/revisions"_s, u"GET"_s, 500);
    list().loadHistory(shown.id);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return role(row, LogbookEntryListModel::HistoryShownRole).toBool(); }));
    EXPECT_TRUE(role(row, LogbookEntryListModel::HistoryRole).toList().isEmpty());
    EXPECT_FALSE(role(row, LogbookEntryListModel::ShowArchiveRole).toBool());
    EXPECT_EQ(list().error(), std::nullopt);
}

struct LateWorkCase
{
    const char *name;
    // True holds a deletion in flight, false a history fetch.
    bool deletion;
};

class LogbookJournalSectionLateTest : public LogbookJournalSectionTest, public ::testing::WithParamInterface<LateWorkCase>
{
};

// Destroys the section, and the list with it, while a request started from the list is still held,
// then lets the reply come in. The journal survives, so what it was asked to do must still be
// carried out.
TEST_P(LogbookJournalSectionLateTest, WorkEndingAfterTheSectionWentTouchesNothing)
{
    open();
    const LogbookEntry shown = firstEntry();
    s.holdRequests();
    if (GetParam().deletion) {
        s.fault(s.entriesPath(s.vessel()) + u'/' + shown.id, u"DELETE"_s, 0, 1, 5000);
        list().beginDelete(shown.id);
        list().confirmDelete();
    } else {
        s.fault(s.entriesPath(s.vessel()) + u'/' + shown.id + u"/revisions"_s, u"GET"_s, 0, 1, 5000);
        list().loadHistory(shown.id);
    }
    // The request must have left before the section goes, or there would be no late reply to test.
    s.awaitHeld(1);
    section.reset();
    s.release(5000);
    // A deletion is seen in the journal, which outlives the list. A history fetch leaves no trace
    // there, so its case counts as landed at once and relies on the turns of the loop below.
    const auto landed = [this] {
        return GetParam().deletion ? journal->journal()->entries.front().deletedAt.has_value() : true;
    };
    ASSERT_TRUE(TestAsync::spinUntil(landed));
    for (int i = 0; i < 10; ++i)
        TestAsync::spin();
    // Still three after the deletion, since a deleted entry is marked with its date and not
    // removed.
    EXPECT_EQ(journal->journal()->entries.size(), 3U);
}

INSTANTIATE_TEST_SUITE_P(Work, LogbookJournalSectionLateTest,
                         ::testing::Values(LateWorkCase{"history", false}, LateWorkCase{"deletion", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LogbookJournalSectionTest, DeliveriesInABurstEachReloadAndTheNewestWins)
{
    open();
    int loads = 0;
    // Counts the journals taken in, not the requests made: twenty signals must end in one change.
    QObject::connect(journal.get(), &LogbookJournalModel::journalChanged, [&] { ++loads; });
    // Twenty deliveries within a second: each asks again, and only the newest reply is taken.
    for (int i = 0; i < 20; ++i)
        Q_EMIT outbox.deliveredRevisionChanged();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return loads > 0 && !journal->loading(); }));
    for (int i = 0; i < 10; ++i)
        TestAsync::spin();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(kinds().count(u"entry"_s), 3);
}

// ---- The view.

class LogbookJournalSectionViewTest : public LogbookJournalSectionTest,
                                      public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    // Closes the scene here because the QML items are bound to the section, which is destroyed
    // only afterwards, with the fixture's members.
    void TearDown() override
    {
        scene.close();
        scene.tearDown();
    }

    /** A journal with a moment, a corrected entry, a deleted one with its reason, a pending one, markup in a note. */
    void openVaried()
    {
        // Created before open(), so the first load brings it. Its markup lets the view tests check
        // that such text is shown as typed.
        postId = TestAsync::await(s.client().createTrackPost(s.vessel(), u"<b>Dauphins</b>"_s, u"Un banc à l’étrave."_s,
                                                          std::nullopt, 47.6, -3.5,
                                                          QDateTime::currentMSecsSinceEpoch() - 2 * kSectionHourMs, false))
                     .id;
        open();
        const LogbookEntry first = journal->journal()->entries[0];
        LogbookEntryDraft draft = logbookNoteDraft(first.occurredAt, u"<i>Appareillage</i> de Lorient, 2 ris."_s);
        draft.category = first.category;
        draft.action = first.action;
        // save() gives something true only on an error. The entry that ends up pending below is
        // expected to give false as well: waiting in the outbox is not a failure.
        EXPECT_FALSE(TestAsync::await(journal->save(draft, first, {})));
        // Kept as a copy before the removal, because the tests later find the row by this id.
        deletedId = journal->journal()->entries[1].id;
        TestAsync::await(journal->remove(journal->journal()->entries[1], u"doublon"_s));
        // Set after the correction and the deletion, so that only the new entry below is refused
        // and left pending.
        s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
        EXPECT_FALSE(TestAsync::await(journal->save(logbookNoteDraft(journal->context({}).timestamp, u"quart de nuit"_s),
                                                    std::nullopt, {})));
    }

    // Call open() first: the view receives the current section as a bare pointer and does not own
    // it.
    QQuickItem *show(QSize size = {900, 1100})
    {
        scene.setUp(GetParam().preference);
        return scene.open(QUrl(u"qrc:/PelorinLink/Logbook/qml/LogbookJournalSectionView.qml"_s), size,
                          {{u"section"_s, QVariant::fromValue(section.get())}});
    }

    // Row names are the kind and the id, as in "logbookRow_entry-" or "logbookRow_post-" followed
    // by the id. Gives null when the row is not displayed, which is how the tests check that one
    // is gone.
    [[nodiscard]] QQuickItem *rowItem(const QString &rowId) const { return scene.item(u"logbookRow_"_s + rowId); }

    TestQuick::ThemedScene scene;
    QString deletedId;
    QString postId;
};

TEST_P(LogbookJournalSectionViewTest, ShowsTheRowsTheirMarksAndTheArchive)
{
    openVaried();
    QQuickItem *root = show();
    ASSERT_TRUE(root);
    EXPECT_TRUE(scene.item(u"logbookDayCards"_s));
    EXPECT_FALSE(scene.item(u"logbookJournalOffline"_s));
    EXPECT_FALSE(scene.item(u"logbookJournalError"_s));
    EXPECT_TRUE(scene.item(u"logbookJournalExport"_s)->isEnabled());
    EXPECT_EQ(scene.text(u"logbookFilterPosts"_s), LogbookJournalTexts::postsChipTitle(journal->posts().size()));

    // Crew and server texts are plain text, markup included.
    QQuickItem *heading = scene.item(u"logbookPostHeading"_s, rowItem(u"post-"_s + postId));
    ASSERT_TRUE(heading);
    EXPECT_TRUE(heading->property("text").toString().startsWith(u"<b>Dauphins</b>"_s));
    EXPECT_EQ(heading->property("textFormat").toInt(), 0); // Text.PlainText

    // Ctrl+E opens the picker, and closes it again.
    QTest::keyClick(scene.window(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(section->picking());
    EXPECT_TRUE(scene.item(u"logbookCategory_mooring"_s));
    QTest::keyClick(scene.window(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(section->picking());

    // The deleted entry: dimmed, struck through, marked, its archive one click away.
    QQuickItem *deleted = rowItem(u"entry-"_s + deletedId);
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(scene.item(u"logbookEntryStrike"_s, deleted));
    // The archive button belongs to the unfolded entry, so the header is clicked first.
    scene.click(scene.item(u"logbookEntryHeader"_s, deleted));
    EXPECT_EQ(list().openId(), deletedId);
    EXPECT_FALSE(scene.item(u"logbookEntryCorrect"_s, deleted));
    EXPECT_FALSE(scene.item(u"logbookEntryDelete"_s, deleted));
    scene.click(scene.item(u"logbookEntryArchive"_s, deleted));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return scene.item(u"logbookHistoryHeading"_s, rowItem(u"entry-"_s + deletedId)); }));
    // Looked up again, since the list may have rebuilt the row's item when the history came in.
    deleted = rowItem(u"entry-"_s + deletedId);
    EXPECT_TRUE(scene.text(u"logbookHistoryHeading"_s, deleted).endsWith(u" · motif : doublon"_s));
    EXPECT_FALSE(scene.item(u"logbookEntryArchive"_s, deleted));
    scene.screenshot(u"logbook"_s, u"journal-section"_s);

    // "Entrées supprimées" off: the deleted entry leaves the list.
    scene.click(scene.item(u"logbookFilterDeleted"_s));
    EXPECT_FALSE(section->showDeleted());
    EXPECT_FALSE(rowItem(u"entry-"_s + deletedId));
}

TEST_P(LogbookJournalSectionViewTest, DeletesWithAReasonThroughItsSheet)
{
    open();
    QQuickItem *root = show();
    ASSERT_TRUE(root);
    const LogbookEntry first = firstEntry();
    QQuickItem *card = rowItem(u"entry-"_s + first.id);
    ASSERT_TRUE(card);
    scene.click(scene.item(u"logbookEntryHeader"_s, card));
    scene.click(scene.item(u"logbookEntryDelete"_s, rowItem(u"entry-"_s + first.id)));
    ASSERT_TRUE(list().deleting());
    QQuickItem *reason = scene.item(u"logbookDeleteReason"_s);
    ASSERT_TRUE(reason);
    // The keys go to the window and reach whichever item has the focus, so the field must have it
    // first.
    reason->forceActiveFocus();
    // Typed key by key, so the test covers the path from the field to the model's reason.
    // toLatin1() is enough as the word is plain ASCII.
    for (const QChar c : u"doublon"_s)
        QTest::keyClick(scene.window(), c.toLatin1());
    EXPECT_EQ(list().reason(), u"doublon"_s);
    scene.screenshot(u"logbook"_s, u"journal-delete-sheet"_s);
    scene.click(scene.item(u"logbookDeleteConfirm"_s));
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !list().deleting(); }));
    // The sheet closing is not enough: the journal's entry must carry its deletion date.
    EXPECT_TRUE(journal->journal()->entries.front().deletedAt);
}

TEST_P(LogbookJournalSectionViewTest, ANarrowSectionStacksItsHeaderAndShortensThePositions)
{
    open();
    QQuickItem *root = show({420, 1100});
    ASSERT_TRUE(root);
    QQuickItem *figures = scene.item(u"logbookPeriodicFigures"_s);
    ASSERT_TRUE(figures);
    // At 420 wide the figures begin with the loch; at 1000 other figures come before it, ending in
    // knots. The two checks together prove that the text follows the width.
    EXPECT_TRUE(figures->property("text").toString().startsWith(u"loch "_s));
    scene.resize({1000, 1100});
    figures = scene.item(u"logbookPeriodicFigures"_s);
    ASSERT_TRUE(figures);
    EXPECT_TRUE(figures->property("text").toString().contains(u" kn · loch "_s));
}

TEST_P(LogbookJournalSectionViewTest, EveryTextOfADayCardStaysWithinTheCard)
{
    open();
    ASSERT_TRUE(show({1200, 1100}));
    // The grid's widths: five cards a row on a wide page (the narrowest cards), two, and one.
    for (const QSize size : {QSize(1200, 1100), QSize(520, 1100), QSize(300, 1100)}) {
        scene.resize(size);
        scene.settle();
        QQuickItem *cards = scene.item(u"logbookDayCards"_s);
        ASSERT_TRUE(cards) << size.width();
        // Counts the texts met, so that a page without cards, or with empty ones, cannot pass for
        // lack of anything to measure.
        int texts = 0;
        for (QQuickItem *card : cards->childItems()) {
            // The container can have other children, such as the repeater that makes the cards;
            // only the named cards are measured.
            if (!card->objectName().startsWith(u"logbookDayCard_"_s))
                continue;
            // Frame and texts are both mapped to scene coordinates, which makes them comparable
            // however deep a text is nested.
            const QRectF frame = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            // A std::function, because the lambda has to call itself on the children.
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
                    ++texts;
                    // A text can be drawn wider than its item. With an item 80 wide and content of
                    // 95, the box measured is 95, so the overflow is caught.
                    const qreal drawn = std::max(item->width(), item->property("contentWidth").toReal());
                    const QRectF box = item->mapRectToScene(QRectF(0, 0, drawn, item->property("contentHeight").toReal()));
                    // Half a pixel of tolerance on each side absorbs the rounding of the layout.
                    EXPECT_TRUE(frame.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
                        << size.width() << ": " << qPrintable(item->property("text").toString());
                }
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(card);
        }
        EXPECT_GE(texts, 3) << size.width();
        if (size.width() == 1200)
            scene.screenshot(u"logbook"_s, u"journal-day-card"_s);
    }
}

TEST_P(LogbookJournalSectionViewTest, AFailedFirstLoadShowsTheErrorAndRetries)
{
    // Cut before the first open(), so there is neither a reply nor a copy on the device.
    s.cutJournalAndPosts(s.vessel());
    open();
    QQuickItem *root = show({700, 800});
    ASSERT_TRUE(root);
    EXPECT_TRUE(scene.item(u"logbookJournalError"_s));
    EXPECT_FALSE(scene.item(u"logbookJournalExport"_s)->isEnabled());
    EXPECT_TRUE(scene.item(u"logbookEntryListEmpty"_s));
    scene.screenshot(u"logbook"_s, u"journal-failed"_s);
    scene.click(scene.item(u"logbookJournalRetry"_s));
    ASSERT_TRUE(TestAsync::spinUntil([this] { return section->canExport(); }));
    EXPECT_FALSE(scene.item(u"logbookJournalError"_s));
    EXPECT_TRUE(scene.item(u"logbookEntryRows"_s));
}

TEST_P(LogbookJournalSectionViewTest, TheContextMenuOffersOnlyWhatTheEntryAllows)
{
    open();
    const LogbookEntry archived = firstEntry();
    TestAsync::await(journal->remove(archived, QString()));
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    EXPECT_FALSE(TestAsync::await(journal->save(logbookNoteDraft(journal->context({}).timestamp, u"brouillon"_s),
                                                std::nullopt, {})));
    // The entry just written has the latest timestamp and is expected last; the assertion below
    // makes sure that the right one was taken.
    const LogbookEntry pending = journal->entries().back();
    ASSERT_TRUE(pending.pending);
    ASSERT_TRUE(show());

    // A deleted entry has no menu.
    scene.click(scene.item(u"logbookEntryHeader"_s, rowItem(u"entry-"_s + archived.id)), Qt::RightButton);
    EXPECT_FALSE(scene.item(u"logbookMenuDelete"_s));

    // A pending one can be deleted, not corrected.
    scene.click(scene.item(u"logbookEntryHeader"_s, rowItem(u"entry-"_s + pending.id)), Qt::RightButton);
    EXPECT_FALSE(scene.item(u"logbookMenuCorrect"_s));
    QQuickItem *remove = scene.item(u"logbookMenuDelete"_s);
    ASSERT_TRUE(remove);
    QQuickItem *removeText = TestQuick::findItem(remove, u"menuItemText"_s);
    ASSERT_TRUE(removeText);
    // The expected colour comes from the palette of the theme under test, so each theme is checked
    // against its own value.
    EXPECT_EQ(removeText->property("color").value<QColor>(), PLPalette::resolve(GetParam().theme).danger)
        << "the deletion reads as destructive";
    // The menu must lead to the same confirmation sheet as the button, and for the entry that was
    // right-clicked.
    scene.click(remove);
    ASSERT_TRUE(list().deletingEntry());
    EXPECT_EQ(list().deletingEntry()->id, pending.id);
}

// Runs every view test once in each theme.
INSTANTIATE_TEST_SUITE_P(Themes, LogbookJournalSectionViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
