/*
 * Keeps the current theme and its resolved palette in step and tells the views when they change.
 * The constructor takes the first theme without a signal; later a new preference or a new system
 * appearance leads to resolve(), which asks the store again and stops if the theme is the same.
 * Glass is worked out from the theme on each read, and reduce motion is read through from the
 * store. Most other methods hand their arguments to the font, symbol, mnemonic, motion and
 * progress helpers.
 */
#include "Design/Theme.h"

#include "Design/Color.h"
#include "Design/PLFont.h"
#include "Design/PLMnemonic.h"
#include "Design/PLProgress.h"
#include "Design/PLSymbols.h"
#include "Design/SystemAppearance.h"
#include "Design/ThemeStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QFontMetricsF>
#include <QtQml/QJSEngine>

#include <algorithm>

using namespace Qt::StringLiterals;

// The store and the appearance are held by reference, so both must outlive their use here.
Theme::Theme(ThemeStore &store, SystemAppearance &appearance, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_appearance(appearance)
{
    PLFont::loadFonts();
    // Taken once, after the fonts are loaded: `fonts` is a CONSTANT property, so QML would not
    // hear of a later change.
    m_fonts = PLFontStyles::current();
    connect(&m_store, &ThemeStore::preferenceChanged, this, &Theme::resolve);
    connect(&m_appearance, &SystemAppearance::darkChanged, this, &Theme::resolve);
    connect(&m_store, &ThemeStore::reduceMotionChanged, this, &Theme::reduceMotionChanged);
    m_theme = m_store.theme(m_appearance.isDark() ? ThemeStore::ColorScheme::Dark : ThemeStore::ColorScheme::Light);
    m_palette = PLPalette::resolve(m_theme);
}

Theme &Theme::shared()
{
    static QPointer<Theme> instance;
    if (!instance)
        instance = new Theme(ThemeStore::shared(), SystemAppearance::shared(), QCoreApplication::instance());
    return *instance;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *theme = &shared();
    // Without this the QML engine could claim the object and delete it while C++ callers still use
    // shared().
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void Theme::resolve()
{
    const auto system = m_appearance.isDark() ? ThemeStore::ColorScheme::Dark : ThemeStore::ColorScheme::Light;
    const PLTheme theme = m_store.theme(system);
    if (theme == m_theme)
        return; // e.g. "system" → "light" under a light desktop: nothing to redraw
    // Read before m_theme is replaced, since isDark() derives from it. Going from Dark to NightRed
    // signals palette and glass but not dark, as both count as dark.
    const bool wasDark = isDark();
    // Theme and palette are both replaced before the first signal, so no slot sees one without the
    // other.
    m_theme = theme;
    m_palette = PLPalette::resolve(theme);
    Q_EMIT paletteChanged();
    Q_EMIT glassChanged();
    if (wasDark != isDark())
        Q_EMIT darkChanged();
}

PLGlassStyle Theme::glass() const
{
    return PLGlassStyle::resolve(m_theme);
}

bool Theme::reduceMotion() const
{
    return m_store.reduceMotion();
}

QFont Theme::ui(qreal size, int weight) const
{
    return PLFont::ui(size, QFont::Weight(weight));
}

QFont Theme::mono(qreal size, int weight) const
{
    return PLFont::mono(size, QFont::Weight(weight));
}

QFont Theme::display(qreal size, int weight) const
{
    return PLFont::display(size, QFont::Weight(weight));
}

qreal Theme::widestUiText(const QStringList &texts, qreal size, int weight) const
{
    const QFontMetricsF metrics(PLFont::ui(size, QFont::Weight(weight)));
    qreal widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

QVariantMap Theme::optionParts(const QVariantList &options) const
{
    QVariantList values;
    QStringList labels;
    values.reserve(options.size());
    labels.reserve(options.size());
    for (const QVariant &option : options) {
        const QVariantMap fields = option.toMap();
        // A missing field still appends an invalid value or an empty label, so both lists keep the
        // same length and an index means the same option in each.
        values.append(fields.value(u"value"_s));
        labels.append(fields.value(u"label"_s).toString());
    }
    return {{u"values"_s, values}, {u"labels"_s, labels}};
}

QString Theme::symbolGlyph(const QString &name) const
{
    return PLSymbols::glyph(name);
}

int Theme::symbolPixelSize(qreal size) const
{
    return PLSymbols::pixelSize(size);
}

QString Theme::mnemonicLabel(const QString &text) const
{
    return PLMnemonic::styledLabel(text);
}

QString Theme::mnemonicKey(const QString &text) const
{
    return PLMnemonic::key(text);
}

SpringParameters Theme::spring(double response, double dampingFraction) const
{
    return Motion::spring(response, dampingFraction);
}

double Theme::progressFraction(double value) const
{
    return PLProgress::clampedUnit(value);
}

QString Theme::progressAccessibleValue(double value) const
{
    return PLProgress::accessibleValue(value);
}

QString Theme::ownColor(const QString &hex) const
{
    // Light and Dark return the text exactly as given, without parsing it; only NightRed converts
    // it to a colour and back to text.
    return m_theme == PLTheme::NightRed ? m_palette.nightOf(Color::fromHex(hex)).name() : hex;
}

QColor Theme::overScrim() const
{
    return m_palette.overScrim;
}

QColor Theme::overTint() const
{
    return m_palette.overTint;
}

QString Theme::name() const
{
    return PLPalette::nameOf(m_theme);
}
