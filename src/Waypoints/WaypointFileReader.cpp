/*
 * Reads the whole file into memory under a size cap, then lets the lower-cased suffix decide how
 * extract() treats the bytes. Text is passed on as UTF-8, GPX becomes rows plus matching text
 * lines, and PDFs and images end up in the text recognition when they need it. The image helpers
 * report failure by a null QImage; extract() turns that into an ImportError, while readPDF() keeps
 * the page's own text instead. The functions share nothing but constants, so the bytes, progress
 * callback and stop token travel as arguments.
 */
#include "WaypointFileReader.h"

#include "Waypoints/GPXReader.h"
#include "Waypoints/ImportError.h"
#include "Waypoints/WaypointImportParser.h"
#include "Waypoints/WaypointTextRecognition.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtPdf/QPdfDocument>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace WaypointFileReader {

namespace {

// Known only so that extract() can refuse them with advice on exporting to PDF; acceptedTypes()
// does not offer them.
const QStringList kWordExtensions{QStringLiteral("doc"), QStringLiteral("docx")};
const QStringList kTextExtensions{QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("text")};
const QStringList kGPXExtensions{QStringLiteral("gpx"), QStringLiteral("xml")};
// These feed the file dialog; isImageExtension() may accept further extensions that the MIME
// database knows as images.
const QStringList kImageExtensions{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                   QStringLiteral("webp"), QStringLiteral("bmp"),  QStringLiteral("heic"),
                                   QStringLiteral("heif"), QStringLiteral("tif"),  QStringLiteral("tiff"),
                                   QStringLiteral("gif")};

// The limits are written out in these texts, so a change to kMaxBytes (20971520 = 20 × 1024 ×
// 1024) or kMaxPDFPages has to be repeated here.
const QString kTooLarge = QStringLiteral("Le fichier dépasse 20 Mo. Importez une version plus légère.");
const QString kEmpty = QStringLiteral("Ce fichier est vide.");
const QString kWord = QStringLiteral("Exportez le document Word en PDF, puis importez le PDF.");
const QString kNoGPXPoint = QStringLiteral("Aucun waypoint dans ce fichier GPX.");
const QString kUnreadableImage = QStringLiteral("Impossible de lire cette image sur cet appareil.");
const QString kUnreadablePDF =
    QStringLiteral("Impossible de lire le fichier. Essayez une photo plus nette ou un autre document.");
const QString kTooManyPages = QStringLiteral("Importez un PDF de 20 pages maximum, en gardant les pages des waypoints.");
const QString kUnsupported =
    QStringLiteral("Format non pris en charge. Choisissez une image, un PDF, un fichier texte, CSV ou GPX.");
const QString kUnreadableFile = QStringLiteral("Impossible de lire le fichier.");
const QString kLimitNotice = QStringLiteral("Limite de 500 points atteinte. Importez le reste dans un second fichier.");

/** What the 500-point limit left out of a GPX file, said with its count; none when nothing was. */
std::optional<QString> gpxLimitNotice(qsizetype leftOut)
{
    if (leftOut <= 0)
        return std::nullopt;
    // The whole phrase is swapped, not just the noun, because the French verb and participle agree
    // too: 1 gives "1 point n’a pas été importé.", 3 gives "3 points n’ont pas été importés."
    return u"Limite de 500 points atteinte : " + QString::number(leftOut)
           + (leftOut == 1 ? QStringLiteral(" point n’a pas été importé.") : QStringLiteral(" points n’ont pas été importés."))
           + QStringLiteral(" Importez le reste dans un second fichier.");
}

// Callers may pass an empty Progress; calling an empty std::function would throw
// std::bad_function_call.
void report(const Progress &progress, const QString &text, double fraction)
{
    if (progress)
        progress(text, fraction);
}

// Returns at most kMaxBytes + 1 bytes. The extra byte is the sign of an oversized file, which the
// caller has to test for.
QByteArray readLimited(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(kUnreadableFile);
    // Asking for the whole limit at once would take 20 MiB for any file: ask for the size the file
    // gives plus one byte, and go on by blocks only while reads come back full (a file that grew,
    // or one whose size says nothing). One byte past the limit tells a file too large without
    // ever holding more of it.
    constexpr qint64 kBlock = 65536;
    QByteArray bytes;
    // A 1000-byte file asks for 1001 bytes, gets 1000, and the short read ends the loop at once. A
    // size given as 0 asks for 1 byte, and a full answer moves on to blocks.
    qint64 wanted = std::min(file.size(), kMaxBytes) + 1;
    for (;;) {
        const QByteArray block = file.read(wanted);
        bytes += block;
        if (block.size() < wanted || bytes.size() > kMaxBytes)
            break;
        // The second term is at least 1, since the loop has already ended once the size passes
        // kMaxBytes; it keeps the total from exceeding the limit by more than one byte.
        wanted = std::min(kBlock, kMaxBytes + 1 - bytes.size());
    }
    // A failed read also comes back short and ends the loop like the end of the file, so only the
    // error state tells a truncated result from a complete one.
    if (file.error() != QFileDevice::NoError)
        throw ImportError(kUnreadableFile);
    return bytes;
}

bool isImageExtension(const QString &extension)
{
    if (kImageExtensions.contains(extension))
        return true;
    if (extension.isEmpty())
        return false;
    // Only the name is looked at, not the content: the made-up "file." prefix gives the database a
    // file name to match. The extension must already be lower case and without its dot.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(u"file." + extension);
    return std::any_of(types.begin(), types.end(), [](const QMimeType &type) {
        return type.name().startsWith(u"image/") || type.inherits(QStringLiteral("image/*"));
    });
}

// Decodes the primary image of a HEIF container, or returns a null image at the first step that
// fails. The unique_ptrs release the libheif objects in reverse order on each return path.
QImage heifImage(const QByteArray &bytes)
{
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    if (!context)
        return {};
    // The context refers to the caller's bytes instead of copying them, so `bytes` must stay alive
    // and unchanged until the context is freed, here at the end of the function.
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr).code
        != heif_error_Ok)
        return {};
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(rawHandle,
                                                                                          heif_image_handle_release);
    const qint64 width = heif_image_handle_get_width(handle.get());
    const qint64 height = heif_image_handle_get_height(handle.get());
    // Checked before decoding, at 3 bytes per RGB pixel: 10000 × 8000 needs 240,000,000 bytes and
    // passes under 268,435,456, while 12000 × 8000 needs 288,000,000 and is refused. The 64-bit
    // operands keep the product from overflowing an int.
    if (width <= 0 || height <= 0 || width * height * 3 > qint64(kImageAllocationLimitMiB) * 1024 * 1024)
        return {};
    heif_image *rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code
        != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    int stride = 0;
    const uint8_t *data = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!data)
        return {};
    // The size is asked again of the decoded image, because the pixel buffer wrapped below has to
    // be described by its own dimensions.
    const int decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    // The QImage constructor only wraps libheif's buffer, which is released on return; copy()
    // gives the result its own pixels. The stride is passed because rows may be padded beyond
    // width × 3 bytes.
    return QImage(data, decodedWidth, decodedHeight, stride, QImage::Format_RGB888).copy();
}

