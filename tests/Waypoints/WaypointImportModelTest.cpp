// The import wizard over a real navigation store: its stages driven by a scripted reader whose
// jobs the test runs when it chooses (late results, cancelled and replaced readings, failures,
// detection), the review's rules (duplicates against the library, invalid rows, the confirmation
// and what clears it), and the import itself.
#include "Core/Fmt.h"
#include "NavLayerFixture.h"

#include "Waypoints/ImportError.h"
#include "Waypoints/WaypointImportModel.h"
#include "Waypoints/WaypointImportParser.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

/** What the scripted reader gives for one file: its extraction, or the failure it throws. */
struct ScriptedFile
{
    WaypointFileReader::Extracted extracted;
    // When set, it is thrown and `extracted` is ignored.
    std::optional<QString> failure;
};

// Replaces the wizard's two outside dependencies, the worker that runs a reading and the reader
// that opens the file, so no thread or real file is involved. A test scripts `files`, starts a
// reading, acts on the wizard while the job waits in `jobs`, then ends it with `runJob`.
class WaypointImportModelTest : public NavLayerFixture
{
protected:
    WaypointImportModelTest() : wizard(*store)
    {
        // The job is kept instead of run, so the wizard stays in its reading stage until the test
        // decides otherwise.
        wizard.setRunner([this](std::function<void()> job) { jobs.push_back(std::move(job)); });
        wizard.setReader([this](const QString &path, const WaypointFileReader::Progress &progress,
                                std::stop_token stop) -> WaypointFileReader::Extracted {
            // Reported first, before the stop request is looked at, so a cancelled or replaced
            // reading also sends progress that the wizard has to drop.
            progress(u"PDF · page 1/2"_s, 0.475);
            // Taken when the job runs, not when it is queued: a cancellation made between the two
            // is seen as true.
            stopsSeen[path] = stop.stop_requested();
            // `at` throws for a path the test did not script, so a file has to be in `files`
            // before its job runs, though not before `read`.
            const ScriptedFile &file = files.at(path);
            if (file.failure)
                throw ImportError(*file.failure);
            return file.extracted;
        });
    }

    /** Runs the reading job started `index`-th, as its worker would, and lets its result arrive. */
    void runJob(size_t index)
    {
        // A failed assertion leaves this helper only; the calling test goes on.
        ASSERT_LT(index, jobs.size());
        jobs[index]();
        // Without this turn of the event loop the checks after `runJob` could look at the wizard
        // before the result reached it.
        TestAsync::spin();
    }
    void read(const QString &path) { wizard.read(QUrl::fromLocalFile(path)); }
    // Neither rows nor a notice: the wizard then has to detect the rows in the text itself.
    static WaypointFileReader::Extracted textOf(const QString &text) { return {text, std::nullopt, std::nullopt}; }

    WaypointImportModel wizard;
    // In the order the readings were started. A job stays here after it has run, so indexes do not
    // shift and the jobs can be ended in any order.
    std::vector<std::function<void()>> jobs;
    std::map<QString, ScriptedFile> files;
    // A path has an entry only once its job has run, hence the `at` in the checks.
    std::map<QString, bool> stopsSeen;
};

using Stage = WaypointImportModel::Stage;

// Follows one reading through its three stages. The checks between `read` and `runJob` see what is
// set at once, before the worker has done anything; those after it see what the result brings.
TEST_F(WaypointImportModelTest, ReadingGoesFromFileToReviewWithItsProgress)
{
    files[u"/docs/Régate 2024.pdf"_s] = {textOf(u"Bouée 1 47°N 3°W\nBouée 2 47.5 -3.5"_s), std::nullopt};
    // Chosen before the file, to show that starting a reading does not reset them.
    wizard.setDestination(u"default"_s);
    wizard.setSymbol(u"buoy"_s);
    EXPECT_EQ(wizard.stage(), Stage::File);
    EXPECT_EQ(wizard.listName(), u"Waypoints régate"_s);

    read(u"/docs/Régate 2024.pdf"_s);
    EXPECT_EQ(wizard.stage(), Stage::Reading);
    EXPECT_EQ(wizard.fileName(), u"Régate 2024"_s);
    // The new list takes the file's name without its extension, in place of the default checked
    // above.
    EXPECT_EQ(wizard.listName(), u"Régate 2024"_s);
    EXPECT_EQ(wizard.progressLabel(), u"Lecture du fichier…"_s);
    EXPECT_EQ(wizard.progress(), 0);
    EXPECT_EQ(wizard.destination(), u"default"_s) << "kept";
    EXPECT_EQ(wizard.symbol(), u"buoy"_s) << "kept";

    runJob(0);
    EXPECT_EQ(wizard.stage(), Stage::Review);
    EXPECT_EQ(wizard.progressLabel(), u"PDF · page 1/2"_s);
    // An exact comparison is right here, as the reader's number is passed on without arithmetic.
    EXPECT_EQ(wizard.progress(), 0.475);
    EXPECT_EQ(wizard.text(), u"Bouée 1 47°N 3°W\nBouée 2 47.5 -3.5"_s);
    EXPECT_EQ(wizard.rows()->count(), 2);
    EXPECT_TRUE(wizard.error().isEmpty());
    EXPECT_FALSE(stopsSeen.at(u"/docs/Régate 2024.pdf"_s));
}

