// The export sheet over a journal of the devserver: voyage texts cut to their limits in
// user-perceived characters, the crew up to 24 members, the identity shown and edited, the
// export's busy state, status, error and result with its file and fingerprint; then the view,
// offscreen in the three themes, the voyage typed and the PDF made there by the keyboard alone.

#include "Logbook/LogbookExportSheetModel.h"
#include "Logbook/LogbookJournalModel.h"

#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookRules.h"
#include "Logbook/LogbookStore.h"
#include "LogbookServer.h"
#include "Shared/PreferencesStore.h"

#include "Support/ScriptedHttpServer.h"
#include "Support/QuickItems.h"
#include "Support/ThemedScene.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QAccessible>
#include <QtGui/QImage>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kSheetHourMs = 3'600'000;

LogbookOuting sheetNavigation()
{
    // Uses the machine's clock, which is why SetUp brings the virtual clock to the same moment.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    LogbookOuting outing;
    outing.navigationId = u"nav-fiche"_s;
    outing.name = u"Tour de Groix"_s;
    outing.startTs = now - 6 * kSheetHourMs;
    outing.endTs = now;
    // The day comes from the start, so an outing that runs past midnight belongs to the day it
    // left.
    outing.day = LogbookDates::dayKey(outing.startTs);
    return outing;
}

class LogbookExportSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier run left, so that file checks, above all the one that expects no
        // export folder, speak of this test alone.
        QDir(folder).removeRecursively();
        outbox.setUser(s.userId());
        // Moves virtual time forward by its distance from the real clock. Without this the
        // six-hour outing, dated by the machine, would lie outside the server's present.
        s.time.advance(std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch() - Clock::shared().epochMs()));
        // One plain 256-pixel square is encoded once and served for every tile request, so the map
        // needs no outside server.
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(QColor(0xdd, 0xe1, 0xe4));
        QBuffer buffer(&tileJpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        tiles.setResponder([this](const RecordedRequest &) {
            ScriptedReply reply;
            reply.headers = {{"Content-Type", "image/jpeg"}};
            reply.body = tileJpeg;
            return reply;
        });
    }

    /** The sheet of the outing's journal, loaded unless `attached` is false. */
    void open(bool attached = true)
    {
        // The journal comes first: the sheet is built on a reference to it.
        journal = std::make_unique<LogbookJournalModel>(
            sheetNavigation(),
            LogbookJournalModel::Services{s.client(), outbox, store, Clock::shared(), folder + u"/logbook"_s});
        LogbookJournalModel::ExportServices exporting;
        exporting.map = LogbookMapImage::Services{&s.client(), folder + u"/logbook-tiles"_s, {tiles.baseUrl(), u"Démo"_s}};
        exporting.folder = folder + u"/cache/logbook-pdf"_s;
        journal->setExportServices(exporting);
        std::vector<LogbookTracePoint> trace;
        // Left unattached, the journal has no loaded data. That is enough for tests of typed text
        // and crew, and it is what makes an export fail.
        if (attached) {
            TestAsync::await(journal->attach(s.vessel(), u"auto"_s, 1));
            // Runs only after attach() has been awaited, since the periodic positions come with
            // the loaded journal. They become the line drawn on the export's map.
            for (const LogbookPeriodicPosition &p : journal->journal()->periodic)
                trace.push_back({p.lat, p.lng});
        }
        LogbookExportSheetModel::Services services;
        // Answers at once, inside the call, with whatever `chosen` holds, so a test sets `chosen`
        // before it saves a copy and can read `proposed` right after.
        services.saveFile = [this](const QString &, const QString &name, const QStringList &, FileDialogs::Done done) {
            proposed = name;
            done(chosen);
        };
        services.open = [this](const QUrl &url) {
            opened << url;
            return true;
        };
        services.copyText = [this](const QString &text) { copied << text; };
        sheet = std::make_unique<LogbookExportSheetModel>(*journal, trace, services);
    }

    /** Runs the export to its end. */
    void generate()
    {
        sheet->generate();
        // A failed assertion here leaves only this helper, so the calling test goes on to its own
        // checks.
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !sheet->busy(); }));
    }

    // Declared first because the outbox, preferences and store below are built from its client and
    // must be destroyed before it.
    LogbookServer s;
    const QString folder = logbookTestFolder();
    LogbookOutbox outbox{LogbookOutbox::Services{s.client(), Clock::shared(), s.network, folder + u"/outbox"_s}};
    // Has to precede the store, which is constructed with it.
    PreferencesStore preferences{s.client(), Clock::shared(), folder + u"/preferences"_s};
    LogbookStore store{LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s}};
    ScriptedHttpServer tiles{Clock::shared()};
    QByteArray tileJpeg;
    std::unique_ptr<LogbookJournalModel> journal;
    // Follows the journal so that it is destroyed before the journal it refers to.
    std::unique_ptr<LogbookExportSheetModel> sheet;
    std::optional<QString> chosen;
    QString proposed;
    QList<QUrl> opened;
    QStringList copied;
};

