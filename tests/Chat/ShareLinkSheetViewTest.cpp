// The share link sheet offscreen in the three themes: its displays follow the model, its
// surfaces take the theme's palette, and its buttons act on the link.

#include "ChatFixture.h"

#include "Chat/ShareLinkSheetModel.h"
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"
#include "Support/QuickItems.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

namespace {

using namespace Qt::StringLiterals;
using Preference = ThemeStore::Preference;
using PLTheme = PLPalette::Theme;

// Pairs the preference put into the theme store with the theme whose palette the sheet is then
// expected to show.
struct SheetThemeCase
{
    std::string name;
    Preference preference;
    PLTheme theme;
    friend void PrintTo(const SheetThemeCase &c, std::ostream *os) { *os << c.name; }
};

class ShareLinkSheetViewTest : public ChatFixture, public ::testing::WithParamInterface<SheetThemeCase>
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        // Set before any sheet is built, so its colours are evaluated in the theme under test from
        // the start.
        ThemeStore::shared().setPreference(GetParam().preference);
        m_engine.addImportPath(u"qrc:/"_s);
        model = std::make_unique<ShareLinkSheetModel>(*store, *client, Clock::shared());
        model->setOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        // The window goes first and takes the sheet with it, so no QML is left reading the model
        // or the theme while the rest is undone. The theme store is shared by the process, hence
        // the return to Light for later tests.
        m_window.reset();
        ThemeStore::shared().setPreference(Preference::Light);
        ChatFixture::TearDown();
    }
    QQuickItem *showSheet()
    {
        QQmlComponent component(&m_engine, QUrl(u"qrc:/PelorinLink/Chat/qml/ShareLinkSheet.qml"_s));
        // The model is passed as an initial property so that bindings already see it when they are
        // first evaluated, rather than a null model.
        auto *sheet = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"model"_s, QVariant::fromValue(model.get())}}));
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and null is returned for the caller to assert on.
        EXPECT_NE(sheet, nullptr) << qPrintable(component.errorString());
        if (!sheet)
            return nullptr;
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(480, 760);
        // Two parents with different roles: the QObject parent makes the window's content item own
        // the sheet, and the visual parent puts it into the scene. With the first alone the sheet
        // would never be drawn or clicked.
        sheet->setParent(m_window->contentItem());
        sheet->setParentItem(m_window->contentItem());
        // The content item does not resize its children, so the sheet is given the window's size
        // explicitly.
        sheet->setSize(QSizeF(480, 760));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return sheet;
    }
    QQuickItem *child(const QString &name) const
    {
        QQuickItem *item = TestQuick::findItem(m_window->contentItem(), name);
        EXPECT_NE(item, nullptr) << qPrintable(name);
        return item;
    }
    void click(const QString &name)
    {
        QQuickItem *item = child(name);
        // A simulated click goes to a position, not to an item, so a hidden or disabled button
        // would let it fall on nothing or on something else.
        ASSERT_TRUE(item && item->isVisible() && item->isEnabled()) << qPrintable(name);
        // The item's centre in scene coordinates, which are the window's own. A 100 by 40 button
        // at (20, 300) is clicked at (70, 320).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        TestAsync::spin();
    }
    // Waits for the wanted display and for the end of the work, then runs the event loop once more
    // so the sheet can catch up with the model before its items are read.
    void waitFor(ShareLinkSheetModel::Display display)
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return model->display() == display && !model->isWorking(); }));
        TestAsync::spin();
    }
    // A control has no colour of its own here; the fill belongs to the item in its background
    // property.
    static QColor fill(QQuickItem *button)
    {
        return button->property("background").value<QQuickItem *>()->property("color").value<QColor>();
    }

    // Members are destroyed in reverse order, so the window, then the engine, go before the model
    // that the sheet's bindings refer to.
    std::unique_ptr<ShareLinkSheetModel> model;
    QList<QUrl> opened;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

TEST_P(ShareLinkSheetViewTest, CreatesSharesAndRevokesInTheThemesColours)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    QQuickItem *sheet = showSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->property("color").value<QColor>(), palette.canvas);
    EXPECT_TRUE(child(u"shareCheckingCard"_s)->isVisible()) << "the sheet opens checking the link";
    // Nothing in this test calls load(), so reaching NoLink depends on the opened sheet having
    // started the read.
    waitFor(ShareLinkSheetModel::Display::NoLink);
    EXPECT_FALSE(child(u"shareCheckingCard"_s)->isVisible());
    EXPECT_TRUE(child(u"shareNoLinkCard"_s)->isVisible());
    EXPECT_TRUE(child(u"shareAudienceCard"_s)->isVisible());
    EXPECT_EQ(child(u"shareNoLinkCard"_s)->property("color").value<QColor>(), palette.panel);
    EXPECT_EQ(fill(child(u"shareCreateButton"_s)), palette.brand);

    click(u"shareCreateButton"_s);
    waitFor(ShareLinkSheetModel::Display::ActiveLink);
    EXPECT_FALSE(child(u"shareNoLinkCard"_s)->isVisible());
    EXPECT_TRUE(child(u"shareActiveCard"_s)->isVisible());
    EXPECT_EQ(child(u"shareAddress"_s)->property("text").toString(), model->shareURLText());
    EXPECT_EQ(fill(child(u"shareRevokeButton"_s)), palette.danger);
    EXPECT_EQ(child(u"shareLastUsedRow"_s)->property("value").toString(), u"jamais ouvert"_s);

    click(u"shareCopyButton"_s);
    EXPECT_EQ(child(u"shareCopyButton"_s)->property("text").toString(), u"Copié"_s);
    click(u"shareSendButton"_s);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), u"mailto"_s);

    // The click only brings up the confirmation; the link is revoked once that is accepted. The
    // confirmed signal is then emitted by name through the meta-object, which stands for the
    // user's agreement without depending on the dialog's layout.
    click(u"shareRevokeButton"_s);
    QQuickItem *confirm = child(u"shareRevokeConfirm"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return confirm->property("isPresented").toBool(); }));
    QMetaObject::invokeMethod(confirm, "confirmed");
    waitFor(ShareLinkSheetModel::Display::NoLink);
    EXPECT_TRUE(child(u"shareNoLinkCard"_s)->isVisible());
    EXPECT_FALSE(child(u"shareErrorBanner"_s)->isVisible());
}

// The name becomes the last part of the test's name, as in .../NightRed, so it may hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Themes, ShareLinkSheetViewTest,
                         ::testing::Values(SheetThemeCase{"Light", Preference::Light, PLTheme::Light},
                                           SheetThemeCase{"Dark", Preference::Dark, PLTheme::Dark},
                                           SheetThemeCase{"NightRed", Preference::NightRed, PLTheme::NightRed}),
                         [](const auto &info) { return info.param.name; });

} // namespace