// Dismissing the panel answers with no path, which must neither start a job nor leave the file
// stage.
TEST_F(WaypointImportModelTest, TheFileChosenInThePanelIsReadAndAClosedPanelChangesNothing)
{
    files[u"/docs/escale.txt"_s] = {textOf(u"A 47°N 3°W"_s), std::nullopt};
    std::optional<QString> answer;
    QStringList filters;
    wizard.setFileDialog([&](const QString &, const QString &, const QStringList &shown, FileDialogs::Done done) {
        filters = shown;
        done(answer);
    });
    wizard.chooseFile();
    EXPECT_EQ(wizard.stage(), Stage::File);
    EXPECT_TRUE(jobs.empty());
    EXPECT_TRUE(filters.first().contains(u"*.gpx"_s) && filters.first().contains(u"*.pdf"_s));

    answer = u"/docs/escale.txt"_s;
    wizard.chooseFile();
    EXPECT_EQ(wizard.stage(), Stage::Reading);
    runJob(0);
    EXPECT_EQ(wizard.stage(), Stage::Review);
    EXPECT_EQ(wizard.listName(), u"escale"_s);
}

// ".pdf" is all extension and leaves an empty base name. The first reading has already set the
// list name to "Régate", so this also shows that the name falls back to the default instead of
// keeping the previous file's. No job is run: the names are set as the reading starts.
TEST_F(WaypointImportModelTest, AFileWithoutANameGivesTheDefaultListName)
{
    files[u"/docs/.pdf"_s] = {textOf(u"A 47°N 3°W"_s), std::nullopt};
    read(u"/docs/Régate.pdf"_s);
    read(u"/docs/.pdf"_s);
    EXPECT_EQ(wizard.fileName(), u""_s);
    EXPECT_EQ(wizard.listName(), u"Waypoints régate"_s);
}

struct ImportJobOrderCase
{
    std::string name;
    /** The order the two readings end in: 0 the first file, 1 the second. */
    std::vector<size_t> order;
    friend void PrintTo(const ImportJobOrderCase &c, std::ostream *os) { *os << c.name; }
};

// The parameter comes from `WithParamInterface` because the fixture already derives from
// `::testing::Test`; `TestWithParam` would bring in that base a second time.
class WaypointImportJobOrderTest : public WaypointImportModelTest,
                                   public ::testing::WithParamInterface<ImportJobOrderCase>
{
};

// Choosing a second file replaces the first reading, which still runs to its end. In the order 0,
// 1 its stale result arrives while the second file is being read; in the order 1, 0 it arrives
// when the review is already open. Either way the review must hold the one row of the second file.
TEST_P(WaypointImportJobOrderTest, OnlyTheLastChosenFileReachesTheReview)
{
    files[u"/a.txt"_s] = {textOf(u"Premier 47°N 3°W"_s), std::nullopt};
    files[u"/b.txt"_s] = {textOf(u"Second 48°N 4°W"_s), std::nullopt};
    read(u"/a.txt"_s);
    read(u"/b.txt"_s);
    for (const size_t job : GetParam().order)
        runJob(job);

    EXPECT_EQ(wizard.stage(), Stage::Review);
    ASSERT_EQ(wizard.rows()->count(), 1);
    EXPECT_EQ(wizard.rows()->rows()[0].name, u"Second"_s);
    EXPECT_TRUE(stopsSeen.at(u"/a.txt"_s)) << "the replaced reading was asked to stop";
    EXPECT_FALSE(stopsSeen.at(u"/b.txt"_s));
}

INSTANTIATE_TEST_SUITE_P(Wizard, WaypointImportJobOrderTest,
                         ::testing::Values(ImportJobOrderCase{"FirstEndsFirst", {0, 1}},
                                           ImportJobOrderCase{"FirstEndsLast", {1, 0}}),
                         [](const auto &info) { return info.param.name; });

struct ImportCancelCase
{
    std::string name;
    // Run while the reading is pending, between `read` and `runJob`.
    std::function<void(WaypointImportModel &)> cancel;
    /** The reading's late end fails rather than gives a result. */
    bool fails;
    friend void PrintTo(const ImportCancelCase &c, std::ostream *os) { *os << c.name; }
};

