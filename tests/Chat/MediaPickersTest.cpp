/*
 * Drives the file pickers without any real dialog: a test sets a source text, the scripted dialog
 * records the opening, and the test then answers it with a path or with nothing. The answer leads
 * to a pick or a failure text, which the fixture's callbacks gather in two lists. Reading happens
 * away from the caller, so a test spins the event loop until a list grows. The table at the end
 * checks that a file is judged by its content and size rather than by its extension.
 */
#include "Chat/MediaPickers.h"

#include "Chat/MediaError.h"
#include "Chat/MediaPreparation.h"

#include "MediaFixtures.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

/** A dialog the test answers: it records each opening and keeps the callback to answer later. */
struct ScriptedDialogs
{
    QList<MediaComposerSource> opened;
    std::function<void(std::optional<QString>)> answer;

    MediaPickers::Dialog dialog()
    {
        // The returned function keeps a pointer to this object, so the object must outlive the
        // pickers that hold the function. Each opening replaces the previous callback, and a test
        // must open a dialog before it calls answer.
        return [this](MediaComposerSource source, std::function<void(std::optional<QString>)> done) {
            opened.append(source);
            answer = std::move(done);
        };
    }
};

class MediaPickersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousCache = qgetenv("XDG_CACHE_HOME");
        // Private copies of picked files are made below the cache folder, so moving it into the
        // temporary folder lets a test count leftovers without seeing those of other tests or of
        // the user.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(u"cache"_s)));
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", previousCache); }

    QTemporaryDir dir;
    QByteArray previousCache;
    ScriptedDialogs dialogs;
    QList<PickerResult> picks;
    QStringList failures;
    // Declared last because its callbacks write to picks, failures and dialogs: these exist before
    // it and are destroyed after it.
    MediaPickers pickers{[this](PickerResult pick) { picks.append(std::move(pick)); },
                         [this](const QString &failure) { failures.append(failure); }, dialogs.dialog()};

    /** Chooses `path` in the file dialog and waits until the pick or its failure arrives. */
    void choose(const QString &path)
    {
        // Counts both lists together, so the wait ends on either outcome and the helper can be
        // called again in the same test. An ASSERT that fails here leaves only this helper, not
        // the test that called it.
        const qsizetype before = picks.size() + failures.size();
        pickers.setSourceText(u"file"_s);
        dialogs.answer(path);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return picks.size() + failures.size() > before; }));
    }
};

TEST_F(MediaPickersTest, ClosingWithoutAPickClearsTheSourceOnly)
{
    pickers.setSourceText(u"file"_s);
    ASSERT_EQ(dialogs.opened, QList<MediaComposerSource>{MediaComposerSource::File});
    EXPECT_EQ(pickers.sourceText(), u"file"_s);
    // std::nullopt is a dialog closed without a choice: the source is cleared, and no pick is
    // delivered.
    dialogs.answer(std::nullopt);
    EXPECT_EQ(pickers.sourceText(), QString());
    EXPECT_TRUE(picks.isEmpty());
}

TEST_F(MediaPickersTest, CameraOpensNothingAndStays)
{
    pickers.setSourceText(u"camera"_s);
    EXPECT_TRUE(dialogs.opened.isEmpty());
    EXPECT_EQ(pickers.sourceText(), u"camera"_s);
    // A text that names no known source leaves no source set.
    pickers.setSourceText(u"anything"_s);
    EXPECT_EQ(pickers.source(), std::nullopt);
}