QImage renderPage(QPdfDocument &document, int page, double scale)
{
    const QSizeF points = document.pagePointSize(page);
    // Sizes are truncated to whole pixels: 595 × 842 points at scale 2.5 give 1487 × 2105. A page
    // too small to fill one pixel gives a null image.
    const QSize pixels(int(points.width() * scale), int(points.height() * scale));
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return {};
    const QImage drawn = document.render(page, pixels);
    if (drawn.isNull())
        return {};
    QImage image(pixels, QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // The rendered page can be transparent where nothing is drawn, and RGB888 has no alpha, so the
    // page is laid over white to keep dark text on a light ground.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, drawn);
    return image;
}

QString gpxText(const std::vector<WaypointImportRow> &rows)
{
    QStringList lines;
    for (const WaypointImportRow &row : rows)
        lines.append(row.name + u" | " + row.lat + u" | " + row.lng);
    return lines.join(u'\n');
}

} // namespace

QStringList acceptedTypes()
{
    QStringList patterns;
    // The first filter follows the extension lists by itself, but the filters for each kind below
    // are literals and need the same edit when a list changes.
    for (const QString &extension : kImageExtensions + QStringList{QStringLiteral("pdf")} + kTextExtensions
                                        + kGPXExtensions)
        patterns.append(u"*." + extension);
    return {u"Images, PDF, texte, CSV et GPX (" + patterns.join(u' ') + u')',
            QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp *.heic *.heif *.tif *.tiff *.gif)"),
            QStringLiteral("PDF (*.pdf)"), QStringLiteral("Texte et CSV (*.txt *.csv *.text)"),
            QStringLiteral("GPX (*.gpx *.xml)")};
}