// ---- The voyage texts.

struct SheetLimitCase
{
    const char *name;
    QString field; ///< a voyage field, or "crewName" / "crewRole"
    QString typed;
    QString kept;
};

// Adds the parameter to the shared fixture by a second base, which leaves that fixture usable for
// plain tests.
class LogbookExportSheetLimitTest : public LogbookExportSheetTest, public ::testing::WithParamInterface<SheetLimitCase>
{
};

TEST_P(LogbookExportSheetLimitTest, KeepsTheFirstCharactersUpToTheLimit)
{
    const SheetLimitCase &c = GetParam();
    // Nothing here depends on loaded data, so the journal stays unattached.
    open(false);
    QString kept;
    if (c.field == u"crewName" || c.field == u"crewRole") {
        // The setters take an index, so a member has to exist before member 0 can be named.
        sheet->addCrewMember();
        kept = c.field == u"crewName" ? sheet->setCrewName(0, c.typed) : sheet->setCrewRole(0, c.typed);
        const LogbookCrewMember &member = sheet->sheet().crew.at(0);
        EXPECT_EQ(c.field == u"crewName" ? member.name : member.role, c.kept);
    } else {
        kept = sheet->setVoyageText(c.field, c.typed);
        // The case's field name is also the property's name, so one test body covers all the
        // voyage fields.
        EXPECT_EQ(sheet->property(c.field.toLatin1().constData()).toString(), c.kept);
    }
    // The setter returns the text it kept, which must match what the model stores, so that a text
    // box can be corrected to it.
    EXPECT_EQ(kept, c.kept);
}

const QString kSheetAccented = u"e\u0301"_s; // one letter, two code units
const QString kSheetFamily = u"👩‍👩‍👧"_s; // one emoji, eight code units

