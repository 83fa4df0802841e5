/*
 * Makes media files by painting with Qt or by running ffmpeg on its synthetic sources, and reads
 * files back through ffprobe's JSON output. Both programs go through one helper that waits for the
 * process and reports success, so the calls block and keep no state between them. Failure is
 * reported by value, as false or an empty object, never by an exception. Callers that need the
 * programs ask haveFFmpeg() first, then pass a probe's result on to stream() and rotation().
 */
#include "MediaFixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>
#include <QtGui/QImageWriter>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

namespace {

// Returns the standard output and sets *ok only when the program ended by itself with code 0
// within 60 seconds. A program that cannot be started also ends as false, because the wait fails.
QByteArray mediaFixtureRun(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60'000);
    *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

QStringList fixtureArgs(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

} // namespace

bool MediaFixtures::haveFFmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

bool MediaFixtures::ffmpeg(const QStringList &arguments)
{
    bool ok = false;
    mediaFixtureRun(QStringLiteral("ffmpeg"), fixtureArgs({"-hide_banner", "-loglevel", "error", "-y"}) + arguments, &ok);
    return ok;
}

bool MediaFixtures::clip(const QString &path, double seconds, const QString &size, int rate, int rotate, bool audio)
{
    const QString length = QString::number(seconds);
    // ffmpeg applies options to the file that follows them, so the inputs come first and -t comes
    // after them to limit the output. Both synthetic sources are endless, and without -t the run
    // would not finish.
    QStringList arguments = fixtureArgs({"-f", "lavfi", "-i"});
    arguments += QStringLiteral("testsrc=size=%1:rate=%2").arg(size).arg(rate);
    if (audio)
        arguments += fixtureArgs({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"});
    arguments += QStringList{QStringLiteral("-t"), length} + fixtureArgs({"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    if (audio)
        arguments += fixtureArgs({"-c:a", "aac", "-b:a", "64k"});
    if (rotate == 0)
        return ffmpeg(arguments + QStringList{path});
    // The rotation tag is kept only when the stream is copied, not re-encoded.
    const QString plain = path + QStringLiteral(".plain.mp4");
    // Two passes joined by &&: the second runs only when the first produced its file. The
    // intermediate file is removed either way.
    const bool made = ffmpeg(arguments + QStringList{plain})
        && ffmpeg(QStringList{QStringLiteral("-i"), plain} + fixtureArgs({"-c", "copy", "-metadata:s:v:0"})
                  + QStringList{QStringLiteral("rotate=%1").arg(rotate), path});
    QFile::remove(plain);
    return made;
}

bool MediaFixtures::tone(const QString &path, double seconds)
{
    return ffmpeg(fixtureArgs({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050", "-t"})
                  + QStringList{QString::number(seconds), path});
}

QJsonObject MediaFixtures::probe(const QString &path)
{
    bool ok = false;
    const QByteArray out = mediaFixtureRun(
        QStringLiteral("ffprobe"),
        fixtureArgs({"-v", "error", "-show_entries",
                     "stream=codec_type,codec_name,profile,width,height,sample_rate,channels,duration:"
                     "stream_side_data=rotation:format=format_name,duration",
                     "-of", "json"})
            + QStringList{path},
        &ok);
    return ok ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

QJsonObject MediaFixtures::probe(const QByteArray &data, const QString &extension)
{
    QTemporaryFile file(QStringLiteral("probe-XXXXXX.") + extension);
    // A short write counts as a failure, so ffprobe is not run on a partial file.
    if (!file.open() || file.write(data) != data.size())
        return {};
    // Closing flushes the buffered bytes for the other process to read; the file itself stays
    // until the object is destroyed at return.
    file.close();
    return probe(file.fileName());
}

QJsonObject MediaFixtures::stream(const QJsonObject &probe, const QString &type)
{
    for (const QJsonValue &value : probe.value(u"streams").toArray()) {
        if (value.toObject().value(u"codec_type").toString() == type)
            return value.toObject();
    }
    return {};
}

int MediaFixtures::rotation(const QJsonObject &videoStream)
{
    for (const QJsonValue &side : videoStream.value(u"side_data_list").toArray()) {
        if (side.toObject().contains(u"rotation"))
            return side.toObject().value(u"rotation").toInt();
    }
    return 0;
}

QImage MediaFixtures::card(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(20, 60, 160));
    gradient.setColorAt(1, QColor(240, 200, 40));
    painter.fillRect(image.rect(), gradient);
    // The marker covers a quarter of each side, at least one pixel, and shows which way up a
    // picture is: on a 640 by 480 card it is 160 by 120.
    painter.fillRect(QRect(0, 0, std::max(1, width / 4), std::max(1, height / 4)), Qt::red);
    return image;
}

bool MediaFixtures::save(const QImage &image, const QString &path, int quality)
{
    QImageWriter writer(path);
    writer.setQuality(quality);
    return writer.write(image);
}

QByteArray MediaFixtures::withOrientation(const QByteArray &jpeg, int orientation)
{
    // APP1 "Exif": a big-endian TIFF header and one IFD entry, Orientation (0x0112, SHORT).
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" "0001" "011200030000000100") + char(orientation)
        + QByteArray::fromHex("0000" "00000000");
    // The explicit 6 keeps the two zero bytes, which a plain C string would lose.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The length counts its own two bytes but not the marker: 6 + 26 bytes of payload give 34,
    // written as 00 22.
    const int length = int(payload.size()) + 2;
    QByteArray segment = QByteArray::fromHex("ffe1");
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// An empty array creates an empty file and still succeeds, since 0 bytes written equals its size;
// the empty-file cases depend on that.
bool MediaFixtures::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
