// The race instructions sheet in each theme over the devserver's seeded races: a member reads
// the instructions and can only close; the owner edits, abandons, edits again and publishes
// (trimmed, then drawn from their markup); a refused publish keeps the editor and shows the
// store's error under it. Screenshots go to the build folder.
#include "Regatta/UI/RaceInfoSheetModel.h"

#include "RaceScreenHarness.h"
#include "Support/Contrast.h"
#include "Support/ThemedScene.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kInfoSheet = R"(
import QtQuick
import PelorinLink.Regatta.UI

RegattaInfoSheet {
    width: 480
    height: 520
}
)";

class RaceInfoSheetViewTest : public RaceScreenFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        RaceScreenFixture::SetUp();
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        scene.close();
        scene.tearDown();
        regattas->close();
        RaceScreenFixture::TearDown();
    }

    /** Follows the seeded race of that name and reads its state once. */
    void follow(const QString &name)
    {
        followSeededRace(*regattas, name);
        TestAsync::await(regattas->refresh());
        ASSERT_TRUE(regattas->state()) << qPrintable(regattas->errorText());
    }

    bool shown(const QString &name) { return scene.item(name) && scene.item(name)->isVisible(); }

    TestQuick::ThemedScene scene;
};

} // namespace

TEST_P(RaceInfoSheetViewTest, AMemberReadsTheInstructions)
{
    follow(u"Régate des Glénan"_s);
    RaceInfoSheetModel model(*regattas, false);
    ASSERT_TRUE(scene.open(QByteArray(kInfoSheet), QSize(480, 520), {{u"model"_s, QVariant::fromValue(&model)}}));
    EXPECT_TRUE(model.hasNotice());
    EXPECT_EQ(scene.text(u"infoCloseButton"_s), u"Fermer"_s);
    EXPECT_FALSE(shown(u"infoConfirmButton"_s)) << "a member can only read and close";
    EXPECT_FALSE(shown(u"infoEmptyText"_s));
    EXPECT_TRUE(scene.text(u"noticeLine-0"_s).contains(u"Départ au coup de canon. VHF canal 72."_s));
    scene.screenshot(u"regatta"_s, u"info-member"_s);
}

TEST_P(RaceInfoSheetViewTest, TheOwnerEditsAndPublishes)
{
    follow(u"Coupe de Concarneau"_s);
    RaceInfoSheetModel model(*regattas, true);
    ASSERT_TRUE(scene.open(QByteArray(kInfoSheet), QSize(480, 520), {{u"model"_s, QVariant::fromValue(&model)}}));
    EXPECT_EQ(scene.text(u"infoConfirmButton"_s), u"Éditer"_s);

    // an abandoned edit is lost at the next "Éditer"
    scene.click(scene.item(u"infoConfirmButton"_s));
    ASSERT_TRUE(model.editing());
    EXPECT_EQ(scene.item(u"infoEditor"_s)->property("text").toString(), u"Briefing au ponton à 13 h."_s);
    scene.item(u"infoEditor"_s)->setProperty("text", u"abandonné"_s);
    EXPECT_EQ(model.draft(), u"abandonné"_s);
    EXPECT_EQ(scene.text(u"infoCloseButton"_s), u"Annuler"_s);
    scene.click(scene.item(u"infoCloseButton"_s));
    EXPECT_FALSE(model.editing());
    scene.click(scene.item(u"infoConfirmButton"_s));
    EXPECT_EQ(scene.item(u"infoEditor"_s)->property("text").toString(), u"Briefing au ponton à 13 h."_s);

    // published trimmed at both ends, blank lines inside kept, then read from its markup
    scene.item(u"infoEditor"_s)->setProperty("text", u" \n\n[center]**Avis de course**[/center]\n\n- VHF *72*\n \n"_s);
    EXPECT_EQ(scene.text(u"infoConfirmButton"_s), u"Publier"_s);
    scene.click(scene.item(u"infoConfirmButton"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model.editing(); }, 10s)) << qPrintable(regattas->errorText());
    EXPECT_EQ(regattas->state()->regatta.notice, u"[center]**Avis de course**[/center]\n\n- VHF *72*"_s);
    ASSERT_EQ(model.lines().size(), 3);
    EXPECT_TRUE(model.lines()[0].centred);
    EXPECT_TRUE(scene.text(u"noticeLine-2"_s).endsWith(model.lines()[2].text)) << "the model's line, after the links' style";
    EXPECT_TRUE(scene.text(u"noticeLine-2"_s).contains(u"• VHF <i>72</i>"_s));
    scene.screenshot(u"regatta"_s, u"info-owner"_s);

    // an editor of spaces and line ends publishes an empty text: no instructions any more
    scene.click(scene.item(u"infoConfirmButton"_s));
    scene.item(u"infoEditor"_s)->setProperty("text", u"  \n\t \n"_s);
    scene.click(scene.item(u"infoConfirmButton"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model.editing(); }, 10s)) << qPrintable(regattas->errorText());
    EXPECT_FALSE(model.hasNotice());
    EXPECT_TRUE(shown(u"infoEmptyText"_s));
    EXPECT_EQ(scene.text(u"infoEmptyText"_s), RaceInfoSheetModel::kOwnerEmptyText);
}

