/*
 * Checks how the file panels look and behave, using real QFileDialog and QMessageBox objects and
 * files in temporary folders. The folder and palette helpers are judged by what they return, the
 * dressed panels by their widgets, looked up by object name, and by the pixels their icons draw.
 * drawnPixels() serves both the night red icons and the warning sign: it sorts opaque pixels into
 * shades of one ink and others, so a colour check comes down to expecting no others. The last test
 * ends by driving the save panel itself through a refused and then an accepted replacement.
 */
#include "Design/FileDialogs.h"

#include "Design/PLPalette.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QAbstractFileIconProvider>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <cmath>
#include <memory>
#include <set>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FileDialogsTest, TheSavePanelOpensInTheDocumentsFolderOrElseAtHome)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString documents = root.filePath(u"Documents"_s);
    // This folder is never made on disk: the cases that expect it hold only if the fallback is
    // returned without a check that it exists.
    const QString home = root.filePath(u"home"_s);
    ASSERT_TRUE(QDir().mkpath(documents));
    // An entry that exists but is no folder: a test for mere existence would accept it as the
    // place to save in.
    QFile file(root.filePath(u"fichier"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const struct
    {
        QString documents;
        QString expected;
        const char *why;
    } cases[] = {
        {documents, documents, "a documents folder that exists"},
        {root.filePath(u"Documents-absent"_s), home, "a documents folder never made"},
        {QString(), home, "no documents location at all"},
        {root.filePath(u"fichier"_s), home, "a documents location that is a file"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileDialogs::saveFolder(c.documents, home), c.expected) << c.why;
}

// The panels take the theme's colours: in night red no stock white, every colour the palette's.
TEST(FileDialogsTest, ThePanelsAreDrawnInTheThemesColours)
{
    for (const PLTheme theme : {PLTheme::Light, PLTheme::Dark, PLTheme::NightRed}) {
        const PLPalette p = PLPalette::resolve(theme);
        const QPalette widgets = FileDialogs::widgetPalette(p);
        SCOPED_TRACE(int(theme));
        EXPECT_EQ(widgets.color(QPalette::Active, QPalette::Window), p.canvas);
        EXPECT_EQ(widgets.color(QPalette::Active, QPalette::Base), p.panel);
        EXPECT_EQ(widgets.color(QPalette::Active, QPalette::Text), p.ink);
        // Qt draws from the inactive group while another window has the focus, so the ink has to
        // be set there as well as in the active group.
        EXPECT_EQ(widgets.color(QPalette::Inactive, QPalette::ButtonText), p.ink);
        EXPECT_EQ(widgets.color(QPalette::Active, QPalette::Highlight), p.brand);
        EXPECT_EQ(widgets.color(QPalette::Disabled, QPalette::Text), p.inkMuted);
    }
}

namespace {

/** What `icon` draws at 16 px: its opaque pixels, those not a shade of `ink`, and its shades. */
struct Drawn
{
    int opaque = 0;
    int other = 0;
    // Distinct colours among the opaque pixels. A flat silhouette leaves a single entry, a drawing
    // with shapes inside it leaves several.
    std::set<QRgb> shades;
};

Drawn drawnPixels(const QIcon &icon, const QColor &ink)
{
    // The pixmap can come back smaller than asked for, so the loops go by the image's own size. A
    // null icon gives an empty image and every count stays at zero, which is why `other == 0` says
    // little unless `opaque` is also checked.
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    Drawn drawn;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Antialiased edges blend into the transparent ground, so only pixels of full alpha
            // are counted.
            if (pixel.alpha() < 255)
                continue;
            ++drawn.opaque;
            drawn.shades.insert(pixel.rgb());
            // a shade of the ink: the ink's hue, no brighter than the ink, at least a third of it
            const bool shade = std::abs(pixel.hsvHue() - ink.hsvHue()) <= 4 && pixel.value() <= ink.value() + 1
                               && pixel.value() * 3 >= ink.value();
            // With an ink of value 240, a pixel of the right hue is a shade from value 80 (80 * 3
            // = 240) up to 241, the extra unit leaving room for rounding. One of value 79 (237)
            // counts as other.
            drawn.other += shade ? 0 : 1;
        }
    }
    return drawn;
}

} // namespace