// The repeated accent and emoji show that the limit counts whole characters: 80 accented letters
// are 160 code units and 80 families are 640, and none is cut in two. The notes are 1400
// characters cut to 1000, ending after the "Brume." of the 143rd repeat. A role stops at 60, where
// a name stops at 80.
INSTANTIATE_TEST_SUITE_P(
    Fields, LogbookExportSheetLimitTest,
    ::testing::Values(
        SheetLimitCase{"shortPort", u"departurePort"_s, u"Lorient"_s, u"Lorient"_s},
        SheetLimitCase{"accentedPort", u"departurePort"_s, kSheetAccented.repeated(85), kSheetAccented.repeated(80)},
        SheetLimitCase{"destinationAtItsLimit", u"destination"_s, u"x"_s.repeated(80), u"x"_s.repeated(80)},
        SheetLimitCase{"skipper", u"skipper"_s, u"y"_s.repeated(81), u"y"_s.repeated(80)},
        SheetLimitCase{"notes", u"notes"_s, u"Brume. "_s.repeated(200), u"Brume. "_s.repeated(200).left(1000)},
        SheetLimitCase{"crewName", u"crewName"_s, kSheetFamily.repeated(90), kSheetFamily.repeated(80)},
        SheetLimitCase{"crewRole", u"crewRole"_s, kSheetFamily.repeated(61), kSheetFamily.repeated(60)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LogbookExportSheetTest, TheCrewGrowsToTwentyFourWithNumberedLabels)
{
    open(false);
    // Six calls more than the limit; the surplus ones must do nothing.
    for (int i = 0; i < 30; ++i)
        sheet->addCrewMember();
    EXPECT_EQ(sheet->sheet().crew.size(), 24u);
    EXPECT_FALSE(sheet->canAddCrew());
    sheet->setCrewName(0, u"Anne"_s);
    sheet->setCrewName(2, u"Loïc"_s);
    // Removing the unnamed member between the two moves Loïc from index 2 to index 1. Labels count
    // from 1 and follow the new place, hence "Équipier 2".
    sheet->removeCrewMember(1);
    EXPECT_TRUE(sheet->canAddCrew());
    const QList<LogbookCrewRow> rows = sheet->crewRows();
    ASSERT_EQ(rows.size(), 23);
    EXPECT_EQ(rows[1].name, u"Loïc"_s);
    EXPECT_EQ(rows[1].nameLabel, u"Équipier 2"_s);
    EXPECT_EQ(rows[1].roleLabel, u"Rôle de l’équipier 2"_s);
    EXPECT_EQ(rows[1].removeLabel, u"Retirer l’équipier 2"_s);
}

// ---- The identity.

TEST_F(LogbookExportSheetTest, TheIdentityIsShownThenEditedAndSaved)
{
    open();
    const QList<LogbookProfileRow> shown = sheet->profileRows();
    ASSERT_EQ(shown.size(), 8);
    QStringList labels;
    for (const LogbookProfileRow &row : shown)
        labels << row.label;
    // The order matters as well as the words: the edits below address rows by index, 1 being the
    // MMSI, 4 the home port and 5 the flag.
    EXPECT_EQ(labels, (QStringList{u"Nom"_s, u"MMSI"_s, u"Immatriculation"_s, u"Indicatif radio"_s, u"Port d’attache"_s,
                                   u"Pavillon"_s, u"Type"_s, u"Longueur (m)"_s}));
    EXPECT_EQ(sheet->title(), u"Livre de bord · Tour de Groix"_s);

    sheet->editProfile();
    EXPECT_TRUE(sheet->editingProfile());
    sheet->setProfileText(1, {});
    sheet->setProfileText(5, {});
    // Cleared text is stored as no MMSI at all, not as an empty string.
    EXPECT_EQ(sheet->profile().mmsi, std::nullopt);
    // The two empty rows read differently: a missing MMSI is spelled out, a missing flag is a
    // dash.
    EXPECT_EQ(sheet->profileRows()[1].value, u"non renseigné"_s);
    EXPECT_EQ(sheet->profileRows()[5].value, u"—"_s);
    sheet->setProfileText(4, u"Port-Tudy"_s);

    // Refused: the reason shows, the edits and the edit mode stay.
    s.fault(u"/api/v1/vessels/"_s + s.vessel() + u"/logbook/profile"_s, u"PUT"_s, 500);
    sheet->saveProfile();
    // The busy state is set before saveProfile() returns, so the spin below can't end before the
    // request has begun.
    EXPECT_TRUE(sheet->busy());
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !sheet->busy(); }));
    EXPECT_FALSE(sheet->errorText().isEmpty());
    EXPECT_TRUE(sheet->editingProfile());
    EXPECT_EQ(sheet->profile().homePort, u"Port-Tudy"_s);

    sheet->saveProfile();
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !sheet->busy(); }));
    EXPECT_EQ(sheet->errorText(), QString());
    EXPECT_FALSE(sheet->editingProfile());
    // The accepted profile has reached the journal too, not only the sheet's own edited copy.
    EXPECT_EQ(journal->journal()->profile.homePort, u"Port-Tudy"_s);
}

// ---- The export.

