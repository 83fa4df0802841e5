// Pages drawn by the page cursor into an in-memory PDF, checked by outside tools (qpdf and
// poppler): a valid A4 document whose text can be read back at its place on the page.

#include "Logbook/LogbookPDFWriter.h"
#include "LogbookPDFTools.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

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
