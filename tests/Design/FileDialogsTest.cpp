#include "Design/FileDialogs.h"

#include "Design/PLPalette.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QAbstractFileIconProvider>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QToolButton>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FileDialogsTest, TheSavePanelOpensInTheDocumentsFolderOrElseAtHome)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString documents = root.filePath(u"Documents"_s);
    const QString home = root.filePath(u"home"_s);
    ASSERT_TRUE(QDir().mkpath(documents));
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
        EXPECT_EQ(widgets.color(QPalette::Inactive, QPalette::ButtonText), p.ink);
        EXPECT_EQ(widgets.color(QPalette::Active, QPalette::Highlight), p.brand);
        EXPECT_EQ(widgets.color(QPalette::Disabled, QPalette::Text), p.inkMuted);
    }
}

namespace {

/** How many opaque pixels `icon` draws at 16 px, and how many of them are not `ink`. */
std::pair<int, int> inkedPixels(const QIcon &icon, const QColor &ink)
{
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    int other = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 255)
                continue;
            ++opaque;
            other += pixel.rgb() == ink.rgb() ? 0 : 1;
        }
    }
    return {opaque, other};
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
    const QList<QToolButton *> buttons = night->findChildren<QToolButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    for (const QToolButton *button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const auto [opaque, other] = inkedPixels(button->icon(), ink);
        EXPECT_GT(opaque, 0) << "the icon still draws its shape";
        EXPECT_EQ(other, 0);
    }
    ASSERT_NE(night->iconProvider(), nullptr);
    for (const auto type : {QAbstractFileIconProvider::Folder, QAbstractFileIconProvider::File,
                            QAbstractFileIconProvider::Computer}) {
        SCOPED_TRACE(int(type));
        EXPECT_EQ(inkedPixels(night->iconProvider()->icon(type), ink).second, 0);
    }

    // the day's panel keeps the icons Qt gave it
    auto day = std::make_unique<QFileDialog>(nullptr, u"Ouvrir"_s, folder.path());
    day->setOption(QFileDialog::DontUseNativeDialog);
    QToolButton *back = day->findChild<QToolButton *>(u"backButton"_s);
    ASSERT_NE(back, nullptr);
    const qint64 stock = back->icon().cacheKey();
    FileDialogs::dress(day.get(), PLTheme::Light);
    EXPECT_EQ(back->icon().cacheKey(), stock);
}