class WaypointImportCancelTest : public WaypointImportModelTest, public ::testing::WithParamInterface<ImportCancelCase>
{
};

// The job is run after the cancellation, as a worker would that had not noticed it yet. Neither a
// result nor an exception arriving that late may change the stage, text, rows or error.
TEST_P(WaypointImportCancelTest, ACancelledReadingStopsAndItsLateEndChangesNothing)
{
    files[u"/long.pdf"_s] = {textOf(u"A 47°N 3°W"_s), GetParam().fails ? std::optional(u"Ce fichier est vide."_s) : std::nullopt};
    read(u"/long.pdf"_s);
    QSignalSpy closed(&wizard, &WaypointImportModel::closed);
    GetParam().cancel(wizard);
    // Remembered rather than fixed, so that the check below holds for a cancelled reading and for
    // a closed wizard alike.
    const Stage stageAfterCancel = wizard.stage();

    runJob(0);

    EXPECT_TRUE(stopsSeen.at(u"/long.pdf"_s)) << "the extraction itself is asked to stop";
    EXPECT_EQ(wizard.stage(), stageAfterCancel);
    EXPECT_TRUE(wizard.text().isEmpty());
    EXPECT_EQ(wizard.rows()->count(), 0);
    EXPECT_TRUE(wizard.error().isEmpty());
    EXPECT_EQ(wizard.progressLabel(), u"Lecture du fichier…"_s) << "its progress is not shown either";
}

// The lambdas hold expectations of their own, for what must be true right after the call and
// before the late job ends.
INSTANTIATE_TEST_SUITE_P(
    Wizard, WaypointImportCancelTest,
    ::testing::Values(
        ImportCancelCase{"CancelReadingThenResult", [](WaypointImportModel &w) {
                             w.cancelReading();
                             EXPECT_EQ(w.stage(), Stage::File) << "at once";
                         }, false},
        ImportCancelCase{"CancelReadingThenFailure", [](WaypointImportModel &w) { w.cancelReading(); }, true},
        ImportCancelCase{"CloseThenResult", [](WaypointImportModel &w) {
                             // A spy of its own, so that the count covers just this call to
                             // `close`.
                             QSignalSpy closed(&w, &WaypointImportModel::closed);
                             w.close();
                             EXPECT_EQ(closed.count(), 1);
                         }, false}),
    [](const auto &info) { return info.param.name; });

// The reader's exception is turned into the wizard's error text, unchanged, and the user is back
// where another file can be chosen.
TEST_F(WaypointImportModelTest, AFailedReadingGoesBackToTheFileStageWithItsMessage)
{
    files[u"/big.pdf"_s] = {{}, u"Le fichier dépasse 20 Mo. Importez une version plus légère."_s};
    read(u"/big.pdf"_s);
    runJob(0);
    EXPECT_EQ(wizard.stage(), Stage::File);
    EXPECT_EQ(wizard.error(), u"Le fichier dépasse 20 Mo. Importez une version plus légère."_s);

    // the sheet stays usable: pasted text is detected
    wizard.setText(u"Bouée 1  46° 12.500' N  001° 08.200' W"_s);
    // A detection that succeeds also clears the message left by the failed reading, as the last
    // check shows.
    wizard.detectText();
    EXPECT_EQ(wizard.stage(), Stage::Review);
    EXPECT_EQ(wizard.rows()->count(), 1);
    EXPECT_TRUE(wizard.error().isEmpty());
}

// The reader gives rows here, not just text, as it can for a GPX file. They go to the review
// without detection (the text "…" holds no coordinates), but the comparison with the library is
// still the wizard's work.
TEST_F(WaypointImportModelTest, FileRowsAreMarkedAgainstTheLibraryAndKeepTheReadersNotice)
{
    addWaypoint(u"w"_s, 47.72, -4.0083);
    // Ticked and without a warning, as the reader leaves it; the untick and the warning below come
    // from the marking.
    WaypointImportRow known{u"row-0"_s, u"Les Glénan"_s, u"47.72"_s, u"-4.0083"_s, u"Les Glénan | 47.72 | -4.0083"_s,
                            false, std::nullopt, true};
    WaypointImportRow fresh{u"row-1"_s, u"Port-Tudy"_s, u"47.6445"_s, u"-3.4462"_s, u""_s, false, std::nullopt, true};
    files[u"/escale.gpx"_s] = {{u"…"_s, std::vector{known, fresh}, u"Limite de 500 points atteinte : 3 points n’ont pas été importés."_s},
                               std::nullopt};
    read(u"/escale.gpx"_s);
    runJob(0);

    ASSERT_EQ(wizard.rows()->count(), 2);
    EXPECT_FALSE(wizard.rows()->rows()[0].selected);
    EXPECT_EQ(wizard.rows()->rows()[0].warning, WaypointImportParser::kDuplicateWarning);
    // The row carries the duplicate warning, yet its status shows the library's own text, which
    // goes before a stored warning.
    EXPECT_EQ(wizard.rows()->status(0), WaypointImportListModel::kDuplicateStatus);
    EXPECT_TRUE(wizard.rows()->rows()[1].selected);
    EXPECT_EQ(wizard.notice(), u"Limite de 500 points atteinte : 3 points n’ont pas été importés."_s);
}