TEST_F(LogbookExportSheetTest, AnExportGivesItsFileAndFingerprintToOpenCopyOrSave)
{
    open();
    sheet->setVoyageText(u"destination"_s, u"Port-Tudy"_s);
    QStringList statuses;
    // Collects each change of status as it happens, because the layout step has already been
    // replaced by the final status when the spin ends. Repeats in a row are dropped, as the signal
    // also fires for other changes.
    QObject::connect(sheet.get(), &LogbookExportSheetModel::stateChanged, [&] {
        if (statuses.isEmpty() || statuses.constLast() != sheet->status())
            statuses << sheet->status();
    });
    sheet->generate();
    EXPECT_EQ(sheet->generateLabel(), u"Préparation…"_s);
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !sheet->busy(); }));
    EXPECT_TRUE(statuses.contains(u"Mise en page du PDF…"_s));
    EXPECT_EQ(sheet->status(), u"PDF prêt."_s);
    EXPECT_EQ(sheet->generateLabel(), u"Générer le PDF"_s);
    ASSERT_TRUE(sheet->hasResult());
    EXPECT_EQ(sheet->errorText(), QString());
    // Exactly 64 lower-case hexadecimal digits, anchored at both ends.
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(sheet->fingerprint()).hasMatch());
    EXPECT_TRUE(QFileInfo::exists(sheet->resultPath()));

    sheet->openPDF();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(sheet->resultPath())});
    sheet->copyFingerprint();
    EXPECT_EQ(copied, QStringList{sheet->fingerprint()});
    chosen = folder + u"/Documents/livre.pdf"_s;
    // The target folder is created first, since the copy goes to a path in it.
    ASSERT_TRUE(QDir().mkpath(folder + u"/Documents"_s));
    sheet->saveCopy();
    EXPECT_EQ(proposed, sheet->resultFileName());
    // The dialog answers at once but the copy may land later, so the test waits for the file
    // before opening it.
    ASSERT_TRUE(TestAsync::spinUntil([this] { return QFileInfo::exists(*chosen); }));
    QFile original(sheet->resultPath());
    QFile copy(*chosen);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());

    // A new export clears the last result until its own is ready.
    sheet->generate();
    EXPECT_FALSE(sheet->hasResult());
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !sheet->busy(); }));
    EXPECT_TRUE(sheet->hasResult());
}

TEST_F(LogbookExportSheetTest, AFailedExportSaysSoInItsOwnWords)
{
    // With no journal loaded there is nothing to lay out, which forces the failure without
    // touching a server.
    open(false);
    generate();
    EXPECT_EQ(sheet->errorText(), u"Génération du PDF impossible."_s);
    // The progress text has to go with the failure, or the sheet would show both an error and a
    // step under way.
    EXPECT_EQ(sheet->status(), QString());
    EXPECT_FALSE(sheet->hasResult());
}

TEST_F(LogbookExportSheetTest, ClosingTheSheetStopsTheExportAndWritesNothing)
{
    open();
    // Replaces the tile responder before the export starts, so the export is caught waiting for
    // its map.
    tiles.setResponder([](const RecordedRequest &) { return ScriptedReply::stall(); });
    sheet->generate();
    // Waits for the first tile request, which proves the export is truly under way when the sheet
    // closes.
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !tiles.requests().isEmpty(); }));
    sheet->close();
    EXPECT_FALSE(sheet->busy());
    sheet.reset(); // the sheet goes while its export still unwinds
    // Gives the cancelled export several turns of the event loop to finish unwinding. A late
    // write, or a late use of the deleted sheet, would show up here.
    for (int i = 0; i < 5; ++i)
        TestAsync::spin();
    // Even the folder must be missing, so the export may not create it ahead of the finished
    // document.
    EXPECT_FALSE(QFileInfo::exists(folder + u"/cache/logbook-pdf"_s));
}

// ---- The view.

class LogbookExportSheetViewTest : public LogbookExportSheetTest, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void TearDown() override { scene.tearDown(); }
    // Belongs to the derived class and is therefore destroyed before the sheet and journal its
    // items use. Each test sets it up itself, after open().
    TestQuick::ThemedScene scene;
};

