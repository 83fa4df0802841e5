// Pages drawn by the page cursor into an in-memory PDF, checked by outside tools (qpdf and
// poppler): a valid A4 document whose text can be read back at its place on the page, and whose
// glyphs of every script come from embedded subsets tagged as such.

#include "Logbook/LogbookPDFWriter.h"

#include "Logbook/LogbookCG.h"
#include "LogbookPDFTools.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

/** Two pages: a heading and a table long enough to go on under a repeated header band. */
QByteArray twoPageDocument()
{
    LogbookPDFWriter writer({u"Livre de bord - Étoile"_s, QString(), u"Pelorin"_s});
    LogbookPDFLayout layout(writer, [&layout](int page) {
        layout.text(u"%1 / 2"_s.arg(page), 12, 289, 7);
    });
    layout.beginPage();
    layout.heading(u"Équipage à bord"_s, u"Mouillage forain"_s);
    std::vector<LogbookPDFRow> rows;
    for (int i = 1; i <= 45; ++i) {
        LogbookPDFCell cell;
        cell.lines = {u"ligne%1"_s.arg(i)};
        rows.push_back(LogbookPDFRow{{{cell}}, std::nullopt, std::nullopt});
    }
    layout.table({{u"Note"_s, 186}}, rows);
    layout.endPage();
    return writer.finish();
}

using PDFWord = LogbookPDFWord;

TEST(LogbookPDFWriterTest, WritesAValidA4DocumentInMemory)
{
    const QByteArray pdf = twoPageDocument();
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(logbookPDFTool(u"qpdf"_s, {u"--check"_s, u"{pdf}"_s}, pdf).contains(u"No syntax or stream encoding errors"_s));
    const QString info = logbookPDFTool(u"pdfinfo"_s, {u"{pdf}"_s}, pdf);
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+2\\n"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Title:\\s+Livre de bord - Étoile\\n"_s))) << info.toStdString();
}

TEST(LogbookPDFWriterTest, TextIsReadBackAtItsPlace)
{
    const std::vector<PDFWord> words = logbookPDFWords(twoPageDocument());
    const auto find = [&](const QString &text) {
        const auto it = std::find_if(words.begin(), words.end(), [&](const PDFWord &w) { return w.text == text; });
        EXPECT_NE(it, words.end()) << text.toStdString();
        return it == words.end() ? PDFWord{} : *it;
    };
    const PDFWord title = find(u"Équipage"_s);
    EXPECT_EQ(title.page, 1);
    EXPECT_NEAR(title.xMin, 12 * kPointsPerMm, 0.5);
    // The baseline at 18 mm lies inside the word's box, near its bottom.
    EXPECT_LT(title.yMin, 18 * kPointsPerMm);
    EXPECT_GT(title.yMax, 18 * kPointsPerMm);
    const PDFWord cell = find(u"ligne1"_s);
    EXPECT_NEAR(cell.xMin, 13.5 * kPointsPerMm, 0.5);
    const PDFWord band = find(u"NOTE"_s);
    EXPECT_EQ(band.page, 1);
    // Past the first page's rows, the table goes on under its band at the top of page 2.
    const PDFWord last = find(u"ligne45"_s);
    EXPECT_EQ(last.page, 2);
    const auto bands = std::count_if(words.begin(), words.end(), [](const PDFWord &w) { return w.text == u"NOTE"_s; });
    EXPECT_EQ(bands, 2);
    EXPECT_EQ(find(u"2"_s).page, 1); // "1 / 2" then "2 / 2": one footer a page
    for (const PDFWord &word : words) {
        if (!word.text.contains(u'/') && word.text != u"1"_s && word.text != u"2"_s) {
            EXPECT_LE(word.yMax, 281 * kPointsPerMm) << word.text.toStdString();
        }
    }
}

/** One page with a line of each script the crew may type, the control characters in the last. */
QByteArray scriptsDocument()
{
    LogbookPDFWriter writer({u"Livre de bord"_s, QString(), u"Pelorin"_s});
    LogbookPDFLayout layout(writer, [](int) {});
    layout.beginPage();
    layout.text(u"Grain à l’ouest"_s, 12, 20, 11);
    layout.text(u"Mer \u0645\u0631\u0633\u0649 calme"_s, 12, 30, 11);
    layout.text(u"Dauphins \U0001F42C\u26F5"_s, 12, 40, 11);
    layout.text(u"Cap\u0007\u001b\u0085 au 270"_s, 12, 50, 11);
    layout.endPage();
    return writer.finish();
}

TEST(LogbookPDFWriterTest, EveryGlyphComesFromAnEmbeddedSubsetThatHasIt)
{
    const QByteArray pdf = scriptsDocument();
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(logbookPDFTool(u"qpdf"_s, {u"--check"_s, u"{pdf}"_s}, pdf).contains(u"No syntax or stream encoding errors"_s));
    // pdffonts: name, type, encoding, emb, sub, uni, object, generation; each face a tagged subset.
    const QStringList rows = logbookPDFTool(u"pdffonts"_s, {u"{pdf}"_s}, pdf).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QStringList faces;
    static const QRegularExpression tagged(u"^[A-Z]{6}\\+(\\S+)\\s.*\\syes\\s+yes\\s+yes\\s+\\d+\\s+\\d+$"_s);
    for (const QString &row : rows) {
        const auto match = tagged.match(row);
        EXPECT_TRUE(match.hasMatch()) << "not an embedded, tagged subset with its text: " << row.toStdString();
        faces << match.captured(1);
    }
    faces.removeDuplicates();
    faces.sort();
    EXPECT_EQ(faces, (QStringList{u"DejaVuSans"_s, u"LiberationSans"_s, u"Symbola"_s}));

    // The text reads back: Arabic and emoji from their faces, no control character. (Qt maps
    // no glyph beyond the Basic Multilingual Plane back to its text: the dolphin is drawn, from
    // Symbola, but not read back.)
    const QString text = logbookPDFTool(u"pdftotext"_s, {u"{pdf}"_s, u"-"_s}, pdf);
    EXPECT_TRUE(text.contains(u"\u26F5"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Cap au 270"_s)) << text.toStdString();
    const QString arabic = u"\u0645\u0631\u0633\u0649"_s;
    QString reversed = arabic;
    std::reverse(reversed.begin(), reversed.end());
    const QString folded = text.normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(folded.contains(arabic) || folded.contains(reversed)) << text.toStdString();
    for (const QChar c : text)
        EXPECT_FALSE(c.unicode() < 0x20 && c != u'\n' && c != u'\f' && c != u' ') << int(c.unicode());
    EXPECT_EQ(LogbookCG::printable(u"a\tb\u0000c\u007f\u009fd\ne"_s), u"a bcd\ne"_s);
}

TEST(LogbookPDFWriterTest, AWorkerThreadWritesTheSameText)
{
    QByteArray fromWorker;
    std::thread worker([&fromWorker] { fromWorker = twoPageDocument(); });
    worker.join();
    const auto texts = [](const QByteArray &pdf) {
        QStringList all;
        for (const PDFWord &word : logbookPDFWords(pdf))
            all << u"%1 %2 %3"_s.arg(word.page).arg(word.text).arg(word.xMin);
        return all;
    };
    EXPECT_EQ(texts(fromWorker), texts(twoPageDocument()));
}

} // namespace