// Blank text cannot be submitted at all, while text without coordinates can. The latter still
// opens the review, with an error and no rows, so that the user can correct the text or go back.
TEST_F(WaypointImportModelTest, DetectionOfATextWithNothingOpensAnEmptyReview)
{
    wizard.setText(u"  \n\t \n"_s);
    EXPECT_FALSE(wizard.canDetect());
    wizard.setText(u"Rien à voir ici"_s);
    EXPECT_TRUE(wizard.canDetect());
    wizard.detectText();
    EXPECT_EQ(wizard.stage(), Stage::Review);
    EXPECT_EQ(wizard.rows()->count(), 0);
    EXPECT_EQ(wizard.error(), WaypointImportModel::kNothingDetected);
    // Zero takes the singular, as French does.
    EXPECT_EQ(wizard.rowsHeader(), u"0 point détecté"_s);

    wizard.changeFile();
    EXPECT_EQ(wizard.stage(), Stage::File);
    // Going back to the file stage must not cost the user the pasted text.
    EXPECT_EQ(wizard.text(), u"Rien à voir ici"_s) << "kept for another try";
}

// Detecting again starts from the text alone: the manual row and the corrected name are both lost,
// and the confirmation with them, since it was given for other rows.
TEST_F(WaypointImportModelTest, RedetectionReplacesEveryRowAndUnticksTheConfirmation)
{
    wizard.setText(u"A 47°N 3°W\nB 48°N 4°W"_s);
    wizard.detectText();
    wizard.rows()->addManual();
    wizard.rows()->setName(0, u"Corrigé"_s);
    wizard.setReviewed(true);
    wizard.setText(u"C 46°N 2°W"_s);
    EXPECT_TRUE(wizard.reviewed()) << "editing the text keeps the tick";

    wizard.redetect();

    EXPECT_EQ(wizard.stage(), Stage::Review);
    ASSERT_EQ(wizard.rows()->count(), 1);
    EXPECT_EQ(wizard.rows()->rows()[0].name, u"C"_s);
    EXPECT_FALSE(wizard.reviewed());
    EXPECT_TRUE(wizard.notice().isEmpty());
}

// The 520 lines give the positions 47.1000 to 47.1519, each different, so the count of 500 comes
// from the limit and not from repeats.
TEST_F(WaypointImportModelTest, FiveHundredRowsBringTheLimitNotice)
{
    QStringList lines;
    for (int i = 0; i < 520; ++i)
        lines << u"P%1 47.%2 -3.5"_s.arg(i).arg(1000 + i);
    wizard.setText(lines.join(u'\n'));
    wizard.detectText();
    EXPECT_EQ(wizard.rows()->count(), 500);
    EXPECT_EQ(wizard.notice(), WaypointImportModel::kLimitNotice);
    EXPECT_FALSE(wizard.rows()->canAdd());
    // At the limit the call adds nothing, even when made without asking `canAdd` first.
    wizard.rows()->addManual();
    EXPECT_EQ(wizard.rows()->count(), 500);
}

// The review's rules.

WaypointImportRow reviewRow(QString id, QString name, QString lat, QString lng, bool selected = true,
                            std::optional<QString> warning = std::nullopt)
{
    // The struct is filled by position: "ligne" is the source text and `false` says that the row
    // was not added by hand. A change in the order of its fields has to be followed here.
    return {std::move(id), std::move(name), std::move(lat), std::move(lng), u"ligne"_s, false, std::move(warning),
            selected};
}

// `valid` and `duplicate` are judged separately and may both be set, or neither; `status` is the
// single text chosen from them and the row's warning.
struct ReviewRowCase
{
    std::string name;
    WaypointImportRow row;
    bool valid;
    bool duplicate;
    QString status;
    /** After "Sélectionner les valides". */
    bool selectedByValid;
    friend void PrintTo(const ReviewRowCase &c, std::ostream *os) { *os << c.name; }
};

