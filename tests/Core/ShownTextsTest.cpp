// The rules of the texts a person reads (tests/Support/ShownTexts.h), on texts that keep and
// break them, and over the French strings of the sources: a speed in "nd", a number printed
// with a decimal point beside its unit, a position in another form or a fixed plural after a
// placeholder fails with the file and line.

#include "Support/ShownTexts.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

struct ShownRuleCase
{
    std::string name;
    QString text;
    QStringList broken;
    friend void PrintTo(const ShownRuleCase &c, std::ostream *os) { *os << c.name; }
};

class ShownTextsRuleTest : public ::testing::TestWithParam<ShownRuleCase>
{
};

TEST_P(ShownTextsRuleTest, FindsTheBrokenRules)
{
    EXPECT_EQ(ShownTexts::brokenRules(GetParam().text), GetParam().broken) << qPrintable(GetParam().text);
}

const QString kRuleSpeed = u"speed unit other than \"kn\""_s;
const QString kRulePoint = u"decimal point in a number"_s;
const QString kRulePosition = u"position not in the display form"_s;
const QString kRuleDecimalDegrees = u"position in decimal degrees"_s;
const QString kRulePlural = u"plural that does not agree"_s;
const QString kRuleAge = u"age written backwards"_s;
const QString kRuleEnglish = u"English word"_s;

INSTANTIATE_TEST_SUITE_P(
    Texts, ShownTextsRuleTest,
    ::testing::Values(
        ShownRuleCase{"knots", u"Session 0,0 NM · max 6,2 kn"_s, {}},
        ShownRuleCase{"nd", u"1,1 nd"_s, {kRuleSpeed}},
        ShownRuleCase{"ndUnitAlone", u"TWS nd"_s, {kRuleSpeed}},
        ShownRuleCase{"kts", u"12 kts"_s, {kRuleSpeed}},
        ShownRuleCase{"knotsSpelledOut", u"Seuil de 0 à 60 nœuds"_s, {}},
        ShownRuleCase{"wordsWithNd", u"Fond de sable, mondial"_s, {}},
        ShownRuleCase{"decimalComma", u"15,9 / 20 m"_s, {}},
        ShownRuleCase{"decimalPoint", u"0.11 NM"_s, {kRulePoint}},
        ShownRuleCase{"negativeDecimalPoint", u"Cap -3.5°"_s, {kRulePoint}},
        ShownRuleCase{"address", u"http://127.0.0.1:8080/v1.2/carte"_s, {}},
        ShownRuleCase{"fileName", u"journal-2026.05.pdf"_s, {}},
        ShownRuleCase{"version", u"PelorinLink 2.4.1"_s, {}},
        ShownRuleCase{"displayPosition", u"47°05,660 N  003°22,866 W"_s, {}},
        ShownRuleCase{"latitudeAlone", u"47°05,660 N"_s, {}},
        ShownRuleCase{"minutesToTwoDecimals", u"47°30.00' N"_s, {kRulePoint, kRulePosition}},
        ShownRuleCase{"minutesWithAMark", u"47°30,000' N"_s, {kRulePosition}},
        ShownRuleCase{"unpaddedLongitude", u"3°22,866 W"_s, {kRulePosition}},
        ShownRuleCase{"decimalDegreesPoint", u"47.5400°, -3.4300°"_s, {kRulePoint, kRuleDecimalDegrees}},
        ShownRuleCase{"decimalDegreesComma", u"47,6921 ; -3,3811"_s, {kRuleDecimalDegrees}},
        ShownRuleCase{"angle", u"045° NE"_s, {}},
        ShownRuleCase{"pluralAfterOne", u"8 virements · 1 empannages"_s, {kRulePlural}},
        ShownRuleCase{"singularAfterMany", u"3 virement"_s, {kRulePlural}},
        ShownRuleCase{"agreeing", u"1 virement · 0 empannage · 2 points · 1 fois · 1 mois"_s, {}},
        ShownRuleCase{"decimalBeforePlural", u"1,5 milles"_s, {}},
        ShownRuleCase{"hedgedPlural", u"Importer 1 point(s)"_s, {kRulePlural}},
        ShownRuleCase{"weatherModelName", u"GFS Wave 0.25°"_s, {}},
        ShownRuleCase{"licenceName", u"Bathymétrie EMODnet, CC BY 4.0"_s, {}},
        ShownRuleCase{"licenceNameBesideAFigure", u"CC BY-SA 3.0 · 2.5 NM"_s, {kRulePoint}},
        ShownRuleCase{"ageForward", u"il y a 4 s"_s, {}},
        ShownRuleCase{"ageBackward", u"4 s il y a"_s, {kRuleAge}},
        ShownRuleCase{"english", u"WEATHER ROUTING"_s, {kRuleEnglish}},
        ShownRuleCase{"brandName", u"Windy"_s, {}},
        ShownRuleCase{"french", u"Routage météo"_s, {}}),
    [](const auto &row) { return row.param.name; });

