// The roadbook sheet's model over a store holding one computed route: its rows follow the
// selected route and interval while the sheet is open, the width chooses table or list without
// touching the export, and "CSV" writes through the save panel on the thread pool — read back
// by Python's csv module and compared field by field with the table — or says why it could not.
#include "Core/Fmt.h"
#include "Routing/Results/RtRoadbookModel.h"

#include "../Store/RoutingModelHarness.h"

#include "Core/AtomicFile.h"
#include "Support/FullDisk.h"
#include "Routing/RoutingFormat.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtRoadbookCsv.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Point i of the route lies i half-hours after this instant, so the last one, i = 6, falls on the
// route's arrival at 11:00.
const qint64 kRoadbookDepartureMs = *RtISO8601::epochMs(u"2026-05-01T08:00:00.000Z"_s);

/** Seven points half an hour apart: two sails, the engine, a tack, a point without gust nor sea. */
RtOptimizedRoute roadbookModelRoute()
{
    RtOptimizedRoute route;
    route.id = u"gfs-r1"_s;
    route.profile = RtRouteProfile::sailing;
    route.departure = u"2026-05-01T08:00:00.000Z"_s;
    route.arrival = u"2026-05-01T11:00:00.000Z"_s;
    for (int i = 0; i <= 6; ++i) {
        RtRoutePoint p;
        p.time = RtISO8601::string(kRoadbookDepartureMs + qint64(i) * 30 * 60'000);
        p.lat = 47.6 - 0.05 * i;
        p.lon = -3.4 + 0.0123 * i;
        p.headingDeg = 178.5 + i;
        p.cogDeg = 181.25 + i;
        p.stwKn = 5.05 + 0.3 * i;
        p.sogKn = 5.35 + 0.3 * i;
        p.twsKn = 11.5 + i;
        // Point 3 has neither gust nor wave height, so one table row shows dashes and one line of
        // the file has empty fields.
        p.gustKn = i == 3 ? std::nullopt : std::optional(16.25 + i);
        p.twdFromDeg = 250;
        p.twaDeg = 70 + 12 * i;
        p.waveM = i == 3 ? std::nullopt : std::optional(0.9 + 0.1 * i);
        p.currentKn = 0.35;
        p.engine = i == 5;
        // The sail changes at point 3. Point 5 has a name and runs under engine, so its row must
        // show the engine and not the sail.
        p.sail = i < 3 ? u"Génois"_s : u"Spi, \"lourd\""_s;
        p.manoeuvre = i == 2 ? std::optional(u"tack"_s) : std::nullopt;
        route.points.push_back(p);
    }
    return route;
}

// The save panel is played by the test: opening it only stores its title, name, filters and
// callback, and answerPanel() later acts as the user. The writing itself goes through the real
// FileExport::userFile().
class RtRoadbookModelTest : public RoutingModelFixture
{
protected:
    RtRoadbookModelTest()
    {
        model->result.set(serviceResult({roadbookModelRoute()}));
        roadbook = std::make_unique<RtRoadbookModel>(
            *model, RtRoadbookModel::Services{
                        [this](const QString &title, const QString &name, const QStringList &filters, FileDialogs::Done done) {
                            panelTitle = title;
                            proposedName = name;
                            panelFilters = filters;
                            answer = std::move(done);
                        },
                        FileExport::userFile()});
        // The model follows the store only while active, so without this call and the spin after
        // it the rows would stay empty.
        roadbook->setActive(true);
        TestAsync::spin();
    }
    /** The save panel closes with `path`, or cancelled; waits for the write. */
    void answerPanel(const std::optional<QString> &path)
    {
        ASSERT_TRUE(answer) << "no save panel open";
        FileDialogs::Done done = std::move(answer);
        // Cleared before the callback runs, because a moved callback is not guaranteed to be
        // empty. A second answer without a new panel then fails the check above.
        answer = nullptr;
        done(path);
        // exporting() stays true until the background write has reported back, so files and error
        // texts may be read only after this wait.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !roadbook->exporting(); }));
    }
    // Columns are addressed by number below: 0 elapsed time, 1 date, 2 position, 4 sail or engine,
    // 5 to 14 the figures, 15 manoeuvre.
    QString cell(int row, int column) const { return roadbook->data(roadbook->index(row, column), Qt::DisplayRole).toString(); }

    std::unique_ptr<RtRoadbookModel> roadbook;
    QString panelTitle, proposedName;
    QStringList panelFilters;
    FileDialogs::Done answer;
    QTemporaryDir folder;
};

TEST_F(RtRoadbookModelTest, RowsFollowTheSelectedRouteAndTheIntervalWhileOpen)
{
    EXPECT_TRUE(roadbook->hasRoute());
    // Seven points give six rows, as the departure has none. Row n is therefore point n + 1: the
    // tack at point 2 is in row 1, and the engine at point 5 in row 4.
    EXPECT_EQ(roadbook->rowCount(), 6);
    EXPECT_EQ(roadbook->columnCount(), 16);
    EXPECT_EQ(roadbook->subtitle(), u"Une ligne par isochrone · pas de 30 min · 6 points"_s);
    EXPECT_EQ(cell(0, 0), u"+30 min"_s);
    EXPECT_EQ(cell(5, 0), u"+3 h"_s);
    EXPECT_EQ(cell(1, 15), u"Virement"_s);
    EXPECT_EQ(roadbook->data(roadbook->index(4, 4), RtRoadbookModel::CellColorRole).toString(), u"#8b5cf6"_s);

    RoutingRequest request;
    // Three hours in steps of 15 minutes make 12 rows, so half of them fall between two points of
    // the route.
    request.options.isochroneIntervalMinutes = 15;
    model->currentRequest.set(request);
    TestAsync::spin();
    EXPECT_EQ(roadbook->rowCount(), 12);
    EXPECT_EQ(roadbook->subtitle(), u"Une ligne par isochrone · pas de 15 min · 12 points"_s);

    // closed, it follows nothing; opened again, it reads the store afresh
    roadbook->setActive(false);
    model->result.set(std::nullopt);
    TestAsync::spin();
    // The result is already gone from the store, yet the closed sheet still has its old rows.
    EXPECT_EQ(roadbook->rowCount(), 12);
    roadbook->setActive(true);
    TestAsync::spin();
    EXPECT_FALSE(roadbook->hasRoute());
    EXPECT_EQ(roadbook->rowCount(), 0);
    // The interval still comes from the request, which outlives the result. French uses the
    // singular for zero, hence "0 point".
    EXPECT_EQ(roadbook->subtitle(), u"Une ligne par isochrone · pas de 15 min · 0 point"_s);
    roadbook->exportCsv();
    EXPECT_FALSE(answer) << "no route, nothing to export";
}

TEST_F(RtRoadbookModelTest, TheWidthChoosesTheLayoutAndKeepsTheExportAndTheOpenedRows)
{
    roadbook->setWidth(900);
    EXPECT_TRUE(roadbook->regular());
    roadbook->toggleExpanded(2);
    roadbook->exportCsv();
    ASSERT_TRUE(roadbook->exporting());
    // The switch lies at 700: 699 is still the list and 700 already the table. The export is
    // pending on its panel across both changes.
    roadbook->setWidth(699);
    EXPECT_FALSE(roadbook->regular());
    EXPECT_TRUE(roadbook->exporting()) << "the switch lost the export";
    EXPECT_TRUE(roadbook->data(roadbook->index(2, 0), RtRoadbookModel::ExpandedRole).toBool());
    // A second press while the first export waits. One answer to the panel must still be enough to
    // finish.
    roadbook->exportCsv();
    roadbook->setWidth(700);
    EXPECT_TRUE(roadbook->regular());
    answerPanel(folder.filePath(u"roadbook.csv"_s));
    EXPECT_TRUE(QFile::exists(folder.filePath(u"roadbook.csv"_s)));
}

TEST_F(RtRoadbookModelTest, ACancelledPanelWritesNothingAndSaysNothing)
{
    roadbook->exportCsv();
    EXPECT_EQ(panelTitle, u"Exporter le roadbook"_s);
    // The proposed name is built from the route's profile and its departure date.
    EXPECT_EQ(proposedName, u"pelorin-route-sailing-2026-05-01.csv"_s);
    EXPECT_EQ(panelFilters, QStringList{u"CSV (*.csv)"_s});
    answerPanel(std::nullopt);
    EXPECT_FALSE(roadbook->exporting());
    EXPECT_TRUE(roadbook->exportError().isEmpty());
    // Checks the folder itself, so a temporary file left behind would fail the test as well.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(RtRoadbookModelTest, ADiskThatRefusesTheWriteSaysSoInFrench)
{
    // a folder that is a file: refused for every user, root included
    QFile blocker(folder.filePath(u"pas-un-dossier"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Opening and closing is enough to leave an empty regular file, and nothing can be created
    // beneath it.
    blocker.close();
    roadbook->exportCsv();
    answerPanel(folder.filePath(u"pas-un-dossier/roadbook.csv"_s));
    EXPECT_EQ(roadbook->exportError(), RtRoadbookModel::kWriteFailedText);
    EXPECT_TRUE(roadbook->hasRoute()) << "the sheet keeps its rows";
    roadbook->dismissError();
    EXPECT_TRUE(roadbook->exportError().isEmpty());

    // the next export that works clears nothing it should not and writes the file
    roadbook->exportCsv();
    answerPanel(folder.filePath(u"roadbook.csv"_s));
    EXPECT_TRUE(roadbook->exportError().isEmpty());
}

TEST_F(RtRoadbookModelTest, AFullDiskSaysSoInFrenchAndKeepsTheOldFile)
{
    // A small volume of its own, 128 KiB, so that filling it does not touch the real disk. Where
    // it cannot be mounted the test is skipped, not failed.
    FullDisk disk(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/roadbook-full"_s, 128 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    const QString path = disk.folder() + u"/roadbook.csv"_s;
    // Written before the disk is filled, since afterwards there would be no room for it. It is the
    // content that the refused export must leave intact.
    ASSERT_TRUE(AtomicFile::writeUserFile(path, "ancien"));
    ASSERT_TRUE(disk.fill());
    roadbook->exportCsv();
    answerPanel(path);
    EXPECT_EQ(roadbook->exportError(), RtRoadbookModel::kWriteFailedText);
    EXPECT_EQ(AtomicFile::read(path), QByteArray("ancien")) << "never an empty or short roadbook in place of the old one";

    disk.free();
    // The same model exports again after its failure, which shows that the error does not block
    // later attempts and is cleared by a good one.
    roadbook->exportCsv();
    answerPanel(path);
    EXPECT_TRUE(roadbook->exportError().isEmpty());
    // A missing file becomes an empty array, so the size check below fails cleanly instead of
    // dereferencing nothing.
    const QByteArray written = AtomicFile::read(path).value_or(QByteArray());
    EXPECT_TRUE(written.size() > 100 && written != "ancien") << "the roadbook once space came back";
}

/** The rows of a CSV file as Python's csv module reads them. */
std::optional<std::vector<QStringList>> pythonCsvRows(const QString &path)
{
    // Two kinds of nothing are kept apart: no Python at all gives an empty optional, and the
    // caller skips; a Python that fails gives an empty list, and the caller's line count fails.
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty())
        return std::nullopt;
    QProcess process;
    // strict=True makes malformed CSV an error, and newline='' leaves line ends to the csv module.
    // The rows come back as JSON, so no CSV parsing of our own is involved. The path is a separate
    // argument and needs no quoting.
    process.start(python, {u"-c"_s,
                           u"import csv, json, sys\n"
                           u"with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                           u"    print(json.dumps(list(csv.reader(f, strict=True))))\n"_s,
                           path});
    // A run longer than 20 seconds counts as a failure, as does a non-zero exit code.
    if (!process.waitForFinished(20'000) || process.exitCode() != 0)
        return std::vector<QStringList>{};
    std::vector<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields.push_back(field.toString());
        rows.push_back(fields);
    }
    return rows;
}

QString csvDegrees(const QString &field)
{
    // Rounds halves away from zero, so 179.5 gives 180°. Adding 0.0 turns a negative zero into a
    // plain one: -0.3 would otherwise print as "-0°".
    return QString::number(std::round(field.toDouble()) + 0.0, 'f', 0) + u'°';
}

QString csvFigure(const QString &field, const QString &unit)
{
    // An empty field means the figure is unknown and reads as a dash in the table; a written 0
    // would still be shown as a number.
    return field.isEmpty() ? u"—"_s : RoutingFormat::number(field.toDouble(), 1) + unit;
}

// Every step of this route falls on a point, so each row of the table is a line of the file.
TEST_F(RtRoadbookModelTest, TheExportedFileReadsBackAsTheRouteAndAgreesWithTheTable)
{
    roadbook->exportCsv();
    // The name is filled in when the panel opens, so it can be read only after exportCsv().
    const QString path = folder.filePath(proposedName);
    answerPanel(path);
    ASSERT_TRUE(roadbook->exportError().isEmpty());
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    ASSERT_TRUE(bytes);
    // The file must hold exactly the text the CSV writer makes; the checks after it then establish
    // that this text is well-formed and agrees with the table.
    EXPECT_EQ(QString::fromUtf8(*bytes), RtRoadbookCsv::make(roadbookModelRoute()).text);

    const std::optional<std::vector<QStringList>> rows = pythonCsvRows(path);
    if (!rows)
        GTEST_SKIP() << "no python3 to read the file with";
    const RtOptimizedRoute route = roadbookModelRoute();
    ASSERT_EQ(rows->size(), route.points.size() + 1) << "a header, then one line per point";
    EXPECT_EQ(rows->front().join(u','), u"time,latitude,longitude,heading_deg,cog_deg,stw_kn,sog_kn,tws_kn,twd_from_deg,"
                                        u"twa_deg,gust_kn,wave_m,current_kn,mode,manoeuvre"_s);
    ASSERT_EQ(roadbook->rowCount(), int(route.points.size()) - 1);
    for (int row = 0; row < roadbook->rowCount(); ++row) {
        const QStringList &line = rows->at(size_t(row) + 2);
        // Stops here on a wrong width, as the checks below read fields up to index 14.
        ASSERT_EQ(line.size(), 15) << "line " << row + 2;
        SCOPED_TRACE(testing::Message() << "row " << row);
        EXPECT_EQ(RoutingFormat::date(line[0]), cell(row, 1));
        EXPECT_EQ(Fmt::coordinate(line[1].toDouble(), line[2].toDouble()), cell(row, 2));
        // The file has a mode but no sail name, so the name is taken from the route; the mode
        // alone decides whether the row shows the engine.
        EXPECT_EQ(line[13] == u"engine" ? u"Moteur"_s : route.points[size_t(row) + 1].sail.value_or(u"Voile"_s),
                  cell(row, 4));
        EXPECT_EQ(csvDegrees(line[3]), cell(row, 5));
        EXPECT_EQ(csvDegrees(line[4]), cell(row, 6));
        EXPECT_EQ(csvFigure(line[5], u" kn"_s), cell(row, 7));
        EXPECT_EQ(csvFigure(line[6], u" kn"_s), cell(row, 8));
        EXPECT_EQ(csvFigure(line[7], u" kn"_s), cell(row, 9));
        EXPECT_EQ(csvDegrees(line[8]), cell(row, 10));
        EXPECT_EQ(csvDegrees(line[9]), cell(row, 11));
        // Row 2 is the point without gust or wave height: its two empty fields must match the
        // dashes in the table.
        EXPECT_EQ(csvFigure(line[10], u" kn"_s), cell(row, 12));
        EXPECT_EQ(csvFigure(line[11], u" m"_s), cell(row, 13));
        EXPECT_EQ(csvFigure(line[12], u" kn"_s), cell(row, 14));
        // A tack is the one manoeuvre in this route, so each other row has to show a dash.
        EXPECT_EQ(line[14] == u"tack" ? u"Virement"_s : u"—"_s, cell(row, 15));
    }
}

} // namespace