class WaypointImportReviewRowTest : public WaypointImportModelTest, public ::testing::WithParamInterface<ReviewRowCase>
{
};

TEST_P(WaypointImportReviewRowTest, StatusAndSelectionOfARow)
{
    // Given to seven decimals on purpose. Rounded to six it is 46.208333, -1.136667, which is what
    // the cases compare with.
    addWaypoint(u"w"_s, 46.2083334, -1.1366668);
    wizard.rows()->setRows({GetParam().row});
    EXPECT_EQ(wizard.rows()->valid(0), GetParam().valid);
    EXPECT_EQ(wizard.rows()->duplicate(0), GetParam().duplicate);
    EXPECT_EQ(wizard.rows()->status(0), GetParam().status);
    // Sets the tick both ways: it ticks plain rows and unticks those that are invalid or already
    // in the library.
    wizard.rows()->selectValid();
    EXPECT_EQ(wizard.rows()->rows()[0].selected, GetParam().selectedByValid);
}

// The status goes by rank: invalid first, then already in the library, then the row's own warning.
// 46°12.5'N is 46 + 12.5/60 = 46.208333 and 1°08.2'W is -(1 + 8.2/60) = -1.136667, hence a
// duplicate, whereas 46.208334 differs in the sixth decimal and is none. A repeat within the
// import is known by its warning alone: `duplicate` stays false and "select valid" ticks it.
INSTANTIATE_TEST_SUITE_P(
    Review, WaypointImportReviewRowTest,
    ::testing::Values(
        ReviewRowCase{"Plain", reviewRow(u"r"_s, u"Bouée"_s, u"46.5"_s, u"-1.5"_s, false), true, false, u""_s, true},
        ReviewRowCase{"SameToSixDecimalsAsALibraryWaypoint", reviewRow(u"r"_s, u"Bouée"_s, u"46.208333"_s, u"-1.136667"_s),
                      true, true, WaypointImportListModel::kDuplicateStatus, false},
        ReviewRowCase{"SixthDecimalApart", reviewRow(u"r"_s, u"Bouée"_s, u"46.208334"_s, u"-1.136667"_s), true, false,
                      u""_s, true},
        ReviewRowCase{"LibraryPositionInDegreesAndMinutes",
                      reviewRow(u"r"_s, u"Bouée"_s, u"46°12.5'N"_s, u"1°08.2'W"_s), true, true,
                      WaypointImportListModel::kDuplicateStatus, false},
        ReviewRowCase{"RepeatWithinTheImport",
                      reviewRow(u"r"_s, u"Bouée"_s, u"46.5"_s, u"-1.5"_s, false, WaypointImportParser::kDuplicateWarning),
                      true, false, WaypointImportParser::kDuplicateWarning, true},
        ReviewRowCase{"NameOfSpaces", reviewRow(u"r"_s, u"  \t "_s, u"46.5"_s, u"-1.5"_s), false, false,
                      WaypointImportListModel::kInvalidStatus, false},
        ReviewRowCase{"EmptyLatitude", reviewRow(u"r"_s, u"Bouée"_s, u""_s, u"-1.5"_s), false, false,
                      WaypointImportListModel::kInvalidStatus, false},
        ReviewRowCase{"LatitudeBeyond90", reviewRow(u"r"_s, u"Bouée"_s, u"91"_s, u"-1.5"_s), false, false,
                      WaypointImportListModel::kInvalidStatus, false},
        ReviewRowCase{"NotANumber", reviewRow(u"r"_s, u"Bouée"_s, u"nan"_s, u"-1.5"_s), false, false,
                      WaypointImportListModel::kInvalidStatus, false},
        ReviewRowCase{"InvalidBeforeDuplicateAndWarning",
                      reviewRow(u"r"_s, u""_s, u"46.208333"_s, u"-1.136667"_s, true, WaypointImportParser::kOrderWarning),
                      false, true, WaypointImportListModel::kInvalidStatus, false},
        ReviewRowCase{"DetectionWarning",
                      reviewRow(u"r"_s, u"Bouée"_s, u"46.5"_s, u"-1.5"_s, true, WaypointImportParser::kOrderWarning),
                      true, false, WaypointImportParser::kOrderWarning, true}),
    [](const auto &info) { return info.param.name; });

// The rows are not set again between the two checks, so the comparison has to look at the library
// as it is now, not as it was when the rows arrived.
TEST_F(WaypointImportModelTest, DuplicatesFollowTheLibrary)
{
    wizard.rows()->setRows({reviewRow(u"r"_s, u"Bouée"_s, u"46.5"_s, u"-1.5"_s)});
    EXPECT_FALSE(wizard.rows()->duplicate(0));
    addWaypoint(u"w"_s, 46.5, -1.5);
    EXPECT_TRUE(wizard.rows()->duplicate(0)) << "a waypoint synced meanwhile";
}

