// Document text extraction: size and format rules, GPX and text files, PDFs made at test time
// (text layer, page limit, a scanned page read by text recognition), images rendered at test
// time and recognised, HEIF through libheif, huge images refused, and the line assembly.

#include "Waypoints/ImportError.h"
#include "Waypoints/WaypointFileReader.h"
#include "Waypoints/WaypointImportParser.h"
#include "Waypoints/WaypointTextRecognition.h"

#include "ImportDocuments.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;
using ImportDocuments::textImage;
using ImportDocuments::writePDF;

// Checks document import from the file on disk to the extracted text, rows and notice, then on to
// the parsed waypoints for PDFs and photos. Tests write their input into a temporary folder, run
// WaypointFileReader::extract on its path and compare the result, the error message or the
// progress reports. Line assembly, render scale, downscaling and the cancelling of recognition are
// also called directly, without going through a document. The folder is removed with its
// ReaderFiles object, so that object has to live as long as its paths are in use.
class ReaderFiles
{
public:
    QString write(const QString &name, const QByteArray &bytes)
    {
        // The file is closed when the local QFile goes out of scope, so the bytes are on disk
        // before the caller uses the path.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // Gives a path without creating the file, for writers such as writePDF and libheif that create
    // it themselves.
    [[nodiscard]] QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Turns the outcome into a value that a table can compare: nothing when extraction succeeds, the
// message when it throws an ImportError.
std::optional<QString> extractError(const QString &path)
{
    try {
        (void)WaypointFileReader::extract(path, {});
        return std::nullopt;
    } catch (const ImportError &error) {
        return error.message();
    }
}

// Encodes in memory through a QBuffer, so the result can be written to a file or handed straight
// to downscaledImage.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A file to write and the message its import must give, where no message means that it is
// accepted.
struct RefusalFile
{
    std::string name;
    QString fileName;
    QByteArray bytes;
    std::optional<QString> message;
    // Found by GoogleTest through argument lookup; it prints the row's name instead of its bytes,
    // which reach the size limit in two rows.
    friend void PrintTo(const RefusalFile &c, std::ostream *os) { *os << c.name; }
};
class ExtractRulesTest : public ::testing::TestWithParam<RefusalFile> {};
TEST_P(ExtractRulesTest, ChoosesByExtensionWithinLimits)
{
    ReaderFiles files;
    EXPECT_EQ(extractError(files.write(GetParam().fileName, GetParam().bytes)), GetParam().message);
}
// The only point has a latitude of 95, beyond 90, so no usable waypoint is left.
const QByteArray kGPXOutOfRange = R"(<gpx><wpt lat="95" lon="0"/></gpx>)";
// The size is checked before the format: one byte over the limit gives the size message even for
// an unsupported extension, and exactly the limit passes. Extensions match in either case, as
// liste.DOCX and photo.JPG show. An XML file is read as GPX, so one without waypoints gets the GPX
// message.
INSTANTIATE_TEST_SUITE_P(Reader, ExtractRulesTest, ::testing::Values(
    RefusalFile{"OneByteTooLargeEvenUnsupported", u"big.xyz"_s, QByteArray(WaypointFileReader::kMaxBytes + 1, 'a'),
                u"Le fichier dépasse 20 Mo. Importez une version plus légère."_s},
    RefusalFile{"ExactlyTheLimit", u"big.txt"_s, QByteArray(WaypointFileReader::kMaxBytes, 'a'), std::nullopt},
    RefusalFile{"EmptyPDF", u"vide.pdf"_s, {}, u"Ce fichier est vide."_s},
    RefusalFile{"Word", u"liste.DOCX"_s, "PK", u"Exportez le document Word en PDF, puis importez le PDF."_s},
    RefusalFile{"GPXWithoutUsablePoint", u"hors.gpx"_s, kGPXOutOfRange, u"Aucun waypoint dans ce fichier GPX."_s},
    RefusalFile{"XMLNotGPX", u"notes.xml"_s, "<notes>rien</notes>", u"Aucun waypoint dans ce fichier GPX."_s},
    RefusalFile{"BrokenImage", u"photo.JPG"_s, "not a jpeg", u"Impossible de lire cette image sur cet appareil."_s},
    RefusalFile{"KnownImageTypeOutsideTheTableIsAnImage", u"icone.ico"_s, "not an icon",
                u"Impossible de lire cette image sur cet appareil."_s},
    RefusalFile{"BrokenPDF", u"scan.pdf"_s, "%PDF-1.4 broken", 
                u"Impossible de lire le fichier. Essayez une photo plus nette ou un autre document."_s},
    RefusalFile{"UnknownExtension", u"data.zzq"_s, "x",
                u"Format non pris en charge. Choisissez une image, un PDF, un fichier texte, CSV ou GPX."_s},
    RefusalFile{"NoExtension", u"waypoints"_s, "x",
                u"Format non pris en charge. Choisissez une image, un PDF, un fichier texte, CSV ou GPX."_s},
    // 20,000 × 20,000 pixels announced by a header alone: refused before any pixel is allocated.
    RefusalFile{"HugeImage", u"huge.bmp"_s,
                QByteArray::fromHex("424d36000000000000003600000028000000204e0000204e00000100180000000000"
                                    "00000000130b0000130b00000000000000000000"),
                u"Impossible de lire cette image sur cet appareil."_s}),
    [](const auto &row) { return row.param.name; });

TEST(WaypointFileReader, TextKeepsInvalidBytesAsReplacementCharacters)
{
    ReaderFiles files;
    // The byte 0xff is not valid UTF-8 and becomes U+FFFD, while the text around it survives. The
    // space after it also ends the hex escape in the literal.
    const auto extracted = WaypointFileReader::extract(files.write(u"NOTES.TXT"_s, "Port \xff 47.5"), {});
    EXPECT_EQ(extracted.text, u"Port \ufffd 47.5");
    EXPECT_FALSE(extracted.rows);
    EXPECT_FALSE(extracted.notice);
}

// Checks that GPX gives both rows and a text with one line per point. The second point has no name
// and takes its place as one, "Waypoint 2", and 48 is written as 48.0.
TEST(WaypointFileReader, GPXGivesRowsAndTheirLines)
{
    ReaderFiles files;
    const auto extracted = WaypointFileReader::extract(
        files.write(u"route.gpx"_s, R"(<gpx><wpt lat="47.5" lon="-3.25"><name>Port</name></wpt><wpt lat="48" lon="-4"/></gpx>)"),
        {});
    ASSERT_TRUE(extracted.rows);
    EXPECT_EQ(extracted.rows->size(), 2u);
    EXPECT_EQ(extracted.text, u"Port | 47.5 | -3.25\nWaypoint 2 | 48.0 | -4.0");
}

TEST(WaypointFileReader, AGPXPastTheLimitSaysHowManyPointsWereLeftOut)
{
    ReaderFiles files;
    QByteArray bytes = "<gpx>";
    // 503 points against a limit of 500 leave 3 for the notice. They are all identical, so the
    // count also shows that duplicates are kept.
    for (int i = 0; i < 503; ++i)
        bytes += "<wpt lat=\"47\" lon=\"-3\"/>";
    bytes += "</gpx>";
    const auto extracted = WaypointFileReader::extract(files.write(u"beaucoup.gpx"_s, bytes), {});
    ASSERT_TRUE(extracted.rows);
    EXPECT_EQ(extracted.rows->size(), 500u);
    EXPECT_EQ(extracted.notice,
              u"Limite de 500 points atteinte : 3 points n’ont pas été importés. Importez le reste dans un second fichier."_s);
    // Below the limit there must be no notice at all.
    const auto few = WaypointFileReader::extract(files.write(u"peu.gpx"_s, "<gpx><wpt lat=\"47\" lon=\"-3\"/></gpx>"), {});
    EXPECT_FALSE(few.notice);
}

// A page size in points, with the scale expected for it and the pixel size that follows.
struct ScaleCase
{
    std::string name;
    QSizeF points;
    double scale;
    QSize pixels;
    friend void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.name; }
};
class RenderScaleTest : public ::testing::TestWithParam<ScaleCase> {};
TEST_P(RenderScaleTest, CapsTheLongerSide)
{
    const double scale = WaypointFileReader::renderScale(GetParam().points);
    EXPECT_DOUBLE_EQ(scale, GetParam().scale);
    EXPECT_EQ(QSize(int(GetParam().points.width() * scale), int(GetParam().points.height() * scale)), GetParam().pixels);
}
// The scale stops at 2.5 for small pages and otherwise brings the longer side to 2600 pixels. For
// Letter, 2600 / 792 is about 3.28, so 2.5 applies and gives 1530 × 1980; for the wide page, 2600
// / 2000 gives 1.3.
INSTANTIATE_TEST_SUITE_P(Reader, RenderScaleTest, ::testing::Values(
    ScaleCase{"Letter", {612, 792}, 2.5, {1530, 1980}},
    ScaleCase{"Wide", {2000, 1000}, 1.3, {2600, 1300}}),
    [](const auto &row) { return row.param.name; });

// Recognised words with their boxes, in the order they are passed in, and the text they should
// form.
struct LinesCase
{
    std::string name;
    std::vector<WaypointTextRecognition::Observation> observations;
    QString expected;
    friend void PrintTo(const LinesCase &c, std::ostream *os) { *os << c.name; }
};
class AssembleLinesTest : public ::testing::TestWithParam<LinesCase> {};
TEST_P(AssembleLinesTest, RebuildsLines)
{
    EXPECT_EQ(WaypointTextRecognition::assembleLines(GetParam().observations), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Reader, AssembleLinesTest, ::testing::Values(
    LinesCase{"Nothing", {}, u""_s},
    LinesCase{"RightWordFirstOnOneLine",
              {{QRectF(0.6, 0.80, 0.2, 0.05), u"47°30'N"_s}, {QRectF(0.1, 0.81, 0.3, 0.05), u"Port"_s}},
              u"Port | 47°30'N"_s},
    LinesCase{"LowerByMoreThanHalfAHeightStartsALine",
              {{QRectF(0.1, 0.80, 0.3, 0.05), u"Port"_s}, {QRectF(0.6, 0.77, 0.2, 0.05), u"3°W"_s}},
              u"Port\n3°W"_s},
    LinesCase{"TopOfTheImageFirst",
              {{QRectF(0.1, 0.2, 0.3, 0.05), u"bas"_s}, {QRectF(0.1, 0.9, 0.3, 0.05), u"haut"_s}},
              u"haut\nbas"_s}),
    [](const auto &row) { return row.param.name; });

/** A page of many coordinate lines, large enough that reading it all takes the engine a while. */
QImage longPageImage()
{
    QStringList lines;
    for (int i = 0; i < 34; ++i)
        lines.append(u"Bouée "_s + QString::number(i + 1) + u" 47°12.345' N 002°31.200' W"_s);
    return textImage(lines, {2400, 3200});
}

struct RecognitionStopCase
{
    std::string name;
    // Counted from 1: the first ask that is answered with yes.
    int yesAtAsk;
    friend void PrintTo(const RecognitionStopCase &c, std::ostream *os) { *os << c.name; }
};
class RecognitionStopTest : public ::testing::TestWithParam<RecognitionStopCase> {};
// Asked before the engine loads, before the page's layout, then between words: the first yes ends
// the reading as cancelled.
TEST_P(RecognitionStopTest, EndsAtTheFirstYes)
{
    // Raised by each ask. Since the answer stays yes from yesAt on, the final count equals yesAt
    // only if nothing asks again after the first yes.
    int asks = 0;
    const int yesAt = GetParam().yesAtAsk;
    EXPECT_THROW((void)WaypointTextRecognition::recognize(longPageImage(), [&] { return ++asks >= yesAt; }),
                 ImportCancelled);
    EXPECT_EQ(asks, yesAt);
}
// The first two asks come before any word, so ask 3 belongs to the first word and ask 12 to the
// tenth, well inside the 34 lines of the page.
INSTANTIATE_TEST_SUITE_P(Reader, RecognitionStopTest, ::testing::Values(
    RecognitionStopCase{"BeforeTheEngineLoads", 1},
    RecognitionStopCase{"BeforeThePageLayout", 2},
    RecognitionStopCase{"AtTheFirstWord", 3},
    RecognitionStopCase{"MidPage", 12}),
    [](const auto &row) { return row.param.name; });

TEST(WaypointFileReader, APhotoStopsWhenCancelledAsItsRecognitionStarts)
{
    ReaderFiles files;
    const QString photo = files.write(u"page.png"_s, pngBytes(longPageImage()));
    std::stop_source stop;
    // The stop is requested from inside the progress callback, at the report made just before the
    // reading, so the token has to be looked at again after that report. The long page leaves
    // plenty of reading to interrupt.
    EXPECT_THROW((void)WaypointFileReader::extract(photo, [&](const QString &text, double) {
        if (text == u"Lecture du texte…")
            stop.request_stop();
    }, stop.get_token()), ImportCancelled);
}

TEST(WaypointFileReader, PDFTextLayerReadWithoutRecognitionAndReportsPages)
{
    ReaderFiles files;
    const QString path = files.path(u"roadbook.pdf"_s);
    writePDF(path, {{u"Pointe du Raz 48°02.3'N 004°44.6'W"_s}, {u"Cap Fréhel 48°41'N 2°19'W"_s},
                    {u"Port-Tudy 47°38.7'N 3°26.8'W"_s}});
    std::vector<std::pair<QString, double>> reports;
    const auto extracted = WaypointFileReader::extract(path, [&](const QString &text, double fraction) {
        reports.emplace_back(text, fraction);
    });
    const auto rows = WaypointImportParser::parse(extracted.text);
    // The extracted text is printed on failure, because a wrong row count is hard to explain
    // without it.
    ASSERT_EQ(rows.size(), 3u) << qPrintable(extracted.text);
    EXPECT_EQ(rows[1].name, u"Cap Fréhel");
    // 48°41' is 48 + 41/60, written with eight decimals.
    EXPECT_EQ(rows[1].lat, u"48.68333333");
    // One opening report and one per page; a page sent to recognition would not fit this sequence.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].first, u"Lecture du PDF…");
    EXPECT_EQ(reports[1].first, u"PDF · page 1/3");
    // Pages share the first 95 percent of the progress: page 1 of 3 gives 0.95 / 3, about 0.3167,
    // and the last page gives 0.95.
    EXPECT_NEAR(reports[1].second, 0.3167, 1e-3);
    EXPECT_EQ(reports[3].first, u"PDF · page 3/3");
    EXPECT_NEAR(reports[3].second, 0.95, 1e-9);
    EXPECT_FALSE(extracted.notice);
}

TEST(WaypointFileReader, PDFPageLimitAndNotice)
{
    ReaderFiles files;
    const QString tooMany = files.path(u"long.pdf"_s);
    // One page more than the 20 allowed.
    writePDF(tooMany, std::vector<QStringList>(21, {u"Page"_s}));
    int pageReports = 0;
    try {
        (void)WaypointFileReader::extract(tooMany, [&](const QString &text, double) { pageReports += text.startsWith(u"PDF ·"); });
        FAIL() << "21 pages read";
    } catch (const ImportError &error) {
        EXPECT_EQ(error.message(), u"Importez un PDF de 20 pages maximum, en gardant les pages des waypoints.");
    }
    // The page count is checked before any page is read, so no page report may have been made.
    EXPECT_EQ(pageReports, 0);

    // 20 pages of 25 positions: 500 rows, every page with a text layer, the notice and all the text.
    std::vector<QStringList> pages;
    for (int page = 0; page < 20; ++page) {
        QStringList lines;
        for (int line = 0; line < 25; ++line)
            lines.append(u"P%1 47°%2'N 3°W"_s.arg(page * 25 + line).arg(line));
        pages.push_back(lines);
    }
    const QString full = files.path(u"full.pdf"_s);
    writePDF(full, pages);
    const auto extracted = WaypointFileReader::extract(full, {});
    // Reaching exactly 500 rows is enough for this notice, which gives no count of points left
    // out, unlike the GPX one.
    EXPECT_EQ(extracted.notice, u"Limite de 500 points atteinte. Importez le reste dans un second fichier.");
    EXPECT_TRUE(extracted.text.contains(u"P499"));
}

TEST(WaypointFileReader, PDFStopsWhenCancelled)
{
    ReaderFiles files;
    const QString path = files.path(u"two.pdf"_s);
    writePDF(path, {{u"A 47°N 3°W"_s}, {u"B 48°N 4°W"_s}});
    std::stop_source stop;
    // Stopping during the report for page 1 must end in ImportCancelled, not in a result holding
    // the pages read so far.
    EXPECT_THROW((void)WaypointFileReader::extract(path, [&](const QString &text, double) {
        if (text.startsWith(u"PDF · page 1"))
            stop.request_stop();
    }, stop.get_token()), ImportCancelled);
}

// Text recognition is slow: one scanned PDF page and one photo, checked by value, not by text.
TEST(WaypointFileReader, ScannedPDFAndPhotoAreRecognised)
{
    ReaderFiles files;
    const QString pdf = files.path(u"scan.pdf"_s);
    // The last argument makes the page a scan without a text layer, so its text can only come from
    // recognition.
    writePDF(pdf, {{u"Glenan 47 43.20 N 4 00.50 W"_s}}, true);
    const auto scanned = WaypointFileReader::extract(pdf, {});
    const auto pdfRows = WaypointImportParser::parse(scanned.text);
    ASSERT_EQ(pdfRows.size(), 1u) << qPrintable(scanned.text);
    EXPECT_TRUE(pdfRows[0].name.contains(u"Glenan")) << qPrintable(pdfRows[0].name);
    // 47 43.20 is 47 + 43.2/60 = 47.72, and 4 00.50 W is -(4 + 0.5/60), about -4.00833333.
    EXPECT_NEAR(pdfRows[0].lat.toDouble(), 47.72, 1e-6);
    EXPECT_NEAR(pdfRows[0].lng.toDouble(), -4.00833333, 1e-6);

    std::vector<std::pair<QString, double>> reports;
    const QString photo = files.write(u"PHOTO.PNG"_s, pngBytes(textImage({u"Port-Tudy 47.6445 -3.4462"_s})));
    const auto recognised = WaypointFileReader::extract(photo, [&](const QString &text, double fraction) {
        reports.emplace_back(text, fraction);
    });
    EXPECT_TRUE(recognised.text.contains(u"Port-Tudy")) << qPrintable(recognised.text);
    const auto photoRows = WaypointImportParser::parse(recognised.text);
    ASSERT_EQ(photoRows.size(), 1u) << qPrintable(recognised.text);
    // Decimal degrees keep their digits as recognised, so these are compared as text.
    EXPECT_EQ(photoRows[0].lat, u"47.6445");
    EXPECT_EQ(photoRows[0].lng, u"-3.4462");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], std::make_pair(u"Préparation de la reconnaissance…"_s, 0.05));
    EXPECT_EQ(reports[1], std::make_pair(u"Lecture du texte…"_s, 0.3));

