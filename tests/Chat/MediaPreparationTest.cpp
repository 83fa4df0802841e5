/*
 * Takes photos, films and sounds through the two steps of sending: PickerResult::read() judges the
 * file and, for films and sounds, makes a private copy, then MediaPreparation::prepare() turns the
 * pick into the bytes and fields to send. Photos come out as upright JPEGs, films re-encoded with
 * a poster, and sounds with their bytes unchanged. Results are checked both in the returned fields
 * and by probing the bytes with ffprobe. Preparing a film or a sound uses up its copy, so a pick
 * serves once, and the tests look for files left in the work folder. Bad input must end in a
 * MediaError with a French text.
 */
#include "Chat/MediaPreparation.h"
#include "Chat/MediaPreparer.h"
#include "Chat/PickerResult.h"

#include "MediaFixtures.h"
#include "Support/TestAsync.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageWriter>

#include <libheif/heif.h>

#include <gtest/gtest.h>

using namespace MediaFixtures;

namespace {

// The flag that preparation takes for cancelling. It is const and false, so every test that does
// not cancel can share it.
const std::atomic<bool> kNotCancelled{false};

/** The pick of a chosen file, none when the pick refuses it. */
std::optional<PickerResult> pickOf(const QString &path)
{
    // Only a MediaError means a refusal; any other exception passes through and fails the test.
    try {
        return PickerResult::read(path);
    } catch (const MediaError &) {
        return std::nullopt;
    }
}

class MediaPreparationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The work folder lives in the cache folder: one of its own per test.
        previousCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", previousCache); }
    QByteArray previousCache;
    [[nodiscard]] QString file(const QString &name) const { return dir.filePath(name); }

    /** Prepares `path` as the file picker would deliver it. */
    ChatOutgoingMedia prepareFile(const QString &path)
    {
        // Runs both steps on the calling thread, so an error from either one reaches the caller as
        // an exception.
        return MediaPreparation::prepare(PickerResult::read(path), kNotCancelled);
    }