TEST_F(MediaPickersTest, ChosenFilesArriveByTheirType)
{
    const QString png = dir.filePath(u"bord.png"_s);
    ASSERT_TRUE(MediaFixtures::save(MediaFixtures::card(40, 30), png));
    for (int i = 0; i < 2; ++i) { // the same photo twice is delivered twice
        pickers.setSourceText(u"library"_s);
        dialogs.answer(png);
        // Waits for the exact count after each answer, so the second round proves a delivery of
        // its own and not a late arrival of the first.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return picks.size() == i + 1; }));
    }
    ASSERT_EQ(picks.size(), 2);
    EXPECT_EQ(picks[0].kind, PickerResult::Kind::Image);
    // A photo keeps its own path, unlike the film below, which arrives as a copy.
    EXPECT_EQ(picks[1].path, png);
    EXPECT_EQ(pickers.source(), std::nullopt);

    if (MediaFixtures::haveFFmpeg()) {
        const QString film = dir.filePath(u"film.mov"_s);
        const QString sound = dir.filePath(u"son.m4a"_s);
        ASSERT_TRUE(MediaFixtures::clip(film, 0.5, u"64x48"_s));
        ASSERT_TRUE(MediaFixtures::tone(sound, 0.5));
        choose(film);
        choose(sound);
        // Two deliveries of the photo, then the film and the sound.
        ASSERT_EQ(picks.size(), 4);
        EXPECT_EQ(picks[2].kind, PickerResult::Kind::Movie);
        EXPECT_TRUE(QFileInfo(picks[2].path).fileName().endsWith(u".mov"_s)) << "a private copy, named anew";
        EXPECT_NE(picks[2].path, film);
        EXPECT_EQ(picks[3].kind, PickerResult::Kind::Audio);
    }

    const QString text = dir.filePath(u"notes.txt"_s);
    ASSERT_TRUE(MediaFixtures::write(text, "bonjour"));
    choose(text);
    choose(dir.filePath(u"absent.jpg"_s));
    // Without ffmpeg the film and the sound were never chosen, so the count stays at the two
    // photos. The text file and the absent file add nothing in either case.
    EXPECT_EQ(picks.size(), MediaFixtures::haveFFmpeg() ? 4 : 2) << "unusable files reach no one";
    EXPECT_EQ(failures, QStringList(2, u"Ce fichier n'a pas pu être lu."_s)) << "but they say why";
}