// In night red the panel's stock icons (Qt's blue arrows, yellow folders) take the palette's ink,
// their shapes kept; the other themes keep Qt's own icons.
TEST(FileDialogsTest, InNightRedThePanelsIconsAreInThePalettesInk)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QColor ink = PLPalette::resolve(PLTheme::NightRed).ink;

    auto night = std::make_unique<QFileDialog>(nullptr, u"Ouvrir"_s, folder.path());
    FileDialogs::dress(night.get(), PLTheme::NightRed);
    EXPECT_TRUE(night->testOption(QFileDialog::DontUseNativeDialog)) << "Qt's panel, which the palette dresses";
    const QList<QAbstractButton *> buttons = night->findChildren<QAbstractButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    for (const QAbstractButton *button : buttons) {
        // Buttons that carry only text have no icon to draw and would fail the check for opaque
        // pixels.
        if (button->icon().isNull())
            continue;
        SCOPED_TRACE(button->objectName().toStdString());
        const Drawn drawn = drawnPixels(button->icon(), ink);
        EXPECT_GT(drawn.opaque, 0) << "the icon still draws";
        EXPECT_EQ(drawn.other, 0);
    }
    // Qt's back button is a white arrow on a blue disc: still an arrow on a disc
    const QToolButton *back = night->findChild<QToolButton *>(u"backButton"_s);
    ASSERT_NE(back, nullptr);
    // Recolouring every pixel to the plain ink would pass the checks above yet merge arrow and
    // disc into one blot with a single shade. Three shades or more show that the light and dark
    // parts were kept apart.
    EXPECT_GE(drawnPixels(back->icon(), ink).shades.size(), 3u);
    ASSERT_NE(night->iconProvider(), nullptr);
    for (const auto type : {QAbstractFileIconProvider::Folder, QAbstractFileIconProvider::File,
                            QAbstractFileIconProvider::Computer}) {
        SCOPED_TRACE(int(type));
        EXPECT_EQ(drawnPixels(night->iconProvider()->icon(type), ink).other, 0);
    }

    // the day's panel keeps the icons Qt gave it
    auto day = std::make_unique<QFileDialog>(nullptr, u"Ouvrir"_s, folder.path());
    // Qt's own buttons are there to be found only in the non-native panel, so the option is set
    // before the lookup. It also comes before dress(), because the stock icon has to be read
    // first.
    day->setOption(QFileDialog::DontUseNativeDialog);
    QToolButton *dayBack = day->findChild<QToolButton *>(u"backButton"_s);
    ASSERT_NE(dayBack, nullptr);
    // The cache key identifies the icon's contents: an equal key after dress() means the icon was
    // neither replaced nor repainted.
    const qint64 stock = dayBack->icon().cacheKey();
    FileDialogs::dress(day.get(), PLTheme::Light);
    EXPECT_EQ(dayBack->icon().cacheKey(), stock);
}

// Qt's question before replacing a file is a stock light box with a yellow sign whatever the
// theme; the save panel asks its own, in the theme's colours: "Annuler" (the default) goes back
// to the files, "Remplacer" takes the file.
TEST(FileDialogsTest, TheSavePanelAsksInTheThemesColoursBeforeReplacingAFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"route.gpx"_s);
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    for (const PLTheme theme : {PLTheme::Light, PLTheme::Dark, PLTheme::NightRed}) {
        SCOPED_TRACE(int(theme));
        const PLPalette p = PLPalette::resolve(theme);
        std::unique_ptr<QMessageBox> question(FileDialogs::replaceQuestion(nullptr, path, theme));
        // The unique_ptr owns the box, so a box that also deleted itself on closing would be
        // destroyed twice.
        question->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(question->text(), u"Le fichier « route.gpx » existe déjà. Voulez-vous le remplacer ?"_s);
        EXPECT_EQ(question->palette().color(QPalette::Active, QPalette::Window), p.canvas);
        EXPECT_EQ(question->palette().color(QPalette::Active, QPalette::ButtonText), p.ink);
        EXPECT_EQ(question->palette().color(QPalette::Active, QPalette::Highlight), p.brand) << "its focus ring";
        const Drawn sign = drawnPixels(QIcon(question->iconPixmap()), p.warn);
        EXPECT_GT(sign.opaque, 0) << "a warning sign is drawn";
        EXPECT_EQ(sign.other, 0) << "in the palette's warn colour, not Qt's yellow";
        const auto *replace = question->findChild<QPushButton *>(u"replaceButton"_s);
        const auto *keep = question->findChild<QPushButton *>(u"keepButton"_s);
        ASSERT_TRUE(replace && keep);
        EXPECT_EQ(replace->text(), u"Remplacer"_s);
        EXPECT_EQ(keep->text(), u"Annuler"_s);
        EXPECT_EQ(question->defaultButton(), keep);
        const QString shots = qEnvironmentVariable("PLK_SHOTS_DIR");
        // Pictures are written only when the variable names a folder. The box has not been shown,
        // so it is first given the size its layout asks for.
        if (!shots.isEmpty()) {
            question->resize(question->sizeHint());
            question->grab().save(shots + u"/replace-question-"_s + QString::number(int(theme)) + u".png"_s);
        }
    }

    // The folder and the suggested name together point at the file created above, so accepting the
    // panel as it opens meets an existing file.
    std::unique_ptr<QFileDialog> panel(FileDialogs::savePanel(u"Exporter le GPX"_s, folder.path(), u"route.gpx"_s,
                                                              {u"Fichiers GPX (*.gpx)"_s}));
    QStringList taken;
    QObject::connect(panel.get(), &QFileDialog::fileSelected, [&taken](const QString &file) { taken << file; });
    panel->show();
    // Only a visible box counts: one already answered may still be a child of the panel when the
    // next question is looked for.
    const auto asked = [&panel]() -> QMessageBox * {
        for (QMessageBox *box : panel->findChildren<QMessageBox *>())
            if (box->isVisible())
                return box;
        return nullptr;
    };
    // accept() is protected in QFileDialog, so it is called by name through the meta-object. The
    // call runs directly and the question must be on screen once it returns, so the panel has to
    // show its box without waiting for the answer; a blocking exec() would hang here.
    QMetaObject::invokeMethod(panel.get(), "accept"); // "Enregistrer"
    QMessageBox *first = asked();
    ASSERT_NE(first, nullptr) << "a file that exists is not replaced without a question";
    first->findChild<QPushButton *>(u"keepButton"_s)->click();
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_TRUE(panel->isVisible()) << "back to the files";
    // Accepting again without touching the panel must ask again: the earlier "Annuler" is not
    // remembered as an answer for this file.
    QMetaObject::invokeMethod(panel.get(), "accept");
    QMessageBox *second = asked();
    ASSERT_NE(second, nullptr);
    second->findChild<QPushButton *>(u"replaceButton"_s)->click();
    // The whole list is compared, so the file has to be announced exactly once over both attempts,
    // and by the time the click returns.
    EXPECT_EQ(taken, QStringList{path});
}