/** The string literals of one line of source, escapes left as they are. */
QStringList sourceLiterals(const QString &line)
{
    static const QRegularExpression literal(uR"re("((?:[^"\\]|\\.)*)")re"_s);
    QStringList found;
    for (auto it = literal.globalMatch(line); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

/**
 * What a literal of the sources breaks: the rules of a shown text, and the ways a literal
 * builds a shown value wrongly, as a printf number with its unit or a fixed plural after a
 * placeholder. English is looked for in the texts a view gives to show only (`view`): the
 * sources hold keys, codes, log lines and the developers' tools, and what C++ shows is
 * checked on screen.
 */
QStringList sourceRules(const QString &literal, bool view = true)
{
    static const QRegularExpression printfWithUnit(
        uR"re(%[-+ 0#]*\d*\.[1-9]\d*[fg]\s*(kn|nd|NM|nm|m|km|°|hPa|%%|s)(?![\p{L}]))re"_s,
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression placeholderPlural(
        uR"re(%\d+\s+(virement|empannage|point|jour|heure|minute|entrée|message|photo|moment|bateau|alarme|membre|page|zone|fichier|élément|escale|tâche|cible)s(?![\p{L}]))re"_s,
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList broken;
    // the rules on the literal's words: a placeholder or printf field stands for a number
    QString words = literal;
    words.replace(QRegularExpression(uR"(%[-+ 0#]*\d*(\.\d+)?(ll|l)?[dfgsi@]|%\d+)"_s), u"0"_s);
    for (const QString &rule : ShownTexts::brokenRules(words))
        if (rule != u"decimal point in a number" && rule != u"plural that does not agree" && (view || rule != u"English word"))
            broken << rule;
    if (literal.contains(printfWithUnit))
        broken << u"number with its unit printed with a decimal point"_s;
    // a fixed limit ("%1 points au maximum") is never one
    if (literal.contains(placeholderPlural) && !literal.contains(u"au maximum"))
        broken << u"plural that does not agree"_s;
    return broken;
}

/** A line of code rather than a comment. */
bool isSourceCode(const QString &line)
{
    const QString trimmed = line.trimmed();
    return !(trimmed.startsWith(u"//") || trimmed.startsWith(u"*") || trimmed.startsWith(u"/*")
             || trimmed.startsWith(u"#include") || trimmed.startsWith(u"import "));
}

/** A QML line that gives a text to show: a text, title, label, caption or accessible name, or a qsTr. */
const QRegularExpression kShownProperty(
    uR"re(\b(text|title|label|caption|subtitle|message|eyebrow|Accessible\.\w+)\s*:|qsTr\()re"_s);

TEST(ShownTextsSourceTest, FrenchStringsOfTheSourcesKeepTheRules)
{
    const QString root = QStringLiteral(PLK_SOURCE_DIR "/src");
    QDirIterator files(root, {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    int scanned = 0;
    std::string report;
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        ++scanned;
        int number = 0;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            ++number;
            const QString line = QString::fromUtf8(raw);
            // an input's example shows what a person may type, in the forms the readers take
            if (!isSourceCode(line) || line.contains(u"placeholder"))
                continue;
            // a literal compared with is a key ("loading"), not a text to show
            static const QRegularExpression compared(uR"re([!=]==?\s*"[^"]*")re"_s);
            for (const QString &literal : sourceLiterals(QString(line).remove(compared)))
                for (const QString &rule : sourceRules(literal, path.endsWith(u".qml") && line.contains(kShownProperty)))
                    report += "\n  " + QDir(root).relativeFilePath(path).toStdString() + ":" + std::to_string(number)
                              + ": \"" + literal.toStdString() + "\": " + rule.toStdString();
        }
    }
    EXPECT_GT(scanned, 100) << "the sources were not found under " << qPrintable(root);
    EXPECT_TRUE(report.empty()) << "strings of the sources:" << report;
}

TEST(ShownTextsSourceTest, FindsTheWaysASourceBuildsAValueWrongly)
{
    EXPECT_EQ(sourceRules(u"%.1f nd"_s), (QStringList{kRuleSpeed, u"number with its unit printed with a decimal point"_s}));
    EXPECT_EQ(sourceRules(u"%.4f°, %.4f°"_s), QStringList{u"number with its unit printed with a decimal point"_s});
    EXPECT_EQ(sourceRules(u"%1 virements · %2 empannages"_s), QStringList{kRulePlural});
    EXPECT_EQ(sourceRules(u"south=%.5f&west=%.5f"_s), QStringList{});
    EXPECT_EQ(sourceRules(u"%.0f hPa"_s), QStringList{});
    EXPECT_EQ(sourceRules(u"%1 pages au maximum"_s), QStringList{});
    EXPECT_EQ(sourceRules(u"Routage WEATHER"_s), QStringList{kRuleEnglish});
    EXPECT_EQ(sourceRules(u"unknown command"_s, false), QStringList{});
    EXPECT_EQ(sourceRules(u"Fond de sable"_s), QStringList{});
}

} // namespace