// The checks run in order: size, emptiness, then extension, so an empty .docx is reported as empty
// and not as a Word document.
Extracted extract(const QString &path, const Progress &progress, std::stop_token stop)
{
    const QByteArray bytes = readLimited(path);
    if (bytes.size() > kMaxBytes)
        throw ImportError(kTooLarge);
    if (bytes.isEmpty())
        throw ImportError(kEmpty);
    const QString extension = QFileInfo(path).suffix().toLower();
    if (kWordExtensions.contains(extension))
        throw ImportError(kWord);
    if (kTextExtensions.contains(extension))
        return {QString::fromUtf8(bytes), std::nullopt, std::nullopt};
    if (kGPXExtensions.contains(extension)) {
        GPXReader::Reading reading = GPXReader::read(bytes);
        if (reading.rows.empty())
            throw ImportError(kNoGPXPoint);
        // The text has to be built before the rows are moved into the result; leftOut can still be
        // read afterwards because only the rows member is moved from.
        QString text = gpxText(reading.rows);
        return {std::move(text), std::move(reading.rows), gpxLimitNotice(reading.leftOut)};
    }
    if (extension == u"pdf")
        return readPDF(bytes, progress, std::move(stop));
    if (isImageExtension(extension)) {
        report(progress, QStringLiteral("Préparation de la reconnaissance…"), 0.05);
        const QImage image = downscaledImage(bytes, kRecognitionMaxSide);
        if (image.isNull())
            throw ImportError(kUnreadableImage);
        report(progress, QStringLiteral("Lecture du texte…"), 0.3);
        // An ImportError from the recognition leaves extract() here, since the image has no other
        // text to fall back on, unlike a PDF page.
        return {WaypointTextRecognition::recognize(image, [&stop] { return stop.stop_requested(); }), std::nullopt,
                std::nullopt};
    }
    throw ImportError(kUnsupported);
}

Extracted readPDF(const QByteArray &bytes, const Progress &progress, std::stop_token stop)
{
    report(progress, QStringLiteral("Lecture du PDF…"), 0.05);
    QByteArray data = bytes;
    // QBuffer works on a non-const array, hence the copy, which shares its data with `bytes`. The
    // array and the buffer are declared before the document so that they outlive it, as it reads
    // pages from the buffer on demand.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.error() != QPdfDocument::Error::None)
        throw ImportError(kUnreadablePDF);
    const int count = document.pageCount();
    if (count > kMaxPDFPages)
        throw ImportError(kTooManyPages);
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        if (stop.stop_requested())
            throw ImportCancelled();
        QString text = document.getAllText(i).text();
        // The text layer wins as soon as it yields one waypoint. Otherwise the page, perhaps a
        // scan, is rendered and recognized, which is much slower, and the recognized text replaces
        // the layer even if it holds no waypoint either.
        if (WaypointImportParser::parse(text).empty()) {
            const QImage image = renderPage(document, i, renderScale(document.pagePointSize(i)));
            if (!image.isNull()) {
                // The assignment happens only if the recognition returns, so one page that fails
                // neither loses its own text nor ends the reading of the others.
                try {
                    text = WaypointTextRecognition::recognize(image, [&stop] { return stop.stop_requested(); });
                } catch (const ImportError &) {
                    // the page keeps its text layer
                }
            }
        }
        texts.append(text);
        // The pages share the range up to 0.95: page 2 of 4 reports 0.475 and the last page 0.95.
        // The cast avoids an integer division, which would give 0 until the last page.
        report(progress, u"PDF · page " + QString::number(i + 1) + u'/' + QString::number(count),
               double(i + 1) / count * 0.95);
    }
    Extracted extracted{texts.join(u'\n'), std::nullopt, std::nullopt};
    // Counted over the joined text because the limit applies to the whole document, not to a page;
    // reaching it is enough for the notice. The rows stay unset, so the caller has to parse the
    // text.
    if (qsizetype(WaypointImportParser::parse(extracted.text).size()) >= WaypointImportParser::kMaxRows)
        extracted.notice = kLimitNotice;
    return extracted;
}

double renderScale(QSizeF points)
{
    // An 842-point side would allow 3.09 and is held at 2.5; a 2000-point side gives 1.3, hence
    // 2600 pixels. The cap takes over below 1040 points, and a side of 0 gets 2.5 without a
    // division by zero.
    const double side = std::max(points.width(), points.height());
    return side > 0 ? std::min(2600 / side, 2.5) : 2.5;
}

QImage downscaledImage(const QByteArray &bytes, int maxSide)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kImageAllocationLimitMiB);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scaling while reading can spare the full-size decode: 8000 × 6000 with maxSide 3600 is read
    // as 3600 × 2700. The size is the one before the orientation is applied, which does no harm
    // because the bounding box is square.
    if (size.isValid() && std::max(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // Tried whenever Qt cannot decode the data, whatever the extension, and from the original
    // bytes, since the reader may have moved the buffer's position.
    if (image.isNull())
        image = heifImage(bytes);
    // Catches what the scaled read could not: formats that give no size in advance, and images
    // from heifImage(), which come at full size.
    if (!image.isNull() && std::max(image.width(), image.height()) > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace WaypointFileReader