struct CanImportCase
{
    std::string name;
    // Applied after the confirmation is given. A change that unticks it has to confirm again, or
    // the case would be blocked by the missing tick and not by the rule it is about.
    std::function<void(WaypointImportModel &)> set;
    bool canImport;
    QString label;
    friend void PrintTo(const CanImportCase &c, std::ostream *os) { *os << c.name; }
};

class WaypointImportCanImportTest : public WaypointImportModelTest, public ::testing::WithParamInterface<CanImportCase>
{
};

// Starts from two valid ticked rows and a third that is unticked, nameless and unreadable. The
// destination is the initial one, a new list under its default name.
TEST_P(WaypointImportCanImportTest, ImportWaitsForTheConfirmationAndValidRows)
{
    wizard.rows()->setRows({reviewRow(u"a"_s, u"A"_s, u"46.5"_s, u"-1.5"_s),
                            reviewRow(u"b"_s, u"B"_s, u"46.6"_s, u"-1.6"_s),
                            reviewRow(u"c"_s, u""_s, u"?"_s, u"-1.6"_s, false)});
    wizard.setReviewed(true);
    GetParam().set(wizard);
    EXPECT_EQ(wizard.canImport(), GetParam().canImport);
    // Counts the ticked rows, valid or not, and does not depend on the confirmation; an invalid
    // one among them adds the request to correct it.
    EXPECT_EQ(wizard.importLabel(), GetParam().label);
    // Unlike the button's label, the header counts the unticked rows too.
    EXPECT_EQ(wizard.rowsHeader(), Fmt::count(wizard.rows()->count(), u"point"_s, u"points"_s) + (wizard.rows()->count() < 2 ? u" détecté"_s : u" détectés"_s));
}

// The import needs four things at once: the confirmation, at least one ticked row, no invalid row
// among the ticked ones, and a destination, which for a new list means a name that is not blank.
INSTANTIATE_TEST_SUITE_P(
    Review, WaypointImportCanImportTest,
    ::testing::Values(
        CanImportCase{"UnselectedInvalidRowDoesNotBlock", [](WaypointImportModel &) {}, true, u"Importer 2 points"_s},
        CanImportCase{"NotConfirmed", [](WaypointImportModel &w) { w.setReviewed(false); }, false,
                      u"Importer 2 points"_s},
        CanImportCase{"NothingSelected",
                      [](WaypointImportModel &w) {
                          w.rows()->setSelected(0, false);
                          w.rows()->setSelected(1, false);
                          // Confirmed again, so that the empty selection is what blocks.
                          w.setReviewed(true);
                      },
                      false, u"Importer 0 point"_s},
        CanImportCase{"SelectedInvalidRow",
                      [](WaypointImportModel &w) {
                          w.rows()->setSelected(2, true);
                          w.setReviewed(true);
                      },
                      false, u"Importer 3 points · coordonnées à corriger"_s},
        CanImportCase{"InvalidRowCorrected",
                      [](WaypointImportModel &w) {
                          w.rows()->setSelected(2, true);
                          // Replaces the three texts together. 46°40'N reads as 46 + 40/60 =
                          // 46.666667, so the row becomes valid as typed, without decimal degrees.
                          w.rows()->edit(2, u"C"_s, u"46°40'N"_s, u"-1.6"_s);
                          w.setReviewed(true);
                      },
                      true, u"Importer 3 points"_s},
        CanImportCase{"ManualRowStillEmpty",
                      [](WaypointImportModel &w) {
                          // A manual row starts ticked and empty, so it counts at once (2 + 1 = 3)
                          // and blocks the import until it is filled in or removed.
                          w.rows()->addManual();
                          w.setReviewed(true);
                      },
                      false, u"Importer 3 points · coordonnées à corriger"_s},
        CanImportCase{"ManualRowRemoved",
                      [](WaypointImportModel &w) {
                          w.rows()->addManual();
                          // Rows are removed by id, not by position.
                          w.rows()->remove(w.rows()->rows().back().id);
                          w.setReviewed(true);
                      },
                      true, u"Importer 2 points"_s},
        CanImportCase{"NewListNamedWithSpacesOnly", [](WaypointImportModel &w) { w.setListName(u"  \t"_s); }, false,
                      u"Importer 2 points"_s},
        CanImportCase{"ExistingListNeedsNoName",
                      [](WaypointImportModel &w) {
                          w.setListName(u""_s);
                          // Changing the destination unticks the confirmation, hence the new one
                          // below; changing the list name does not.
                          w.setDestination(u"default"_s);
                          w.setReviewed(true);
                      },
                      true, u"Importer 2 points"_s}),
    [](const auto &info) { return info.param.name; });

