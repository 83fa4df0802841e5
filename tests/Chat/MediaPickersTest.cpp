#include "Chat/MediaPickers.h"

#include "MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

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
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(u"cache"_s)));
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", previousCache); }

    QTemporaryDir dir;
    QByteArray previousCache;
    ScriptedDialogs dialogs;
    QList<PickerResult> picks;
    MediaPickers pickers{[this](PickerResult pick) { picks.append(std::move(pick)); }, dialogs.dialog()};
};

TEST_F(MediaPickersTest, ClosingWithoutAPickClearsTheSourceOnly)
{
    pickers.setSourceText(u"file"_s);
    ASSERT_EQ(dialogs.opened, QList<MediaComposerSource>{MediaComposerSource::File});
    EXPECT_EQ(pickers.sourceText(), u"file"_s);
    dialogs.answer(std::nullopt);
    EXPECT_EQ(pickers.sourceText(), QString());
    EXPECT_TRUE(picks.isEmpty());
}

TEST_F(MediaPickersTest, CameraOpensNothingAndStays)
{
    pickers.setSourceText(u"camera"_s);
    EXPECT_TRUE(dialogs.opened.isEmpty());
    EXPECT_EQ(pickers.sourceText(), u"camera"_s);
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
    }
    ASSERT_EQ(picks.size(), 2);
    EXPECT_EQ(picks[0].kind, PickerResult::Kind::Image);
    EXPECT_EQ(picks[1].path, png);
    EXPECT_EQ(pickers.source(), std::nullopt);

    if (MediaFixtures::haveFFmpeg()) {
        const QString film = dir.filePath(u"film.mov"_s);
        const QString sound = dir.filePath(u"son.m4a"_s);
        ASSERT_TRUE(MediaFixtures::clip(film, 0.5, u"64x48"_s));
        ASSERT_TRUE(MediaFixtures::tone(sound, 0.5));
        pickers.setSourceText(u"file"_s);
        dialogs.answer(film);
        pickers.setSourceText(u"file"_s);
        dialogs.answer(sound);
        ASSERT_EQ(picks.size(), 4);
        EXPECT_EQ(picks[2].kind, PickerResult::Kind::Movie);
        EXPECT_TRUE(QFileInfo(picks[2].path).fileName().endsWith(u".mov"_s)) << "a private copy, named anew";
        EXPECT_NE(picks[2].path, film);
        EXPECT_EQ(picks[3].kind, PickerResult::Kind::Audio);
    }

    const QString text = dir.filePath(u"notes.txt"_s);
    ASSERT_TRUE(MediaFixtures::write(text, "bonjour"));
    pickers.setSourceText(u"file"_s);
    dialogs.answer(text);
    pickers.setSourceText(u"file"_s);
    dialogs.answer(dir.filePath(u"absent.jpg"_s));
    EXPECT_EQ(picks.size(), MediaFixtures::haveFFmpeg() ? 4 : 2) << "unusable files reach no one";
}

} // namespace
