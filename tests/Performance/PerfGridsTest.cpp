#include "Performance/PerfGrids.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPolarMath.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfValidation.h"
#include "PerfTestPrint.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cmath>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QString kPolarFixtures = QStringLiteral(PLK_SOURCE_DIR "/tests/Performance/fixtures/polars/");

QString fixtureText(const QString &name)
{
    QFile file(kPolarFixtures + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()); // invalid sequences become U+FFFD, as the import reads them
}

std::vector<double> numbersOf(const JSONValue &value)
{
    std::vector<double> out;
    for (const JSONValue &element : *value.asArray())
        out.push_back(*element.asDouble());
    return out;
}

TEST(PerfPolarFixtures, ReadAsTheirTableSays)
{
    // expected.json, beside the fixtures: each file's polar axes and grid, or its French error.
    QFile file(kPolarFixtures + u"expected.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<JSONValue> table = JSONValue::from(file.readAll());
    ASSERT_TRUE(table && table->asObject());
    const QStringList onDisk = QDir(kPolarFixtures).entryList(QDir::Files).filter(QRegularExpression(u"\\.(pol|csv|txt)$"_s));
    EXPECT_EQ(qsizetype(table->asObject()->size()), onDisk.size()) << "every fixture has a row";
    for (const auto &[name, expected] : *table->asObject()) {
        SCOPED_TRACE(name.toStdString());
        const QString text = fixtureText(name);
        ASSERT_FALSE(text.isEmpty());
        if (const JSONValue *error = expected[u"error"]) {
            try {
                (void)PerfMath::parsePolar(text, name);
                ADD_FAILURE() << "read";
            } catch (const PerfError &failure) {
                EXPECT_EQ(failure.message(), *error->asString());
            }
            continue;
        }
        const PerfPolar polar = PerfMath::parsePolar(text, name);
        EXPECT_EQ(polar.tws, numbersOf(*expected[u"tws"]));
        EXPECT_EQ(polar.twa, numbersOf(*expected[u"twa"]));
        std::vector<std::vector<double>> speeds;
        for (const JSONValue &row : *expected[u"speeds"]->asArray())
            speeds.push_back(numbersOf(row));
        EXPECT_EQ(polar.speeds, speeds);
        EXPECT_EQ(polar.source, u"Import · "_s + name);
        EXPECT_EQ(polar.name, name.section(u'.', 0, -2));
    }
}

TEST(PerfPolarParse, NamesThePolarAfterTheFile)
{
    const QString text = fixtureText(u"tab.pol"_s);
    EXPECT_EQ(PerfMath::parsePolar(text, u"a.b.csv"_s).name, u"a.b"_s);
    EXPECT_EQ(PerfMath::parsePolar(text, u"sans-point"_s).name, u"sans-point"_s);
    EXPECT_EQ(PerfMath::parsePolar(text, QString(120, u'n') + u".pol"_s).name.size(), 100);
    EXPECT_EQ(PerfMath::parsePolar(text, QString(200, u's')).source.size(), 160);
    try {
        (void)PerfMath::parsePolar(text, u".pol"_s);
        FAIL() << "read";
    } catch (const PerfError &error) {
        EXPECT_EQ(error.message(), u"Nom de polaire invalide."_s);
    }
}

TEST(PerfPolarParse, ReadsNumbersByTheCellRule)
{
    EXPECT_EQ(PerfMath::numberCell(u" 12,5 "_s), 12.5);
    EXPECT_EQ(PerfMath::numberCell(u"12.5"_s), 12.5);
    EXPECT_EQ(PerfMath::numberCell(u"+3"_s), 3);
    EXPECT_EQ(PerfMath::numberCell(u".5"_s), 0.5);
    EXPECT_EQ(PerfMath::numberCell(u"1e1"_s), 10);
    EXPECT_TRUE(std::signbit(PerfMath::numberCell(u"-0"_s)));
    for (const QString &bad : {u""_s, u"12.5.1"_s, u"12,5,1"_s, u"1 2"_s, u"12kn"_s, u"1,000.5"_s, u"-"_s, u"NaN"_s,
                               u"0x10"_s, u"Infinity"_s, u"e5"_s, u"1e"_s, u"--1"_s})
        EXPECT_TRUE(std::isnan(PerfMath::numberCell(bad))) << bad.toStdString();
    EXPECT_EQ(PerfMath::numberCell(u"1e309"_s), std::numeric_limits<double>::infinity());
    EXPECT_EQ(PerfMath::numberCell(u"-1e309"_s), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(PerfMath::numberCell(u"1e-400"_s), 0);
    EXPECT_EQ(PerfMath::numberCell(QString(400, u'9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(PerfMath::jsNumber(QString()), 0);
}

TEST(PerfPolarExport, WritesTheExampleInTheProgramsForm)
{
    const QString text = PerfMath::exportPolar(PerfMath::examplePolar());
    EXPECT_TRUE(text.startsWith(u"TWA/TWS\t6\t8\t10\t12\t14\t16\t20\t25\n32\t2.06\t"_s)) << text.left(80).toStdString();
    EXPECT_FALSE(text.endsWith(u'\n'));
    EXPECT_EQ(text.count(u'\n'), 17);
}

/** A valid polar of random axes and speeds, any number of decimals. */
PerfPolar randomPolar(std::mt19937_64 &random)
{
    std::uniform_int_distribution<int> count(2, 40);
    std::uniform_real_distribution<double> step(0.001, 1.9);
    std::uniform_real_distribution<double> speed(0, 60);
    PerfPolar polar;
    polar.name = u"Aléatoire"_s;
    polar.source = u"Import"_s;
    double tws = std::uniform_real_distribution<double>(0, 3)(random);
    for (int i = count(random); i > 0; --i, tws += step(random))
        polar.tws.push_back(tws);
    double twa = std::uniform_real_distribution<double>(0, 20)(random);
    std::uniform_real_distribution<double> angleStep(0.001, 4);
    for (int i = count(random); i > 0; --i, twa += angleStep(random))
        polar.twa.push_back(twa);
    for (size_t wi = 0; wi < polar.tws.size(); ++wi) {
        std::vector<double> row;
        for (size_t ai = 0; ai < polar.twa.size(); ++ai)
            row.push_back(ai % 7 == 0 ? 0.0 : speed(random));
        polar.speeds.push_back(std::move(row));
    }
    return polar;
}

TEST(PerfPolarExport, ReadsBackEqualWithSpeedsToTwoDecimals)
{
    std::mt19937_64 random(20260517);
    for (int round = 0; round < 300; ++round) {
        const PerfPolar polar = PerfMath::validatePolar(randomPolar(random));
        const PerfPolar back = PerfMath::parsePolar(PerfMath::exportPolar(polar), u"retour.pol"_s);
        ASSERT_EQ(back.tws, polar.tws);
        ASSERT_EQ(back.twa, polar.twa);
        for (size_t wi = 0; wi < polar.tws.size(); ++wi) {
            for (size_t ai = 0; ai < polar.twa.size(); ++ai)
                ASSERT_EQ(back.speeds[wi][ai], PerfMath::jsNumber(PerfMath::fixed(polar.speeds[wi][ai], 2)));
        }
        // Exported once more, the grid is the same text: nothing drifts.
        ASSERT_EQ(PerfMath::exportPolar(back), PerfMath::exportPolar(polar));
    }
}

TEST(PerfPolarExport, WritesANonFiniteSpeedSoThatNoReaderTakesIt)
{
    PerfPolar polar = PerfMath::examplePolar();
    polar.speeds[2][3] = std::numeric_limits<double>::infinity();
    try {
        (void)PerfMath::parsePolar(PerfMath::exportPolar(polar), u"x.pol"_s);
        FAIL() << "read";
    } catch (const PerfError &error) {
        EXPECT_EQ(error.message(), u"La grille doit être complète, avec des vitesses entre 0 et 60 kn. Une case vide n’est pas un zéro."_s);
    }
}

QString perfErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const PerfError &error) {
        return error.message();
    }
    return {};
}

TEST(PerfGridBadInput, RefusesOrReadsWithoutCrashing)
{
    const QString tooLarge(2'000'001, u'1');
    EXPECT_EQ(perfErrorOf([&] { (void)PerfMath::parsePolar(tooLarge, u"x.pol"_s); }), u"Fichier trop volumineux (2 Mo maximum)."_s);
    const QString oneLine = u"TWA;"_s + QString(1'999'000, u'5');
    EXPECT_EQ(perfErrorOf([&] { (void)PerfMath::parsePolar(oneLine, u"x.pol"_s); }), u"Le fichier ne contient pas de grille exploitable."_s);
    QString manyLines = u"TWA\t6\t10\n"_s;
    for (int i = 0; i < 100'000; ++i)
        manyLines += QString::number(i) + u"\t5\t6\n"_s;
    EXPECT_EQ(perfErrorOf([&] { (void)PerfMath::parsePolar(manyLines, u"x.pol"_s); }),
              u"Les axes doivent contenir 2 à 40 valeurs croissantes, sans doublon (TWS 0–80 kn, TWA 0–180°)."_s);
    const QString withNul = u"TWA\t6\t10\n45\t5\u0000\t6\n90\t6\t7\n"_s;
    EXPECT_EQ(perfErrorOf([&] { (void)PerfMath::parsePolar(withNul, u"x.pol"_s); }),
              u"La grille doit être complète, avec des vitesses entre 0 et 60 kn. Une case vide n’est pas un zéro."_s);
    const QString invalidUtf8 = QString::fromUtf8(QByteArray("TWA\t6\t10\n45\t5\t6\n90\t6\t7\xff\n"));
    EXPECT_FALSE(perfErrorOf([&] { (void)PerfMath::parsePolar(invalidUtf8, u"x.pol"_s); }).isEmpty());
    const QString longField = u"TWA\t6\t"_s + QString(10'000, u'1') + u"\n45\t5\t6\n90\t6\t7\n"_s;
    EXPECT_FALSE(perfErrorOf([&] { (void)PerfMath::parsePolar(longField, u"x.pol"_s); }).isEmpty());
    EXPECT_EQ(PerfMath::parsePolar(u"TWA\t-0\t10\n45\t5\t6\n90\t-0\t7\n"_s, u"x.pol"_s).speeds[0][1], 0.0);
}

PerfPolar chartPolar()
{
    PerfPolar polar;
    polar.name = u"P"_s;
    polar.tws = {6, 8, 10};
    polar.twa = {45, 90, 150};
    polar.speeds.assign(3, {5, 6, 5});
    return polar;
}

TEST(PerfSailChartGrid, ReadsCodesColumnByColumn)
{
    const QString text = u"TWA/TWS\t6\t8\t10.0\n45\tJ1 | J2|J1\t\t-\n90\tA2\tX1\tZ9|J1\n150\tB7|A2\tS2\t-\n"_s;
    const PerfSailChart chart = PerfMath::parseSailChart(text, chartPolar());
    EXPECT_EQ(chart.cells[0][0], (std::vector<QString>{u"J1"_s, u"J2"_s}));
    EXPECT_TRUE(chart.cells[1][0].empty());
    EXPECT_TRUE(chart.cells[2][0].empty());
    EXPECT_EQ(chart.cells[0][2], (std::vector<QString>{u"B7"_s, u"A2"_s}));
    std::vector<QString> ids;
    for (const PerfSail &sail : chart.sails)
        ids.push_back(sail.id);
    EXPECT_EQ(ids, (std::vector<QString>{u"J1"_s, u"J2"_s, u"A2"_s, u"B7"_s, u"X1"_s, u"S2"_s, u"Z9"_s}));
    EXPECT_EQ(chart.sails[2].color, u"#63aa8c"_s); // a default code keeps its colour
    EXPECT_EQ(chart.sails[3].color, u"#16b8a6"_s); // the fourth imported code takes the palette's fourth
    EXPECT_EQ(chart.name, u"Grille importée"_s);
    EXPECT_EQ(chart.source, u"Grille importée"_s);
    EXPECT_EQ(PerfMath::parseSailChart(PerfMath::exportSailChart(chartPolar(), chart), chartPolar()).cells, chart.cells);
}

TEST(PerfSailChartFixtures, ReadAsTheirTableSays)
{
    const QString folder = QStringLiteral(PLK_SOURCE_DIR "/tests/Performance/fixtures/sails/");
    QFile file(folder + u"expected.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<JSONValue> table = JSONValue::from(file.readAll());
    ASSERT_TRUE(table && table->asObject());
    for (const auto &[name, expected] : *table->asObject()) {
        SCOPED_TRACE(name.toStdString());
        QFile grid(folder + name);
        ASSERT_TRUE(grid.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(grid.readAll());
        if (const JSONValue *error = expected[u"error"]) {
            EXPECT_EQ(perfErrorOf([&] { (void)PerfMath::parseSailChart(text, chartPolar()); }), *error->asString());
            continue;
        }
        const PerfSailChart chart = PerfMath::parseSailChart(text, chartPolar());
        std::vector<QString> ids;
        for (const PerfSail &sail : chart.sails)
            ids.push_back(sail.id);
        std::vector<QString> expectedIds;
        for (const JSONValue &id : *expected[u"sails"]->asArray())
            expectedIds.push_back(*id.asString());
        EXPECT_EQ(ids, expectedIds);
        std::vector<std::vector<std::vector<QString>>> cells;
        for (const JSONValue &row : *expected[u"cells"]->asArray()) {
            cells.emplace_back();
            for (const JSONValue &cell : *row.asArray()) {
                cells.back().emplace_back();
                for (const JSONValue &code : *cell.asArray())
                    cells.back().back().push_back(*code.asString());
            }
        }
        EXPECT_EQ(chart.cells, cells);
        EXPECT_EQ(PerfMath::parseSailChart(PerfMath::exportSailChart(chartPolar(), chart), chartPolar()), chart);
    }
}

TEST(PerfSailChartGrid, RefusesWithTheFrenchTexts)
{
    const QString codes = u"Codes de voile invalides (20 caractères, 3 voiles par case maximum)."_s;
    const QString axes = u"La grille Sailchart doit utiliser les mêmes axes que la polaire. Exportez le modèle pour les retrouver."_s;
    const auto error = [](const QString &text) {
        return perfErrorOf([&] { (void)PerfMath::parseSailChart(text, chartPolar()); });
    };
    EXPECT_EQ(error(u"TWA\t6\t8\t10\n45\tJ1||J2\t-\t-\n90\t-\t-\t-\n150\t-\t-\t-\n"_s), codes);
    EXPECT_EQ(error(u"TWA\t6\t8\t10\n45\tA|B|C|D\t-\t-\n90\t-\t-\t-\n150\t-\t-\t-\n"_s), codes);
    EXPECT_EQ(error(u"TWA\t6\t8\t10\n45\tJ.1\t-\t-\n90\t-\t-\t-\n150\t-\t-\t-\n"_s), codes);
    EXPECT_EQ(error(u"TWA\t6\t8\n45\t-\t-\n90\t-\t-\n150\t-\t-\n"_s), axes);
    EXPECT_EQ(error(u"TWA\t6\t8\t12\n45\t-\t-\t-\n90\t-\t-\t-\n150\t-\t-\t-\n"_s), axes);
    EXPECT_EQ(error(u"TWA\t6\t8\t10\n45\t-\t-\n90\t-\t-\t-\n150\t-\t-\t-\n"_s), axes);
    EXPECT_EQ(error(u"Sailect\t6\t8\t10\n45\t-\t-\t-\n90\t-\t-\t-\n150\t-\t-\t-\n"_s),
              u"En-tête attendu : TWA/TWS. Le format Sailect .se nécessite un convertisseur ; utilisez une grille .sail ou .txt."_s);
    QString many = u"TWA\t6\t8\t10\n"_s;
    for (const char *row : {"45\tA|B|C\tD|E|F\tG", "90\tH|I|J\tK|L|M\t-", "150\t-\t-\t-"})
        many += QString::fromLatin1(row) + u'\n';
    EXPECT_EQ(error(many), u"12 voiles maximum."_s);
}

TEST(PerfPresets, TheExamplePolarIsValidAndClean)
{
    const PerfPolar polar = PerfMath::examplePolar();
    EXPECT_EQ(polar.name, u"Course-croisière 40\u2032"_s);
    EXPECT_EQ(polar.speeds.front(), (std::vector<double>{2.06, 2.58, 3.00, 3.43, 3.79, 4.10, 4.35, 4.74, 4.96, 5.03, 5.14,
                                                         5.11, 4.93, 4.49, 3.96, 3.28, 2.42}));
    EXPECT_EQ(polar.speeds.back(), (std::vector<double>{6.46, 6.88, 7.21, 7.53, 7.79, 8.01, 8.18, 8.43, 8.58, 8.62, 8.83,
                                                        8.87, 8.72, 8.35, 8.03, 7.65, 7.17}));
    EXPECT_EQ(PerfMath::validatePolar(polar), polar);
    const PolarAudit audit = PerfMath::auditPolar(polar);
    EXPECT_TRUE(audit.issues.empty());
    EXPECT_EQ(audit.score, 100);
    const PerfWorkspace workspace = PerfMath::newWorkspace(polar);
    EXPECT_EQ(PerfMath::validateWorkspace(workspace).sailchart, workspace.sailchart);
    EXPECT_EQ(PerfMath::polarTargets(polar, 12).up->angle >= 32, true);
}

TEST(PerfPresets, FillTheChartByTheirRules)
{
    const PerfPolar polar = PerfMath::examplePolar();
    const PerfSailChart asym = PerfMath::createSailChart(polar, u"asym"_s);
    EXPECT_EQ(asym.name, u"Croisière sportive"_s);
    EXPECT_EQ(asym.sails.size(), 5u);
    const auto cell = [&](const PerfSailChart &chart, double tws, double twa) {
        const auto wi = size_t(std::find(polar.tws.begin(), polar.tws.end(), tws) - polar.tws.begin());
        const auto ai = size_t(std::find(polar.twa.begin(), polar.twa.end(), twa) - polar.twa.begin());
        return QStringList(chart.cells[wi][ai].begin(), chart.cells[wi][ai].end()).join(u'|');
    };
    EXPECT_EQ(cell(asym, 6, 80), u"C0|J1"_s);
    EXPECT_EQ(cell(asym, 12, 80), u"C0|J1"_s);
    EXPECT_EQ(cell(asym, 14, 80), u"J1"_s);
    EXPECT_EQ(cell(asym, 16, 80), u"J1|J2"_s);
    EXPECT_EQ(cell(asym, 20, 80), u"J2"_s);
    EXPECT_EQ(cell(asym, 25, 80), u"J3"_s);
    EXPECT_EQ(cell(asym, 16, 150), u"A2"_s);
    EXPECT_EQ(cell(asym, 20, 150), u"A2|J2"_s);
    EXPECT_EQ(cell(asym, 25, 150), u"J3"_s);
    EXPECT_EQ(cell(asym, 10, 32), QString());
    const PerfSailChart race = PerfMath::createSailChart(polar, u"race"_s);
    EXPECT_EQ(cell(race, 10, 150), u"S2"_s);
    EXPECT_EQ(cell(race, 10, 135), u"A2"_s);
    const PerfSailChart cruise = PerfMath::createSailChart(polar, u"cruise"_s);
    for (const auto &row : cruise.cells)
        for (const auto &codes : row)
            for (const QString &code : codes)
                EXPECT_TRUE(code.startsWith(u'J')) << code.toStdString();
    const PerfSailChart other = PerfMath::createSailChart(polar, u"racing"_s);
    EXPECT_EQ(other.name, u"Croisière sportive"_s);
    EXPECT_EQ(other.sails.size(), 6u);
    PerfPolar strong = polar;
    strong.tws.back() = 40;
    EXPECT_TRUE(PerfMath::createSailChart(strong, u"race"_s).cells.back()[10].empty());
}

TEST(PerfPresets, ShowBuiltInNamesAndLeaveTheUsersOwn)
{
    PerfSail foc = PerfMath::defaultSails()[1];
    EXPECT_EQ(PerfMath::sailName(foc), u"Solent"_s);
    foc.name = u"Foc"_s;
    EXPECT_EQ(PerfMath::sailName(foc), u"Foc"_s);
    EXPECT_EQ(PerfMath::sailName({u"A2"_s, u"A2"_s, u"#000000"_s, {}}), u"A2"_s);
    PerfSailChart custom;
    custom.name = u"Course"_s;
    custom.source = u"Sailchart personnalisé"_s;
    EXPECT_EQ(PerfMath::sailChartName(custom), u"Course"_s);
    custom.name.reset();
    EXPECT_FALSE(PerfMath::sailChartName(custom));
    PerfPolar renamed = PerfMath::examplePolar();
    renamed.name = u"Mon bateau"_s;
    EXPECT_EQ(PerfMath::polarName(renamed), u"Mon bateau"_s);
    EXPECT_EQ(PerfMath::sourceLabel(u"Import · a.pol"_s), u"Import · a.pol"_s);
    EXPECT_EQ(PerfMath::sourceLabel(u"Grille importée"_s), u"Grille importée"_s);
}

} // namespace
