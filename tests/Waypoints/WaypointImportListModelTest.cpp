// The import review's rows: a position is written as everywhere else in the program, whatever
// form the source gave it, and a coordinate that does not read stays as found, to be corrected.

#include "Waypoints/WaypointImportListModel.h"
#include "Waypoints/WaypointImportParser.h"

#include <QtTest/QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <string>

namespace {

struct ImportPositionCase
{
    std::string name;
    QString lat;
    QString lng;
    std::string expected;
    friend void PrintTo(const ImportPositionCase &c, std::ostream *os) { *os << c.name; }
};

class WaypointImportListModelTest : public ::testing::TestWithParam<ImportPositionCase>
{
};

TEST_P(WaypointImportListModelTest, WritesThePositionThroughTheCoordinateFormat)
{
    WaypointImportListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    WaypointImportRow row;
    row.id = QStringLiteral("row-0");
    row.name = QStringLiteral("Port-Tudy");
    row.lat = GetParam().lat;
    row.lng = GetParam().lng;
    model.setRows({row});

    const QString position = model.data(model.index(0), WaypointImportListModel::PositionRole).toString();
    EXPECT_EQ(position.toStdString(), GetParam().expected);
    // the texts the user edits stay as they were
    EXPECT_EQ(model.data(model.index(0), WaypointImportListModel::LatRole).toString(), GetParam().lat);
}

// Rows as the parser leaves them: canonical decimal degrees when read, else the text as found.
INSTANTIATE_TEST_SUITE_P(
    Rows, WaypointImportListModelTest,
    ::testing::Values(
        ImportPositionCase{"DecimalDegrees", QStringLiteral("47.6445"), QStringLiteral("-3.4462"),
                           "47°38,670 N  003°26,772 W"},
        ImportPositionCase{"SouthEast", QStringLiteral("-33.85"), QStringLiteral("151.2"), "33°51,000 S  151°12,000 E"},
        ImportPositionCase{"Whole", QStringLiteral("48"), QStringLiteral("-5"), "48°00,000 N  005°00,000 W"},
        ImportPositionCase{"UnreadableLongitude", QStringLiteral("47.5"), QStringLiteral("3°20'X"),
                           "47°30,000 N  3°20'X"},
        ImportPositionCase{"MissingLatitude", QString(), QStringLiteral("-3.5"), "—  003°30,000 W"}),
    [](const auto &info) { return info.param.name; });

// A row the user corrects by hand loses what its reading warned about; a new name keeps it.
TEST(WaypointImportListEditTest, APositionCorrectedByHandLosesItsWarning)
{
    WaypointImportListModel model;
    std::vector<WaypointImportRow> rows = WaypointImportParser::parse(
        QStringLiteral("Port-Tudy 47.6445, -3.4462\nLes Glénan\n47°43.2'N"));
    ASSERT_EQ(rows.size(), 2U);
    model.setRows(std::move(rows));
    const auto warning = [&](int row) { return model.data(model.index(row), WaypointImportListModel::WarningRole).toString(); };
    ASSERT_EQ(warning(0), WaypointImportParser::kOrderWarning);
    ASSERT_EQ(warning(1), WaypointImportParser::kUnreadableWarning);

    model.setName(0, QStringLiteral("Port Tudy"));
    EXPECT_EQ(warning(0), WaypointImportParser::kOrderWarning) << "the position is still as read";
    model.setLat(0, QStringLiteral("47.6446"));
    EXPECT_TRUE(warning(0).isEmpty());
    model.setLng(1, QStringLiteral("4°00.5'W"));
    EXPECT_TRUE(warning(1).isEmpty());
    EXPECT_TRUE(model.data(model.index(1), WaypointImportListModel::ValidRole).toBool());
}

} // namespace