TEST_P(LogbookExportSheetViewTest, ShowsTheIdentityTheCrewAndTheResult)
{
    open();
    scene.setUp(GetParam().preference);
    // Filled in before the view loads, so the crew row is already there when the accessible names
    // are read.
    sheet->setVoyageText(u"departurePort"_s, u"Lorient"_s);
    sheet->addCrewMember();
    sheet->setCrewName(0, u"Maëlle"_s);
    sheet->setCrewRole(0, u"Équipière"_s);
    QQuickItem *root = scene.open(QUrl(u"qrc:/PelorinLink/Logbook/qml/LogbookExportSheet.qml"_s), QSize(600, 1300),
                                  {{u"model"_s, QVariant::fromValue(sheet.get())}});
    ASSERT_TRUE(root);
    EXPECT_EQ(scene.text(u"logbookExportTitle"_s), u"Livre de bord · Tour de Groix"_s);
    EXPECT_EQ(scene.text(u"logbookExportGenerate"_s), u"Générer le PDF"_s);
    EXPECT_TRUE(TestQuick::findItem(root, u"logbookExportProfileRows"_s, true));
    EXPECT_FALSE(scene.item(u"logbookExportResult"_s));

    // Every crew field says whose it is.
    QStringList names;
    // A std::function because the lambda calls itself. Hidden items are skipped with all their
    // children, so only names of what is on screen are gathered.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item))
            names << accessible->text(QAccessible::Name);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(root);
    EXPECT_TRUE(names.contains(u"Équipier 1"_s));
    EXPECT_TRUE(names.contains(u"Rôle de l’équipier 1"_s));
    EXPECT_TRUE(names.contains(u"Retirer l’équipier 1"_s));

    scene.click(scene.item(u"logbookExportGenerate"_s));
    EXPECT_EQ(scene.text(u"logbookExportGenerate"_s), u"Préparation…"_s);
    // Closing is blocked while the PDF is being made, as is visible only before the spin below.
    EXPECT_FALSE(scene.item(u"logbookExportClose"_s)->isEnabled());
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !sheet->busy(); }));
    ASSERT_TRUE(scene.item(u"logbookExportResult"_s));
    EXPECT_EQ(scene.text(u"logbookExportStatus"_s), u"PDF prêt."_s);
    // Looks for the fingerprint inside the text, which may carry a label around it.
    EXPECT_TRUE(scene.text(u"logbookExportFingerprint"_s).contains(sheet->fingerprint()));
    scene.click(scene.item(u"logbookExportCopyFingerprint"_s));
    EXPECT_EQ(copied, QStringList{sheet->fingerprint()});
    scene.screenshot(u"logbook"_s, u"export-sheet"_s);

    // Twenty-four members: no more to add.
    while (sheet->canAddCrew())
        sheet->addCrewMember();
    EXPECT_FALSE(scene.item(u"logbookExportAddCrew"_s));
    scene.close();
}