TEST_F(MediaPickersTest, AChosenFileIsReadOnAWorker)
{
    const QString png = dir.filePath(u"bord.png"_s);
    ASSERT_TRUE(MediaFixtures::save(MediaFixtures::card(40, 30), png));
    // The test passes a pool of its own, with one thread, so that a single blocked task is enough
    // to hold back every read.
    QThreadPool workers;
    workers.setMaxThreadCount(1);
    QSemaphore busy;
    workers.start([&busy] { busy.acquire(); }); // the only worker is taken
    const auto outcome = TestAsync::start<MediaError>(PickerResult::load(png, &workers));
    // Gives a read made too early the chance to finish and be noticed.
    TestAsync::spin();
    // An EXPECT and not an ASSERT: leaving the test here would skip the release, and the pool's
    // destructor would then wait for a worker that stays blocked.
    EXPECT_FALSE(outcome->done) << "the read waits for the worker: it is never made on the calling thread";
    busy.release();
    EXPECT_TRUE(TestAsync::spinUntil([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->error);
}

/** A file as someone may pick it, and what the pick makes of it: a kind, or the French refusal. */
struct PickedFileCase
{
    const char *name;
    const char *fileName;
    /** Makes the file at the path; false when it cannot be made here (no ffmpeg). */
    std::function<bool(const QString &)> make;
    // std::nullopt means the file must be refused with the text in failure; with a kind set,
    // failure is not looked at.
    std::optional<PickerResult::Kind> kind;
    const char *failure = "";
};

class PickedFiles : public MediaPickersTest, public ::testing::WithParamInterface<PickedFileCase>
{
};

/** A file of `size` bytes that begins with `head` and takes no room on disk past it. */
bool sparseFile(const QString &path, const QByteArray &head, qint64 size)
{
    QFile file(path);
    // The head is written first, then the file is extended to the wanted size; the added part
    // reads as zeros.
    return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() && file.resize(size);
}

/** A real MPEG-4 film's first bytes, the rest of the file left empty. */
bool sparseFilm(const QString &path, qint64 size)
{
    // ffmpeg chooses the container from the extension, so the real clip is made under .mp4 even
    // when the target is a .mov. It stays beside the target until the temporary folder is removed.
    const QString real = path + u".mp4"_s;
    if (!MediaFixtures::clip(real, 0.5, u"64x48"_s))
        return false;
    QFile film(real);
    if (!film.open(QIODevice::ReadOnly))
        return false;
    // The first 4096 bytes are enough for the content to be recognised as a film, while the size
    // is whatever the case asks for. No such file is playable, so these cases test the pick alone.
    return sparseFile(path, film.read(4096), size);
}

TEST_P(PickedFiles, AreToldByTheirContent)
{
    const PickedFileCase &row = GetParam();
    const QString path = dir.filePath(QString::fromUtf8(row.fileName));
    // A make that returns false is taken as a missing ffmpeg and skips the case.
    if (!row.make(path))
        GTEST_SKIP() << "ffmpeg is not installed";
    choose(path);
    if (row.kind) {
        // value(0) gives an empty text when there is no failure, so building the message cannot go
        // out of range.
        ASSERT_EQ(picks.size(), 1) << qPrintable(failures.value(0));
        EXPECT_EQ(picks[0].kind, *row.kind);
        // Images are left out because they are read in place, with no copy to compare.
        if (*row.kind != PickerResult::Kind::Image) {
            EXPECT_EQ(QFileInfo(picks[0].path).size(), QFileInfo(path).size()) << "a private copy of the whole file";
        }
    } else {
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures[0], QString::fromUtf8(row.failure));
        // The folder is inside this test's own cache folder, so a file found there can only come
        // from the refused pick.
        EXPECT_TRUE(QDir(MediaPreparation::workFolder()).entryList(QDir::Files).isEmpty()) << "no copy is left";
    }
}

const PickerResult::Kind kImage = PickerResult::Kind::Image;
const PickerResult::Kind kMovie = PickerResult::Kind::Movie;
const PickerResult::Kind kAudio = PickerResult::Kind::Audio;
const char *const kUnreadable = "Ce fichier n'a pas pu être lu.";

// Each row pairs a file name with a maker, and several names lie about the content on purpose. The
// cap is tried on both sides: a film of exactly kFileLimit bytes is accepted, and one byte more is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Pickers, PickedFiles,
    ::testing::Values(
        PickedFileCase{"mp3_named_jpg", "son.jpg",
                       [](const QString &p) {
                           // Made under its true extension, which tells ffmpeg what to encode, and
                           // only then renamed to the misleading one.
                           const QString real = p + u".mp3"_s;
                           return MediaFixtures::haveFFmpeg() && MediaFixtures::tone(real, 0.5) && QFile::rename(real, p);
                       },
                       kAudio},
        PickedFileCase{"mp4_named_jpg", "film.jpg",
                       [](const QString &p) {
                           const QString real = p + u".mp4"_s;
                           return MediaFixtures::haveFFmpeg() && MediaFixtures::clip(real, 0.5, u"64x48"_s)
                               && QFile::rename(real, p);
                       },
                       kMovie},
        PickedFileCase{"empty_jpg", "vide.jpg", [](const QString &p) { return MediaFixtures::write(p, {}); },
                       std::nullopt, kUnreadable},
        PickedFileCase{"empty_mp4", "vide.mp4", [](const QString &p) { return MediaFixtures::write(p, {}); },
                       std::nullopt, kUnreadable},
        PickedFileCase{"text_named_m4a", "notes.m4a",
                       [](const QString &p) { return MediaFixtures::write(p, QByteArray(2000, 'x')); }, std::nullopt,
                       kUnreadable},
        PickedFileCase{"film_over_the_cap", "long.mp4",
                       [](const QString &p) {
                           // One byte over the limit is the smallest size that must be refused.
                           return MediaFixtures::haveFFmpeg() && sparseFilm(p, PickerResult::kFileLimit + 1);
                       },
                       std::nullopt, "Ce fichier dépasse la limite de 25 Mo."},
        PickedFileCase{"film_of_a_gigabyte", "enorme.mov",
                       [](const QString &p) { return MediaFixtures::haveFFmpeg() && sparseFilm(p, 1LL << 30); },
                       std::nullopt, "Ce fichier dépasse la limite de 25 Mo."},
        PickedFileCase{"film_at_the_cap", "juste.mp4",
                       [](const QString &p) { return MediaFixtures::haveFFmpeg() && sparseFilm(p, PickerResult::kFileLimit); },
                       kMovie},
        PickedFileCase{"jpeg", "photo.jpg",
                       [](const QString &p) { return MediaFixtures::save(MediaFixtures::card(40, 30), p); }, kImage},
        PickedFileCase{"png_named_jpg", "carte.jpg",
                       [](const QString &p) {
                           // Qt also chooses the format from the extension, so the card is saved
                           // as .png first and renamed afterwards.
                           const QString real = p + u".png"_s;
                           return MediaFixtures::save(MediaFixtures::card(40, 30), real) && QFile::rename(real, p);
                       },
                       kImage},
        PickedFileCase{"m4a", "voix.m4a",
                       [](const QString &p) { return MediaFixtures::haveFFmpeg() && MediaFixtures::tone(p, 0.5); },
                       kAudio}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
