// The link card's rows model: a new set of rows tells only the rows that came or went and the
// values that changed, so the card's row views live on from one second to the next.

#include "Instruments/InstrumentsRowsModel.h"

#include <QtTest/QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using Rows = std::vector<InstrumentsRowsModel::Row>;

// One change from a first set of rows to a second, with the exact sequence of signals it must
// cause. Labels identify rows; a row whose label stays and whose value differs counts as changed.
struct RowsCase
{
    const char *name;
    Rows before;
    Rows after;
    /** What the model told, in order: "-2" row 2 left, "+1" row 1 came, "=3" row 3's value changed. */
    std::vector<std::string> told;
};

class InstrumentsRowsModelTest : public ::testing::TestWithParam<RowsCase>
{
};

TEST_P(InstrumentsRowsModelTest, TellsOnlyWhatMoved)
{
    const RowsCase &c = GetParam();
    InstrumentsRowsModel model;
    // Checks the model's own consistency at each signal, such as row counts and indexes, and ends
    // the program at the first breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Set before the recorders below are connected, so told holds only the signals of the second
    // call.
    model.setRows(c.before);
    std::vector<std::string> told;
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int first, int last) {
        // A range is spelled out upwards, so one signal for rows 2 to 3 would read "-2", "-3". The
        // table's "-3", "-2" therefore demands separate removals from the bottom up, which keep
        // the numbers of the rows still to be removed valid.
        for (int row = first; row <= last; ++row)
            told.push_back("-" + std::to_string(row));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row)
            told.push_back("+" + std::to_string(row));
    });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
        for (int row = from.row(); row <= to.row(); ++row)
            told.push_back("=" + std::to_string(row));
    });
    // Recorded so that a reset, which would make the views rebuild all their rows, shows up as a
    // mismatch.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { told.push_back("reset"); });
    model.setRows(c.after);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(model.rows(), c.after);
    // The signals could be right while the content is not, so each row is also read back through
    // the roles, as a view reads it.
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_EQ(model.data(model.index(row), InstrumentsRowsModel::LabelRole).toString(), c.after[size_t(row)].label);
        EXPECT_EQ(model.data(model.index(row), InstrumentsRowsModel::ValueRole).toString(), c.after[size_t(row)].value);
    }
}

const QString kAddress = QStringLiteral("Adresse");
const QString kRate = QStringLiteral("Débit");
const QString kValid = QStringLiteral("Trames valides");
const QString kLast = QStringLiteral("Dernière trame");

// In RowsGo, rows 3, 2 and 0 leave first, which brings the rate up to row 0, where its new value
// is then told as "=0". In AnotherOrder no move is told: the rate is inserted at 0, giving rate,
// address, rate, and the leftover at row 2 is removed. For that moment the same label is in the
// model twice.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstrumentsRowsModelTest,
    ::testing::Values(
        RowsCase{"SameRows", {{kAddress, u"TCP a:1"_s}, {kRate, u"1 msg/s"_s}}, {{kAddress, u"TCP a:1"_s}, {kRate, u"1 msg/s"_s}}, {}},
        RowsCase{"OneValue",
                 {{kAddress, u"TCP a:1"_s}, {kRate, u"1 msg/s"_s}, {kLast, u"il y a 2 s"_s}},
                 {{kAddress, u"TCP a:1"_s}, {kRate, u"1 msg/s"_s}, {kLast, u"il y a 3 s"_s}},
                 {"=2"}},
        RowsCase{"ARowComesBetween",
                 {{kAddress, u"TCP a:1"_s}, {kRate, u"0 msg/s"_s}},
                 {{kAddress, u"TCP a:1"_s}, {kRate, u"1 msg/s"_s}, {kValid, u"100\u00A0% · 1"_s}},
                 {"=1", "+2"}},
        RowsCase{"ARowComesFirst", {{kRate, u"0 msg/s"_s}}, {{kAddress, u"TCP a:1"_s}, {kRate, u"0 msg/s"_s}}, {"+0"}},
        RowsCase{"RowsGo",
                 {{kAddress, u"TCP a:1"_s}, {kRate, u"1 msg/s"_s}, {kValid, u"100\u00A0% · 1"_s}, {kLast, u"à l’instant"_s}},
                 {{kRate, u"0 msg/s"_s}},
                 {"-3", "-2", "-0", "=0"}},
        RowsCase{"FromNothing", {}, {{kAddress, u"TCP a:1"_s}, {kRate, u"0 msg/s"_s}}, {"+0", "+1"}},
        RowsCase{"ToNothing", {{kAddress, u"TCP a:1"_s}, {kRate, u"0 msg/s"_s}}, {}, {"-1", "-0"}},
        RowsCase{"AnotherOrder",
                 {{kAddress, u"TCP a:1"_s}, {kRate, u"0 msg/s"_s}},
                 {{kRate, u"0 msg/s"_s}, {kAddress, u"TCP a:1"_s}},
                 {"+0", "-2"}}),
    [](const ::testing::TestParamInfo<RowsCase> &info) { return std::string(info.param.name); });

TEST(InstrumentsRowsModel, ValueByLabel)
{
    InstrumentsRowsModel model;
    model.setRows({{kAddress, QStringLiteral("TCP a:1")}});
    EXPECT_EQ(model.value(kAddress), QStringLiteral("TCP a:1"));
    // An unknown label gives an empty optional, which is distinct from a row whose value is an
    // empty string.
    EXPECT_FALSE(model.value(kRate));
}

} // namespace