struct ReviewedResetCase
{
    std::string name;
    std::function<void(WaypointImportModel &)> change;
    bool stillReviewed;
    friend void PrintTo(const ReviewedResetCase &c, std::ostream *os) { *os << c.name; }
};

class WaypointImportReviewedTest : public WaypointImportModelTest, public ::testing::WithParamInterface<ReviewedResetCase>
{
};

// The confirmation stands for the rows, symbol and destination as the user saw them, so a change
// to one of these withdraws it.
TEST_P(WaypointImportReviewedTest, ChangesOfTheImportUntickTheConfirmation)
{
    wizard.rows()->setRows({reviewRow(u"a"_s, u"A"_s, u"46.5"_s, u"-1.5"_s), reviewRow(u"b"_s, u"B"_s, u"46.6"_s, u"-1.6"_s)});
    wizard.setReviewed(true);
    GetParam().change(wizard);
    EXPECT_EQ(wizard.reviewed(), GetParam().stillReviewed);
}

// The last three keep the tick: the symbol set is the one already chosen ("flag" is the initial
// one), and neither the new list's name nor the source text alters the rows under review.
INSTANTIATE_TEST_SUITE_P(
    Review, WaypointImportReviewedTest,
    ::testing::Values(
        ReviewedResetCase{"Latitude", [](WaypointImportModel &w) { w.rows()->setLat(0, u"46.55"_s); }, false},
        ReviewedResetCase{"Name", [](WaypointImportModel &w) { w.rows()->setName(1, u"Bé"_s); }, false},
        ReviewedResetCase{"Tick", [](WaypointImportModel &w) { w.rows()->setSelected(1, false); }, false},
        ReviewedResetCase{"RowAdded", [](WaypointImportModel &w) { w.rows()->addManual(); }, false},
        ReviewedResetCase{"RowRemoved", [](WaypointImportModel &w) { w.rows()->remove(u"a"_s); }, false},
        ReviewedResetCase{"SelectValid", [](WaypointImportModel &w) {
                              // Unticked first so that "select valid" has a row to change.
                              w.rows()->setSelected(1, false);
                              w.setReviewed(true);
                              w.rows()->selectValid();
                          }, false},
        ReviewedResetCase{"Symbol", [](WaypointImportModel &w) { w.setSymbol(u"star"_s); }, false},
        ReviewedResetCase{"Destination", [](WaypointImportModel &w) { w.setDestination(u"default"_s); }, false},
        ReviewedResetCase{"SameSymbolAgain", [](WaypointImportModel &w) { w.setSymbol(u"flag"_s); }, true},
        ReviewedResetCase{"ListName", [](WaypointImportModel &w) { w.setListName(u"Escales"_s); }, true},
        ReviewedResetCase{"Text", [](WaypointImportModel &w) { w.setText(u"autre texte"_s); }, true}),
    [](const auto &info) { return info.param.name; });

