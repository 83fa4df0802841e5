#include "Design/FileDialogs.h"

#include "Design/PLPalette.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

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