/** Every shown line of the notice across the sheet's column, one under the other, none cut. */
void expectLinesLaidOutAcross(TestQuick::ThemedScene &scene, int count, const char *when)
{
    QQuickItem *sheet = scene.item(u"regattaInfoSheet"_s);
    ASSERT_TRUE(sheet) << when;

    double previousBottom = 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem *line = scene.item(u"noticeLine-"_s + QString::number(i));
        ASSERT_TRUE(line) << when << " line " << i;
        const QRectF box = line->mapRectToItem(sheet, QRectF(0, 0, line->width(), line->height()));
        EXPECT_TRUE(line->isVisible()) << when << " line " << i;
        EXPECT_NEAR(box.width(), sheet->width() - 32, 1) << when << " line " << i << ": the column's width";
        EXPECT_GE(box.left(), 0) << when << " line " << i;
        EXPECT_LE(box.right(), sheet->width()) << when << " line " << i;
        EXPECT_EQ(line->property("lineCount").toInt(), 1) << when << " line " << i << ": a short line on one line";
        EXPECT_GT(box.height(), 0) << when << " line " << i;
        EXPECT_GE(box.top(), previousBottom) << when << " line " << i << ": under the one before";
        const double painted = line->property("contentWidth").toDouble();
        const double paintedLeft = box.left() + (line->property("horizontalAlignment").toInt() == Qt::AlignHCenter
                                                     ? (box.width() - painted) / 2 : 0);
        EXPECT_GE(paintedLeft, 0) << when << " line " << i << ": drawn inside the sheet";
        previousBottom = box.bottom();
    }
}

TEST_P(RaceInfoSheetViewTest, AMultiLineNoticeIsLaidOutAtTheSheetsWidth)
{
    follow(u"Coupe de Concarneau"_s);
    const QString notice = u"**Bienvenue** [site](https://example.org/course)\n[center]Départ à 10 h[/center]\n- puce"_s;
    {
        // published from the sheet: the lines show as the editor goes
        RaceInfoSheetModel model(*regattas, true);
        ASSERT_TRUE(scene.open(QByteArray(kInfoSheet), QSize(480, 520), {{u"model"_s, QVariant::fromValue(&model)}}));
        scene.click(scene.item(u"infoConfirmButton"_s));
        scene.item(u"infoEditor"_s)->setProperty("text", notice);
        scene.click(scene.item(u"infoConfirmButton"_s));
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !model.editing(); }, 10s)) << qPrintable(regattas->errorText());
        ASSERT_EQ(model.lines().size(), 3);
        (void)scene.grab();
        expectLinesLaidOutAcross(scene, 3, "after publishing");
        scene.close();
    }
    // read afresh, as a member opens it
    RaceInfoSheetModel reader(*regattas, false);
    ASSERT_TRUE(scene.open(QByteArray(kInfoSheet), QSize(480, 520), {{u"model"_s, QVariant::fromValue(&reader)}}));
    (void)scene.grab();
    expectLinesLaidOutAcross(scene, 3, "opened");
    EXPECT_TRUE(scene.text(u"noticeLine-0"_s).contains(u"<b>Bienvenue</b>"_s));
    EXPECT_TRUE(scene.text(u"noticeLine-2"_s).contains(u"• puce"_s));

    // the link ("site", the last word of the first line) reads on the sheet in every theme: rich
    // text ignores a Text's linkColor, so a link would take the stock dark blue
    QQuickItem *sheet = scene.item(u"regattaInfoSheet"_s);
    QQuickItem *first = scene.item(u"noticeLine-0"_s);
    ASSERT_TRUE(sheet && first);
    const QImage shot = scene.grab();
    const QRectF box = first->mapRectToItem(sheet, QRectF(0, 0, first->width(), first->height()));
    const double painted = first->implicitWidth(); // the words alone: a wrapped rich text fills its width
    const QColor ground = shot.pixelColor(int(box.left() - 8), int(box.center().y()));
    double best = 1;
    for (int x = int(box.left() + painted * 0.8); x < int(box.left() + painted); ++x)
        for (int y = int(box.top()); y < int(box.bottom()); ++y)
            best = std::max(best, TestQuick::contrast(shot.pixelColor(x, y), ground));
    EXPECT_GE(best, 4.5) << "the link's contrast on the sheet";
    scene.screenshot(u"regatta"_s, u"info-multiline"_s);
}

TEST_P(RaceInfoSheetViewTest, ARefusedPublishKeepsTheEditorAndShowsWhy)
{
    // the sheet offered to edit a race the account does not own: the server refuses
    follow(u"Régate des Glénan"_s);
    RaceInfoSheetModel model(*regattas, true);
    ASSERT_TRUE(scene.open(QByteArray(kInfoSheet), QSize(480, 520), {{u"model"_s, QVariant::fromValue(&model)}}));
    EXPECT_FALSE(shown(u"infoErrorText"_s));
    scene.click(scene.item(u"infoConfirmButton"_s));
    scene.item(u"infoEditor"_s)->setProperty("text", u"Nouvelles instructions"_s);
    scene.click(scene.item(u"infoConfirmButton"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !regattas->errorText().isEmpty() && !regattas->busy(); }, 10s));
    EXPECT_TRUE(model.editing());
    EXPECT_EQ(model.draft(), u"Nouvelles instructions"_s);
    EXPECT_TRUE(shown(u"infoErrorText"_s));
    EXPECT_EQ(scene.text(u"infoErrorText"_s), regattas->errorText());
    EXPECT_EQ(regattas->state()->regatta.notice, u"Départ au coup de canon. VHF canal 72."_s);
    scene.screenshot(u"regatta"_s, u"info-refused"_s);
    // the store's error is not this sheet's to show while reading
    scene.click(scene.item(u"infoCloseButton"_s));
    EXPECT_FALSE(shown(u"infoErrorText"_s));
}

INSTANTIATE_TEST_SUITE_P(Themes, RaceInfoSheetViewTest, TestQuick::kThemes, TestQuick::themeName);