    // An image without any text is no error: it gives an empty text.
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(WaypointFileReader::extract(files.write(u"blanc.png"_s, pngBytes(blank)), {}).text, u"");
}

TEST(WaypointFileReader, LargeImagesAreDownscaledToTheLongestSide)
{
    QImage wide(4000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::white);
    const QImage image = WaypointFileReader::downscaledImage(pngBytes(wide), 3600);
    // The longer side goes from 4000 to 3600, a factor of 0.9, and the height follows from 1000 to
    // 900.
    EXPECT_EQ(image.size(), QSize(3600, 900));
}

TEST(WaypointFileReader, HEIFIsDecodedThroughLibheif)
{
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    // HEVC encoding depends on how libheif was built, so the test is skipped without it; the
    // context is freed first because the skip returns from the test.
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        GTEST_SKIP() << "libheif has no HEVC encoder here";
    }
    heif_image *image = nullptr;
    heif_image_create(320, 240, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, 320, 240, 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // Rows may be padded, so the row offset uses the stride given by libheif and not 320 ×
            // 3.
            uint8_t *pixel = plane + y * stride + x * 3;
            pixel[0] = 200, pixel[1] = 30, pixel[2] = 30;
        }
    heif_encoder_set_lossy_quality(encoder, 90);
    ASSERT_EQ(heif_context_encode_image(context, image, encoder, nullptr, nullptr).code, heif_error_Ok);
    ReaderFiles files;
    const QString path = files.path(u"photo.heic"_s);
    // The file has to be written while the context still exists, since the context holds the
    // encoded image.
    ASSERT_EQ(heif_context_write_to_file(context, path.toLocal8Bit().constData()).code, heif_error_Ok);
    heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage decoded = WaypointFileReader::downscaledImage(file.readAll(), 200);
    ASSERT_FALSE(decoded.isNull());
    // 320 × 240 brought to a longest side of 200 is a factor of 0.625, hence 200 × 150.
    EXPECT_EQ(decoded.size(), QSize(200, 150));
    const QColor centre = decoded.pixelColor(100, 75);
    // The encoding is lossy, so the red of 200, 30, 30 is checked with wide margins and not by
    // exact value.
    EXPECT_GT(centre.red(), 150);
    EXPECT_LT(centre.green(), 80);
}

} // namespace