// The number shown is the row's place counted from 1, not something stored with it: once "A" is
// gone, "B" goes from 2 to 1.
TEST_F(WaypointImportModelTest, RemovingARowRenumbersTheOthers)
{
    wizard.rows()->setRows({reviewRow(u"a"_s, u"A"_s, u"46.5"_s, u"-1.5"_s), reviewRow(u"b"_s, u"B"_s, u"46.6"_s, u"-1.6"_s),
                            reviewRow(u"c"_s, u"C"_s, u"46.7"_s, u"-1.7"_s)});
    // Watches the model's signals from here on and aborts the test run if a removal or an
    // insertion is announced wrongly.
    QAbstractItemModelTester tester(wizard.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    wizard.rows()->remove(u"a"_s);
    ASSERT_EQ(wizard.rows()->count(), 2);
    const QModelIndex first = wizard.rows()->index(0);
    EXPECT_EQ(first.data(WaypointImportListModel::NumberRole).toInt(), 1);
    EXPECT_EQ(first.data(WaypointImportListModel::NameRole).toString(), u"B"_s);

    wizard.rows()->addManual();
    const WaypointImportRow &manual = wizard.rows()->rows().back();
    EXPECT_TRUE(manual.manual);
    EXPECT_TRUE(manual.selected);
    EXPECT_TRUE(manual.name.isEmpty() && manual.lat.isEmpty() && manual.lng.isEmpty() && manual.source.isEmpty());
    // `fromString` gives a null UUID for text it cannot parse, so this checks the form of the id
    // as well as its presence.
    EXPECT_FALSE(QUuid::fromString(manual.id).isNull()) << qPrintable(manual.id);
    // A manual row has no source line to quote, as its source is empty; the view gets this
    // sentence instead.
    EXPECT_EQ(wizard.rows()->index(2).data(WaypointImportListModel::SourceLineRole).toString(),
              u"Point ajouté manuellement"_s);
}

// The import.

TEST_F(WaypointImportModelTest, ImportIntoANewListSavesTheSelectedRowsAndReportsTheirNumber)
{
    // Takes index 0 in the library, so the imported waypoints start at index 1 below.
    addWaypoint(u"w"_s, 40, -1);
    QStringList lines;
    for (int i = 1; i <= 13; ++i)
        lines << u"Bouée %1 47.%2 -3.5"_s.arg(i).arg(100 + i);
    wizard.setText(lines.join(u'\n'));
    wizard.detectText();
    // Index 12 is "Bouée 13", which leaves 12 of the 13 rows to import.
    wizard.rows()->setSelected(12, false);
    wizard.setListName(u"  Escales  "_s);
    wizard.setSymbol(u"buoy"_s);
    QSignalSpy imported(&wizard, &WaypointImportModel::imported);
    // The button's condition is enforced here as well: without the confirmation, `commit` does
    // nothing.
    wizard.commit();
    EXPECT_EQ(imported.count(), 0) << "not confirmed";

    wizard.setReviewed(true);
    wizard.commit();

    ASSERT_EQ(imported.count(), 1);
    // The number of waypoints added, not the library's new total of 1 + 12 = 13.
    EXPECT_EQ(imported[0][0].toInt(), 12);
    const WaypointLibrary &library = store->library();
    // The list the library starts with, then the new one, whose name has lost its outer spaces.
    ASSERT_EQ(library.lists.size(), 2U);
    EXPECT_EQ(library.lists[1].name, u"Escales"_s);
    ASSERT_EQ(library.waypoints.size(), 13U);
    EXPECT_EQ(library.waypoints[1].name, u"Bouée 1"_s);
    EXPECT_EQ(library.waypoints[1].listId, library.lists[1].id);
    EXPECT_EQ(library.waypoints[1].symbol, WaypointSymbol::Buoy);
    // The last one kept: with the earlier waypoint at index 0, "Bouée 12" sits at index 12.
    EXPECT_EQ(library.waypoints[12].name, u"Bouée 12"_s);
}

// The list is removed after it was chosen and confirmed, as a sync could do. `commit` therefore
// works on the library of the moment and shows the importer's message.
TEST_F(WaypointImportModelTest, ADestinationListGoneMeanwhileIsRefusedInFrench)
{
    store->updateLibrary([](WaypointLibrary &library) { library.lists.push_back({u"l2"_s, u"Mouillages"_s}); });
    wizard.setText(u"A 47°N 3°W"_s);
    wizard.detectText();
    wizard.setDestination(u"l2"_s);
    wizard.setReviewed(true);
    store->updateLibrary([](WaypointLibrary &library) { library = library.removingList(u"l2"_s); });
    QSignalSpy imported(&wizard, &WaypointImportModel::imported);

    wizard.commit();

    EXPECT_EQ(imported.count(), 0);
    EXPECT_EQ(wizard.error(), WaypointImportParser::kDestinationError);
    // The review stays open with its rows, so that another destination can be chosen.
    EXPECT_EQ(wizard.stage(), Stage::Review);
    EXPECT_TRUE(store->library().waypoints.empty());
}

// The value is what `setDestination` takes and the label is what the user reads; "new" stands
// first and is not the id of a list.
TEST_F(WaypointImportModelTest, DestinationsOfferANewListThenEveryListOfTheLibrary)
{
    // The last field hides the list. A hidden list is offered all the same.
    store->updateLibrary([](WaypointLibrary &library) { library.lists.push_back({u"l2"_s, u"Cachée"_s, false}); });
    QStringList offered;
    for (const QVariant &choice : wizard.destinations())
        offered << choice.toMap().value(u"value"_s).toString() + u'=' + choice.toMap().value(u"label"_s).toString();
    EXPECT_EQ(offered, (QStringList{u"new=Créer une nouvelle liste"_s, u"default=Mes waypoints"_s, u"l2=Cachée"_s}));
    QStringList symbols;
    for (const QVariant &choice : wizard.symbols())
        symbols << choice.toMap().value(u"value"_s).toString();
    EXPECT_EQ(symbols, (QStringList{u"pin"_s, u"anchor"_s, u"harbor"_s, u"flag"_s, u"buoy"_s, u"danger"_s, u"fish"_s,
                                    u"star"_s}));
    // The initial symbol, on which the "SameSymbolAgain" case above relies.
    EXPECT_EQ(wizard.symbol(), u"flag"_s);
}

} // namespace