TEST_P(LogbookExportSheetViewTest, TheVoyageIsTypedAndThePDFMadeWithTheKeyboardAlone)
{
    open();
    scene.setUp(GetParam().preference);
    ASSERT_TRUE(scene.open(QUrl(u"qrc:/PelorinLink/Logbook/qml/LogbookExportSheet.qml"_s), QSize(600, 1300),
                           {{u"model"_s, QVariant::fromValue(sheet.get())}}));
    TestQuick::KeyWalk keys(scene.window());
    // The one use of the mouse, to give the walk a known starting box; from here on only keys are
    // sent.
    scene.click(scene.item(u"logbookExportDeparture"_s));
    ASSERT_EQ(keys.focusedBox(), u"logbookExportDeparture"_s);
    // Selects what the box already holds, so that typing replaces it and does not add to it.
    keys.key(Qt::Key_A, Qt::ControlModifier);
    keys.type(u"Lorient"_s);
    keys.key(Qt::Key_Tab);
    EXPECT_EQ(keys.focusedBox(), u"logbookExportDestination"_s);
    keys.key(Qt::Key_A, Qt::ControlModifier);
    keys.type(u"Port-Tudy"_s);
    keys.key(Qt::Key_Tab);
    EXPECT_EQ(keys.focusedBox(), u"logbookExportSkipper"_s);
    keys.key(Qt::Key_A, Qt::ControlModifier);
    keys.type(u"Anne"_s);
    ASSERT_TRUE(keys.tabTo(u"logbookExportNotes"_s));
    keys.type(u"Mer belle"_s);
    const std::vector<QString> voyage{u"logbookExportDeparture"_s, u"logbookExportDestination"_s,
                                      u"logbookExportSkipper"_s, u"logbookExportNotes"_s};
    // Filters the walk down to the four voyage boxes, since it also meets buttons and other
    // fields.
    const QSet<QString> named(voyage.begin(), voyage.end());
    // The round starts outside the four boxes on purpose. From the destination, say, it would meet
    // skipper, notes, then departure, and the order would not match the list.
    ASSERT_TRUE(keys.tabToItem(u"logbookExportGenerate"_s));
    for (const bool forward : {true, false}) {
        const auto [met, back] = keys.round(forward, 400);
        EXPECT_TRUE(back);
        std::vector<QString> inVoyage;
        std::copy_if(met.begin(), met.end(), std::back_inserter(inVoyage), [&](const QString &box) { return named.contains(box); });
        // Going backward must meet the same boxes in exactly reverse order.
        EXPECT_EQ(inVoyage, forward ? voyage : std::vector<QString>(voyage.rbegin(), voyage.rend()));
    }
    // Read after both rounds, so this also shows that walking through the boxes with Tab changed
    // none of them.
    EXPECT_EQ(sheet->departurePort(), u"Lorient"_s);
    EXPECT_EQ(sheet->destination(), u"Port-Tudy"_s);
    EXPECT_EQ(sheet->skipper(), u"Anne"_s);
    ASSERT_TRUE(keys.tabToItem(u"logbookExportGenerate"_s));
    keys.key(Qt::Key_Space);
    ASSERT_TRUE(TestAsync::spinUntil([this] { return !sheet->busy(); }));
    EXPECT_EQ(scene.text(u"logbookExportStatus"_s), u"PDF prêt."_s);
    scene.close();
}

TEST_P(LogbookExportSheetViewTest, ItsCueShowsTheRestBelowWithoutMovingTheFormsEdge)
{
    open();
    scene.setUp(GetParam().preference);
    // At 640 pixels high, not the 1300 of the other view tests, the form no longer fits and has
    // something to scroll.
    QQuickItem *root = scene.open(QUrl(u"qrc:/PelorinLink/Logbook/qml/LogbookExportSheet.qml"_s), QSize(600, 640),
                                  {{u"model"_s, QVariant::fromValue(sheet.get())}});
    ASSERT_TRUE(root);
    // the cue's strip read from the cue's own state looped as the form's height changed
    static QStringList loops;
    loops.clear();
    // While installed, it takes the place of the previous handler and passes nothing on; only
    // binding loops are kept.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (text.contains(u"Binding loop"_s))
            loops << text;
    });
    QQuickItem *form = scene.item(u"logbookExportForm"_s);
    ASSERT_TRUE(form);
    const double contentHeight = form->property("contentHeight").toDouble();
    ASSERT_GT(contentHeight, form->height()) << "a form taller than the sheet";
    const double height = form->height();
    QQuickItem *cue = TestQuick::findItem(root, u"logbookExportMore"_s, false);
    ASSERT_TRUE(cue);
    EXPECT_TRUE(cue->isVisible());
    // The bottom, the top, then 10 pixels above the bottom. With content of 900 and a height of
    // 500 these are 400, 0 and 390, and the cue is hidden only at 400. The half pixel absorbs
    // rounding at the end of the scroll.
    for (const double to : {contentHeight - height, 0.0, contentHeight - height - 10}) {
        form->setProperty("contentY", to);
        scene.settle();
        // The height must not change as the cue comes and goes; if it did, the scroll range would
        // shift with it.
        EXPECT_EQ(form->height(), height) << to;
        EXPECT_EQ(cue->isVisible(), to < contentHeight - height - 0.5) << to;
    }
    // The earlier handler goes back before the result is checked, so later tests get their
    // messages as usual.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(loops.isEmpty()) << qPrintable(loops.join(u'\n'));
    scene.close();
}

INSTANTIATE_TEST_SUITE_P(Themes, LogbookExportSheetViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
