#pragma once

// A QML scene in a window of its own, in one of the program's themes, for view tests: finds and
// clicks items, and writes screenshots into the build folder for a person to look at. Header
// only, for tests that link the design area.
#include "Design/PLPalette.h"
#include "Design/ThemeStore.h"

#include "Support/QuickItems.h"
#include "Support/ShownTexts.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

namespace TestQuick {

/** One of the program's themes, as a row of a parameterised view test. */
struct ThemeCase
{
    std::string name;
    ThemeStore::Preference preference;
    PLPalette::Theme theme;
    friend void PrintTo(const ThemeCase &c, std::ostream *os) { *os << c.name; }
};

/** Light, dark and night red, for `INSTANTIATE_TEST_SUITE_P(Themes, Suite, kThemes, themeName)`. */
inline const auto kThemes = ::testing::Values(ThemeCase{"light", ThemeStore::Preference::Light, PLPalette::Theme::Light},
                                              ThemeCase{"dark", ThemeStore::Preference::Dark, PLPalette::Theme::Dark},
                                              ThemeCase{"nightRed", ThemeStore::Preference::NightRed,
                                                        PLPalette::Theme::NightRed});

inline std::string themeName(const ::testing::TestParamInfo<ThemeCase> &info)
{
    return info.param.name;
}

/**
 * The scene: a fixture owns one and calls `setUp(theme)` and `tearDown()` from its own. Motion
 * is reduced and animations are stepped by hand, so a picture never catches one half-way.
 */
class ThemedScene
{
public:
    void setUp(ThemeStore::Preference preference)
    {
        m_preference = preference;
        ThemeStore::shared().setReduceMotion(true);
        ThemeStore::shared().setPreference(preference);
        m_qml.addImportPath(QStringLiteral("qrc:/"));
        m_driver.install();
    }
    void tearDown()
    {
        m_window.reset();
        m_driver.uninstall();
        ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
        ThemeStore::shared().setReduceMotion(false);
    }

    /**
     * Creates `qml` (a whole document, imports included) with `properties` in a shown, active
     * window of `size`; the root fills the window. Null, and a failure, when it does not load.
     */
    QQuickItem *open(const QByteArray &qml, QSize size, const QVariantMap &properties = {})
    {
        QQmlComponent component(&m_qml);
        component.setData(qml, QUrl(QStringLiteral("qrc:/ThemedScene.qml")));
        return show(component, size, properties);
    }
    /** The same with the view's own file, e.g. "qrc:/PelorinLink/Waypoints/qml/ZonesView.qml". */
    QQuickItem *open(const QUrl &file, QSize size, const QVariantMap &properties = {})
    {
        QQmlComponent component(&m_qml, file);
        return show(component, size, properties);
    }
    /** Closes the window and everything in it, e.g. before the models it shows go. */
    void close() { m_window.reset(); }
    void resize(QSize size)
    {
        m_window->resize(size);
        m_window->contentItem()->childItems().front()->setSize(QSizeF(size));
        TestAsync::spin();
        layOut();
    }