    /** The French text of the MediaError that preparing `path` fails with, or "" when it does not fail so. */
    QString failureOf(const QString &path)
    {
        try {
            (void)prepareFile(path);
        } catch (const MediaError &error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir dir;
};

QImage preparedImage(const QByteArray &jpeg)
{
    // Naming the format makes the decoder accept JPEG data only; other bytes give a null image,
    // whose size matches no expectation.
    return QImage::fromData(jpeg, "JPEG");
}

// ---- Photos ---------------------------------------------------------------------------

struct PhotoCase
{
    const char *name;
    // The size of the stored pixels, before the orientation tag is applied; expected is the size
    // after both turning and scaling.
    QSize stored;
    int orientation; // 0: no EXIF tag
    QSize expected;
};

class PhotoSizes : public MediaPreparationTest, public ::testing::WithParamInterface<PhotoCase>
{
};

TEST_P(PhotoSizes, IsAnUprightJPEGWithinItsLongestSide)
{
    const PhotoCase &c = GetParam();
    const QString path = file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(save(card(c.stored.width(), c.stored.height()), path));
    if (c.orientation != 0) {
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The tag is added to the saved file's bytes, since the plain save writes none, and the
        // file is then overwritten with the tagged version.
        const QByteArray tagged = withOrientation(in.readAll(), c.orientation);
        in.close();
        ASSERT_TRUE(write(path, tagged));
    }

    const ChatOutgoingMedia media = prepareFile(path);
    EXPECT_EQ(media.kind, PLMediaKind::Image);
    EXPECT_EQ(media.mime, QStringLiteral("image/jpeg"));
    EXPECT_EQ(media.width, c.expected.width());
    EXPECT_EQ(media.height, c.expected.height());
    // A photo is its own preview: the same bytes serve for both, and there is no separate poster.
    EXPECT_EQ(media.previewData, media.data);
    EXPECT_FALSE(media.durationMs);
    EXPECT_FALSE(media.poster);
    EXPECT_TRUE(QFileInfo::exists(path)) << "a photo is read in place, never removed";

    if (haveFFmpeg()) {
        // The fields above are what preparation claims; this reads the real size and codec from
        // the encoded bytes.
        const QJsonObject video = stream(probe(media.data, QStringLiteral("jpg")), QStringLiteral("video"));
        EXPECT_EQ(video.value(u"codec_name").toString(), QStringLiteral("mjpeg"));
        EXPECT_EQ(video.value(u"width").toInt(), c.expected.width());
        EXPECT_EQ(video.value(u"height").toInt(), c.expected.height());
    }
    if (c.orientation == 6) {
        // The red marker of the stored top-left corner is at the top-right once turned upright.
        const QImage image = preparedImage(media.data);
        // The stored 2000 by 1000 card has a marker of 500 by 250. Turned a quarter and scaled by
        // 0.8, it is 200 wide and 400 high in the top-right corner of 800 by 1600, so the pixel at
        // (797, 2) is well inside it. The thresholds leave room for JPEG loss.
        const QColor topRight = image.pixelColor(image.width() - 3, 2);
        EXPECT_GT(topRight.red(), 200);
        EXPECT_LT(topRight.blue(), 60);
    }
}

// The longest side is limited to 1600. 4000 by 3000 is scaled by 0.4 to 1600 by 1200, and 3000 by
// 999 gives 999 * 1600 / 3000 = 532.8, rounded to 533. 800 by 600 is already within the limit and
// keeps its size.
INSTANTIATE_TEST_SUITE_P(
    Photos, PhotoSizes,
    ::testing::Values(PhotoCase{"large_landscape_scaled_to_1600", {4000, 3000}, 0, {1600, 1200}},
                      PhotoCase{"small_photo_never_enlarged", {800, 600}, 0, {800, 600}},
                      PhotoCase{"odd_ratio_rounded", {3000, 999}, 0, {1600, 533}},
                      PhotoCase{"exif_rotated_photo_comes_out_upright", {2000, 1000}, 6, {800, 1600}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MediaPreparationTest, APastedImageIsPreparedWithoutAFile)
{
    // A pick made from an image has no path; it must follow the same size rule as a file, here
    // exactly half of 3200 by 1600.
    const ChatOutgoingMedia media =
        MediaPreparation::prepare(PickerResult::fromImage(card(3200, 1600)), kNotCancelled);
    EXPECT_EQ(media.width, 1600);
    EXPECT_EQ(media.height, 800);
}

TEST_F(MediaPreparationTest, HEICPhotoIsDecodedUpright)
{
    // Encoded here with libheif's own HEVC encoder when the library has one.
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    // Whether libheif can encode HEVC depends on how it was built, so the encoder is asked for
    // first and the context is freed before the skip.
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        GTEST_SKIP() << "libheif has no HEVC encoder here";
    }
    // RGB888 packs three bytes a pixel in the order red, green, blue, which is the layout of the
    // interleaved plane filled below.
    const QImage source = card(640, 480).convertToFormat(QImage::Format_RGB888);
    heif_image *image = nullptr;
    ASSERT_EQ(heif_image_create(640, 480, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code,
              heif_error_Ok);
    ASSERT_EQ(heif_image_add_plane(image, heif_channel_interleaved, 640, 480, 8).code, heif_error_Ok);
    int stride = 0;
    // The plane's rows may be longer than 640 * 3 bytes, so the copy goes row by row, using the
    // stride libheif reports and only the bytes of real pixels.
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < 480; ++y)
        std::memcpy(plane + y * stride, source.constScanLine(y), 640 * 3);
    ASSERT_EQ(heif_context_encode_image(context, image, encoder, nullptr, nullptr).code, heif_error_Ok);
    const QString path = file(QStringLiteral("photo.heic"));
    ASSERT_EQ(heif_context_write_to_file(context, QFile::encodeName(path).constData()).code, heif_error_Ok);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);

    const ChatOutgoingMedia media = prepareFile(path);
    EXPECT_EQ(media.mime, QStringLiteral("image/jpeg"));
    EXPECT_EQ(media.width, 640);
    EXPECT_EQ(media.height, 480);
    // The point (4, 4) lies in the red marker, 160 by 120 on this card, which shows that the
    // picture is the right way up. The colour has been through HEVC and then JPEG, hence a
    // threshold well below 255.
    const QColor corner = preparedImage(media.data).pixelColor(4, 4);
    EXPECT_GT(corner.red(), 180);
}

/** Bad images: each gives the French unreadable text, or no pick at all, and never a crash. */
struct BadImageCase
{
    const char *name;
    // A function and not the bytes themselves, so the data is made only when its case runs.
    std::function<QByteArray()> bytes;
    const char *extension;
};

QByteArray jpegOf(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    (void)writer.write(image);
    return data;
}

/** A small JPEG whose frame header claims 65535 by 65535 pixels (17 GB decoded). */
QByteArray bombJPEG()
{
    QByteArray data = jpegOf(card(16, 16));
    // FFC0 marks the frame header of a baseline JPEG. Counted from it, the height is in bytes 5
    // and 6 and the width in bytes 7 and 8; setting all four to FF makes each 65535.
    const qsizetype frame = data.indexOf(QByteArray::fromHex("ffc0"));
    if (frame < 0)
        return {};
    // Marker, length (2), precision (1), then height and width.
    for (int i = 0; i < 4; ++i)
        data[frame + 5 + i] = char(0xff);
    return data;
}

class BadImages : public MediaPreparationTest, public ::testing::WithParamInterface<BadImageCase>
{
};

TEST_P(BadImages, FailInFrenchWithoutCrashing)
{
    const QString path = file(QStringLiteral("bad.") + QString::fromLatin1(GetParam().extension));
    ASSERT_TRUE(write(path, GetParam().bytes()));
    // Both outcomes are accepted: the pick may refuse the file, or it may go by the first bytes
    // and leave the refusal to preparation, which must then give the expected text.
    const std::optional<PickerResult> pick = pickOf(path);
    if (!pick)
        return; // refused at the pick: nothing reaches the sheet
    try {
        (void)MediaPreparation::prepare(*pick, kNotCancelled);
        FAIL() << "prepared a bad image";
    } catch (const MediaError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ce fichier n'a pas pu être lu."));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, BadImages,
    ::testing::Values(BadImageCase{"random_bytes", [] { return QByteArray(4096, '\x5a'); }, "jpg"},
                      BadImageCase{"truncated_to_its_header", [] { return jpegOf(card(640, 480)).left(160); }, "jpg"},
                      BadImageCase{"decompression_bomb", bombJPEG, "jpg"},
                      BadImageCase{"empty_file", [] { return QByteArray(); }, "png"},
                      BadImageCase{"text_named_as_heic", [] { return QByteArray("not an image at all"); }, "heic"}),
    [](const auto &info) { return std::string(info.param.name); });

// Calls the image step directly, without a pick, so the refusal has to come from preparation
// itself. 65535 * 65535 pixels at 4 bytes each are about 17 GB, which must not be allocated first.
TEST_F(MediaPreparationTest, DecompressionBombIsRefusedBeforeDecoding)
{
    const QString path = file(QStringLiteral("bomb.jpg"));
    ASSERT_TRUE(write(path, bombJPEG()));
    try {
        (void)MediaPreparation::prepareImageFile(path, kNotCancelled);
        FAIL();
    } catch (const MediaError &error) {
        // Checks the kind of the error, where the table above checks its text.
        EXPECT_EQ(error.kind(), MediaError::Kind::Unreadable);
    }
}

// ---- Films ----------------------------------------------------------------------------

class FilmTest : public MediaPreparationTest
{
protected:
    void SetUp() override
    {
        // The base runs first even when the test is going to be skipped: GoogleTest still calls
        // TearDown() after a skip, and that restores the variable saved here.
        MediaPreparationTest::SetUp();
        if (!haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
    }
};

TEST_F(FilmTest, LongFilmIsCutTo30sAndReencodedAsH264AndAACWithItsPoster)
{
    const QString path = file(QStringLiteral("long.mov"));
    // One frame a second keeps the clip to 45 frames, so a film longer than the limit is still
    // quick to make and re-encode.
    ASSERT_TRUE(clip(path, 45, QStringLiteral("1280x720"), 1));
    const std::optional<PickerResult> pick = pickOf(path);
    ASSERT_TRUE(pick);
    ASSERT_EQ(pick->kind, PickerResult::Kind::Movie);
    EXPECT_NE(pick->path, path) << "a chosen film is copied before preparation";

    const ChatOutgoingMedia media = MediaPreparation::prepare(*pick, kNotCancelled);
    EXPECT_EQ(media.kind, PLMediaKind::Video);
    EXPECT_EQ(media.mime, QStringLiteral("video/mp4"));
    // The declared duration is the cut length exactly, 30 of the 45 seconds.
    EXPECT_EQ(media.durationMs, 30000);
    // The declared size is that of the source, while the encoded stream probed below is smaller.
    // The two differ on purpose in this test and must not be compared with each other.
    EXPECT_EQ(media.width, 1280);
    EXPECT_EQ(media.height, 720);
    EXPECT_FALSE(QFileInfo::exists(pick->path)) << "the picked copy is removed";
    EXPECT_TRUE(QDir(MediaPreparation::workFolder()).isEmpty()) << "no re-encoded file is left behind";

    const QJsonObject probed = probe(media.data, QStringLiteral("mp4"));
    EXPECT_TRUE(probed.value(u"format").toObject().value(u"format_name").toString().contains(u"mp4"));
    const double seconds = probed.value(u"format").toObject().value(u"duration").toString().toDouble();
    // A range and not an exact value, because the container's duration depends on where the last
    // video and audio frames end.
    EXPECT_GT(seconds, 29.0);
    EXPECT_LE(seconds, 30.2);
    const QJsonObject video = stream(probed, QStringLiteral("video"));
    EXPECT_EQ(video.value(u"codec_name").toString(), QStringLiteral("h264"));
    // Scaled by 960 / 1280, so the height is 720 * 0.75 = 540.
    EXPECT_EQ(video.value(u"width").toInt(), 960);
    EXPECT_EQ(video.value(u"height").toInt(), 540);
    EXPECT_EQ(stream(probed, QStringLiteral("audio")).value(u"codec_name").toString(), QStringLiteral("aac"));

    ASSERT_TRUE(media.poster);
    // The poster has a limit of its own: 800 wide gives 800 * 720 / 1280 = 450 high.
    EXPECT_EQ(media.poster->width, 800);
    EXPECT_EQ(media.poster->height, 450);
    // For a film the preview is the poster, unlike a photo, which previews its own bytes.
    EXPECT_EQ(media.previewData, media.poster->data);
    EXPECT_EQ(preparedImage(media.poster->data).size(), QSize(800, 450));
}

TEST_F(FilmTest, ShortFilmKeepsItsLengthAndSizeWithoutSound)
{
    const QString path = file(QStringLiteral("short.mp4"));
    // The last argument leaves the tone out, so the missing audio stream is a case of its own that
    // must not make the encoding fail.
    ASSERT_TRUE(clip(path, 1.5, QStringLiteral("320x240"), 10, 0, false));
    const ChatOutgoingMedia media = prepareFile(path);
    EXPECT_EQ(media.durationMs, 1500);
    const QJsonObject probed = probe(media.data, QStringLiteral("mp4"));
    const QJsonObject video = stream(probed, QStringLiteral("video"));
    EXPECT_EQ(video.value(u"width").toInt(), 320) << "never enlarged";
    EXPECT_EQ(video.value(u"height").toInt(), 240);
    EXPECT_TRUE(stream(probed, QStringLiteral("audio")).isEmpty());
}

TEST_F(FilmTest, PortraitFilmKeepsPortraitSizeRotationAndAnUprightPoster)
{
    // Stored 640 by 360 and shown turned a quarter: the bubble must be drawn portrait.
    const QString path = file(QStringLiteral("portrait.mp4"));
    ASSERT_TRUE(clip(path, 2, QStringLiteral("640x360"), 10, 90));
    const ChatOutgoingMedia media = prepareFile(path);
    // Width and height are swapped from the stored 640 by 360, since the declared size is the one
    // shown after the turn.
    EXPECT_EQ(media.width, 360);
    EXPECT_EQ(media.height, 640);
    ASSERT_TRUE(media.poster);
    EXPECT_LT(*media.poster->width, *media.poster->height);
    // Checks the pixels as well as the declared fields: the poster is a JPEG drawn upright, not
    // one that relies on a rotation tag.
    EXPECT_LT(preparedImage(media.poster->data).width(), preparedImage(media.poster->data).height());

    const QJsonObject video = stream(probe(media.data, QStringLiteral("mp4")), QStringLiteral("video"));
    EXPECT_EQ(video.value(u"width").toInt(), 640) << "stored as the source, turned by its metadata";
    EXPECT_EQ(video.value(u"height").toInt(), 360);
    // Only the quarter turn matters here; the sign of the value is not compared.
    EXPECT_EQ(std::abs(rotation(video)), 90);
}

struct BadFilmCase
{
    const char *name;
    std::function<bool(const QString &)> make;
    const char *extension;
    // The exact French text expected, whichever of the two steps refuses the file.
    const char *text;
};

class BadFilms : public FilmTest, public ::testing::WithParamInterface<BadFilmCase>
{
};

TEST_P(BadFilms, FailInFrenchAndLeaveNoFile)
{
    const QString path = file(QStringLiteral("bad.") + QString::fromLatin1(GetParam().extension));
    ASSERT_TRUE(GetParam().make(path));
    // Declared outside the try block so that the checks after it can tell whether a copy was made:
    // it stays empty when the file is refused at the pick.
    std::optional<PickerResult> pick;
    try {
        pick = PickerResult::read(path); // a file that is no film at all is refused at the pick
        // A file that gets past the pick must have been taken for a film, or the error would come
        // from another path than the one under test.
        ASSERT_EQ(pick->kind, PickerResult::Kind::Movie);
        (void)MediaPreparation::prepare(*pick, kNotCancelled);
        FAIL() << "prepared a bad film";
    } catch (const MediaError &error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(GetParam().text));
    }
    if (pick) {
        EXPECT_FALSE(QFileInfo::exists(pick->path));
    }
    // Holds for both routes: a refused pick leaves no copy, and a failed preparation removes the
    // copy along with any partly encoded file.
    EXPECT_TRUE(QDir(MediaPreparation::workFolder()).isEmpty());
}

// The rows fail at different points. A sound in an .mp4 passes as a film by its container and
// fails only at re-encoding, which has no picture to work on, hence its different text. Plain text
// is refused by its content.
INSTANTIATE_TEST_SUITE_P(
    Films, BadFilms,
    ::testing::Values(
        BadFilmCase{"sound_alone", [](const QString &p) { return tone(p, 1); }, "mp4",
                    "La vidéo n'a pas pu être réencodée."},
        BadFilmCase{"text_named_as_a_film", [](const QString &p) { return write(p, QByteArray(2000, 'x')); }, "mov",
                    "Ce fichier n'a pas pu être lu."},
        BadFilmCase{"cut_in_the_middle",
                    [](const QString &p) {
                        if (!clip(p, 2, QStringLiteral("320x240")))
                            return false;
                        // ffmpeg writes the index of an MPEG-4 file at the end by default, so the
                        // first half keeps its recognisable beginning and some media data but
                        // cannot be opened as a film.
                        QFile f(p);
                        return f.open(QIODevice::ReadWrite) && f.resize(f.size() / 2);
                    },
                    "mp4", "Ce fichier n'a pas pu être lu."},
        BadFilmCase{"empty_file", [](const QString &p) { return write(p, QByteArray()); }, "mp4",
                    "Ce fichier n'a pas pu être lu."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FilmTest, PreparingTheSamePickTwiceFailsTheSecondTime)
{
    const QString path = file(QStringLiteral("twice.mp4"));
    ASSERT_TRUE(clip(path, 1.2, QStringLiteral("160x120")));
    const std::optional<PickerResult> pick = pickOf(path);
    ASSERT_TRUE(pick);
    (void)MediaPreparation::prepare(*pick, kNotCancelled);
    // The first call removed the picked copy, so the second has no file to read and must report
    // that as a MediaError. A caller that wants to try again has to pick the file again.
    EXPECT_THROW((void)MediaPreparation::prepare(*pick, kNotCancelled), MediaError);
}

TEST_F(FilmTest, CancelledPreparationStopsAndRemovesItsFiles)
{
    const QString path = file(QStringLiteral("cancelled.mp4"));
    ASSERT_TRUE(clip(path, 2, QStringLiteral("320x240")));
    std::optional<PickerResult> pick = pickOf(path);
    ASSERT_TRUE(pick);
    // The path of the private copy, not of the chosen file, kept for the check at the end.
    const QString copy = pick->path;
    CancelToken token;
    // Cancelled before prepare() is called, so the outcome does not depend on how far a worker
    // could get.
    token.cancel();
    TestAsync::awaitFailure<CancelledError>(MediaPreparer::prepare(*pick, token));
    // A token cancelled before the start stops the work there; the worker removes nothing it did not start.
    std::atomic<bool> cancelled{true};
    // Called directly with the flag already set: it must throw the cancellation, not a MediaError,
    // and still remove the picked copy, as the next check requires.
    EXPECT_THROW((void)MediaPreparation::prepare(*pick, cancelled), CancelledError);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QDir(MediaPreparation::workFolder()).isEmpty());
}

TEST_F(FilmTest, PreparerRunsOffTheMainThreadAndDeliversTheMedium)
{
    const QString path = file(QStringLiteral("async.mp4"));
    ASSERT_TRUE(clip(path, 1.2, QStringLiteral("160x120")));
    const std::optional<PickerResult> pick = pickOf(path);
    ASSERT_TRUE(pick);
    // No token is passed, so nothing can cancel this run. await() returns once the prepared medium
    // has been delivered to the waiting thread.
    const ChatOutgoingMedia media = TestAsync::await(MediaPreparer::prepare(*pick));
    EXPECT_EQ(media.kind, PLMediaKind::Video);
    EXPECT_TRUE(media.poster);
}

// ---- Audio files ----------------------------------------------------------------------

struct AudioCase
{
    const char *name;
    // Decides what ffmpeg encodes; the mime beside it is what preparation must find by itself.
    const char *extension;
    const char *mime;
};

class AudioFiles : public FilmTest, public ::testing::WithParamInterface<AudioCase>
{
};

TEST_P(AudioFiles, AreSentAsReadWithTheirRealTypeAndDuration)
{
    const QString path = file(QStringLiteral("tone.") + QString::fromLatin1(GetParam().extension));
    ASSERT_TRUE(tone(path, 2.5));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Read before the pick, to compare with what is sent: a sound is passed on byte for byte and
    // never re-encoded.
    const QByteArray bytes = original.readAll();

    const std::optional<PickerResult> pick = pickOf(path);
    ASSERT_TRUE(pick);
    ASSERT_EQ(pick->kind, PickerResult::Kind::Audio);
    const ChatOutgoingMedia media = MediaPreparation::prepare(*pick, kNotCancelled);
    EXPECT_EQ(media.kind, PLMediaKind::Audio);
    EXPECT_EQ(media.mime, QString::fromLatin1(GetParam().mime));
    EXPECT_EQ(media.data, bytes);
    ASSERT_TRUE(media.durationMs);
    // Compressed sound comes in whole frames, 1024 samples for AAC or about 46 ms at 22,050 Hz, so
    // a tone of 2.5 seconds may measure slightly more or less.
    EXPECT_NEAR(double(*media.durationMs), 2500, 80);
    EXPECT_FALSE(media.width);
    EXPECT_FALSE(media.poster);
    EXPECT_FALSE(media.previewData);
    // As with a film, preparing the sound removes its private copy.
    EXPECT_FALSE(QFileInfo::exists(pick->path));
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioFiles,
                         ::testing::Values(AudioCase{"mp3", "mp3", "audio/mpeg"}, AudioCase{"wav", "wav", "audio/wav"},
                                           AudioCase{"m4a", "m4a", "audio/mp4"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FilmTest, AudioFileWhoseExtensionLiesIsSentWithTheTypeOfItsContent)
{
    const QString wav = file(QStringLiteral("tone.wav"));
    // Made as a real WAV first, because ffmpeg would encode MP3 if it were given the other name.
    ASSERT_TRUE(tone(wav, 1));
    const QString lying = file(QStringLiteral("tone.mp3"));
    ASSERT_TRUE(QFile::rename(wav, lying));
    // The type follows the content. Going by the name would announce audio/mpeg for WAV data.
    EXPECT_EQ(prepareFile(lying).mime, QStringLiteral("audio/wav"));
}

// Uses the plain fixture and not the film one: these files are written by hand, so the test also
// runs where ffmpeg is not installed.
TEST_F(MediaPreparationTest, BadAudioFilesFailInFrench)
{
    const QString empty = file(QStringLiteral("empty.m4a"));
    ASSERT_TRUE(write(empty, QByteArray()));
    EXPECT_EQ(failureOf(empty), QStringLiteral("Ce fichier n'a pas pu être lu."));

    const QString text = file(QStringLiteral("notes.mp3"));
    // Fifty lines of text, so the refusal cannot be explained by the file being empty or very
    // short.
    ASSERT_TRUE(write(text, QByteArray("Ceci n'est pas un son.\n").repeated(50)));
    EXPECT_EQ(failureOf(text), QStringLiteral("Ce fichier n'a pas pu être lu."));

    // Over the limit: the text names an audio file, not a photo.
    const QString large = file(QStringLiteral("large.mp3"));
    QByteArray tagged("ID3\x03\x00\x00\x00\x00\x00\x00", 10); // an MP3 by its content
    // Fills the file with zeros up to one byte over the limit, the smallest size that must be
    // refused; the 10 bytes already there are subtracted.
    tagged.append(QByteArray(MediaPreparation::kPhotoAudioLimit + 1 - tagged.size(), '\0'));
    ASSERT_TRUE(write(large, tagged));
    EXPECT_EQ(failureOf(large), QStringLiteral("Ce fichier audio dépasse la limite de 8 Mo."));
}

TEST_F(MediaPreparationTest, FileOfNoUsableTypeGivesNoPick)
{
    const QString path = file(QStringLiteral("notes.txt"));
    ASSERT_TRUE(write(path, QByteArray("bonjour")));
    EXPECT_FALSE(pickOf(path));
    // A path with no file behind it is refused with the same kind of error as an unusable one, so
    // pickOf() gives an empty result and does not throw.
    EXPECT_FALSE(pickOf(file(QStringLiteral("missing.mp4"))));
}

TEST(MediaPreparationTexts, FilmTooLargeNamesItsSize)
{
    // Sizes are given in millions of bytes: 27,000,000 reads as 27 Mo, where units of 1,048,576
    // bytes would give about 25.7. The function is static and needs no file, so this test has no
    // fixture.
    EXPECT_EQ(MediaPreparation::filmTooLargeText(27'000'000),
              QStringLiteral("Cette vidéo pèse 27 Mo après réencodage, au-delà des 25 Mo acceptés. "
                             "Filmez une séquence plus courte."));
}

} // namespace