    /** The first visible item named `name` (under `under`, or anywhere in the window). */
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        TestAsync::spin();
        return findItem(under ? under : m_window->contentItem(), name, true);
    }
    /** Every visible item named `name` in the window. */
    std::vector<QQuickItem *> items(const QString &name) const
    {
        TestAsync::spin();
        return findItems(m_window->contentItem(), name);
    }
    QString text(const QString &name, QQuickItem *under = nullptr) const
    {
        QQuickItem *found = item(name, under);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    /**
     * Draws a frame, so every positioner and layout has placed its items. Offscreen they do so
     * only when the window is polished for a frame, and frames follow a real-time timer: a test
     * that reads where an item is, after a change that moves it, lays the window out first, or
     * it reads the place from before on a fast machine and the new one on a slow one.
     */
    void layOut() { (void)m_window->grabWindow(); }
    /** Clicks the centre of `target`, which must be there and enabled, where a frame now shows it. */
    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_TRUE(target && target->isEnabled());
        layOut();
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), button, {}, centre.toPoint());
        TestAsync::spin();
    }
    /** Lets animations run for `ms` of their own time. */
    void settle(int ms = 600)
    {
        TestAsync::spin();
        for (int elapsed = 0; elapsed < ms; elapsed += 16)
            m_driver.step(16);
        TestAsync::spin();
    }
    /**
     * The window as it shows once animations are over. A frame is drawn first: what a view
     * makes only once a frame has shown it (a list's rows) comes before the frame returned.
     */
    QImage grab()
    {
        layOut();
        settle();
        return m_window->grabWindow();
    }
    /**
     * Saves the window as "screenshots/<prefix>-<view>-<theme>.png" in the build folder, and
     * fails on every text it shows that breaks the rules of ShownTexts, listed with the view.
     */
    void screenshot(const QString &prefix, const QString &view)
    {
        const QImage image = grab();
        ASSERT_FALSE(image.isNull());
        expectFrenchTexts(prefix + u'-' + view);
        const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QString file = dir + u'/' + prefix + u'-' + view + u'-' + ThemeStore::rawValue(m_preference) + u".png";
        EXPECT_TRUE(image.save(file)) << qPrintable(file);
        std::printf("screenshot: %s\n", qPrintable(file));
    }

    /** The texts of every visible text item of the window, in the order of the item tree. */
    [[nodiscard]] QStringList shownTexts() const { return shownTexts(m_window.get()); }
    /** Fails with the list of the window's texts that break a rule of ShownTexts, under `view`. */
    void expectFrenchTexts(const QString &view) const { expectFrenchTexts(m_window.get(), view); }

    /** The texts of every visible text item of any window (its popups included), in the order of the item tree. */
    [[nodiscard]] static QStringList shownTexts(QQuickWindow *window)
    {
        QStringList texts;
        collectTexts(window->contentItem(), texts);
        return texts;
    }
    /** Fails with the list of the texts of any window that break a rule of ShownTexts, under `view`. */
    static void expectFrenchTexts(QQuickWindow *window, const QString &view)
    {
        const std::vector<ShownTexts::Fault> found = ShownTexts::faults(shownTexts(window));
        std::string list;
        for (const ShownTexts::Fault &fault : found) {
            list += "\n  \"" + fault.text.toStdString() + "\": " + fault.rule.toStdString();
            QString line = fault.text;
            line.replace(u'\n', u'⏎');
            std::printf("shown text: %s: \"%s\": %s\n", qPrintable(view), qPrintable(line), qPrintable(fault.rule));
        }
        EXPECT_TRUE(found.empty()) << "texts of " << view.toStdString() << ":" << list;
    }

    [[nodiscard]] QQuickWindow *window() const { return m_window.get(); }
    [[nodiscard]] QQmlEngine &qml() { return m_qml; }
    [[nodiscard]] SteppedAnimationDriver &driver() { return m_driver; }

private:
    static void collectTexts(QQuickItem *item, QStringList &texts)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        // an input's example and a quote of the person's own file are theirs, not the program's;
        // an identifier (a version number) is written as its owner writes it
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"PLPlaceholder")
            || item->property("quotesTheUser").toBool() || item->property("identifier").toBool())
            return;
        const bool edit = item->inherits("QQuickTextEdit");
        const bool input = edit || item->inherits("QQuickTextInput");
        // a field's own text is what the person types, its placeholder an example of that
        const bool typed = input && !item->property("readOnly").toBool();
        if (!typed && !item->inherits("QQuickPlaceholderText") && (input || item->inherits("QQuickText"))) {
            // what a person reads, without the markup of a styled or rich text
            QString text = item->property("text").toString();
            if (edit && item->property("textFormat").toInt() != 0)
                QMetaObject::invokeMethod(item, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                                          Q_ARG(int, item->property("length").toInt()));
            else if (text.contains(u'<') && item->property("textFormat").toInt() != 0)
                text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            if (!text.trimmed().isEmpty())
                texts << text;
        }
        for (QQuickItem *child : item->childItems())
            collectTexts(child, texts);
    }

    QQuickItem *show(QQmlComponent &component, QSize size, const QVariantMap &properties)
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(size);
        // A component in error has nothing to create from: asking it to create anyway crashes
        // Qt when initial properties are given.
        if (!component.isReady()) {
            ADD_FAILURE() << "the component does not load: " << qPrintable(component.errorString());
            return nullptr;
        }
        std::unique_ptr<QObject> created(component.createWithInitialProperties(properties));
        auto *root = qobject_cast<QQuickItem *>(created.get());
        if (!root) {
            ADD_FAILURE() << (created ? "the component's root is not an item" : "the component does not create: ")
                          << qPrintable(component.errorString());
            return nullptr;
        }
        created.release();
        root->setParent(m_window->contentItem());
        root->setParentItem(m_window->contentItem());
        root->setSize(QSizeF(size));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        TestAsync::spin();
        return root;
    }

    ThemeStore::Preference m_preference = ThemeStore::Preference::Light;
    QQmlEngine m_qml;
    SteppedAnimationDriver m_driver;
    std::unique_ptr<QQuickWindow> m_window;
};

} // namespace TestQuick
