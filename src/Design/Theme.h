#pragma once

#include "Design/Motion.h"
#include "Design/PLFontStyles.h"
#include "Design/PLGlassStyle.h"
#include "Design/PLPalette.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtQml/qqml.h>

class SystemAppearance;
class ThemeStore;

/**
 * The one place every view reads its look from: the palette and glass of the theme that the
 * theme store and the system appearance resolve to, the fonts, and reduce motion. A theme
 * change notifies `palette` once, so the whole window restyles at once. Main thread.
 */
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PLPalette palette READ palette NOTIFY paletteChanged)
    Q_PROPERTY(PLGlassStyle glass READ glass NOTIFY glassChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(QString name READ name NOTIFY paletteChanged)
    Q_PROPERTY(QColor overScrim READ overScrim NOTIFY paletteChanged)
    Q_PROPERTY(QColor overTint READ overTint NOTIFY paletteChanged)
    Q_PROPERTY(PLFontStyles fonts READ fonts CONSTANT)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

public:
    Theme(ThemeStore &store, SystemAppearance &appearance, QObject *parent = nullptr);

    /** The program's instance over ThemeStore::shared() and SystemAppearance::shared(). */
    [[nodiscard]] static Theme &shared();
    /** QML singleton factory: the program's instance, still owned by C++. */
    static Theme *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] PLTheme theme() const { return m_theme; }
    [[nodiscard]] const PLPalette &palette() const { return m_palette; }
    [[nodiscard]] PLGlassStyle glass() const;
    /** Whether the window is drawn dark: the dark and night-red themes. */
    [[nodiscard]] bool isDark() const { return m_theme != PLTheme::Light; }
    /** The theme's name as the map page takes it: "light", "dark" or "nightRed". */
    [[nodiscard]] QString name() const;
    /**
     * A colour a view chose of its own ("#rrggbb": a route's, a band's) as the theme draws it:
     * unchanged by day, the palette's colour of its hue in night red (PLPalette::nightOf).
     */
    [[nodiscard]] Q_INVOKABLE QString ownColor(const QString &hex) const;
    /** What is written over a dark translucent scrim (a picture's chips): white, the ink at night. */
    [[nodiscard]] QColor overScrim() const;
    /** What is written over a badge of a strong colour: white, the dark ink of the brand at night. */
    [[nodiscard]] QColor overTint() const;
    [[nodiscard]] const PLFontStyles &fonts() const { return m_fonts; }
    [[nodiscard]] bool reduceMotion() const;

    /** PLFont::ui, mono and display for QML; `weight` is a font weight (Font.Medium …). */
    [[nodiscard]] Q_INVOKABLE QFont ui(qreal size, int weight) const;
    [[nodiscard]] Q_INVOKABLE QFont mono(qreal size, int weight) const;
    [[nodiscard]] Q_INVOKABLE QFont display(qreal size, int weight) const;
    /** The widest advance of `texts` in the interface face at `size` and `weight`; 0 for none. */
    [[nodiscard]] Q_INVOKABLE qreal widestUiText(const QStringList &texts, qreal size, int weight) const;
    /**
     * The `value`s and `label`s of options ({ value, label }) as two lists, read in one pass:
     * a list a model hands QML is read again from the model at each element QML takes.
     */
    [[nodiscard]] Q_INVOKABLE QVariantMap optionParts(const QVariantList &options) const;

    /** The glyph text of a symbol name (the placeholder when unknown) and its pixel size. */
    [[nodiscard]] Q_INVOKABLE QString symbolGlyph(const QString &name) const;
    [[nodiscard]] Q_INVOKABLE int symbolPixelSize(qreal size) const;

    /** A menu or button text with its "&" mnemonic, as styled text with the letter underlined. */
    [[nodiscard]] Q_INVOKABLE QString mnemonicLabel(const QString &text) const;
    /** The mnemonic letter of a text in lower case; empty without one. */
    [[nodiscard]] Q_INVOKABLE QString mnemonicKey(const QString &text) const;

    /** SpringAnimation parameters of a spring given by response (s) and damping fraction. */
    [[nodiscard]] Q_INVOKABLE SpringParameters spring(double response, double dampingFraction) const;

    /** The progress bar's fill fraction and accessible value (PLProgress). */
    [[nodiscard]] Q_INVOKABLE double progressFraction(double value) const;
    [[nodiscard]] Q_INVOKABLE QString progressAccessibleValue(double value) const;

Q_SIGNALS:
    void paletteChanged();
    void glassChanged();
    void darkChanged();
    void reduceMotionChanged();

private:
    void resolve();

    ThemeStore &m_store;
    SystemAppearance &m_appearance;
    PLTheme m_theme = PLTheme::Light;
    PLPalette m_palette = PLPalette::defaultPalette();
    PLFontStyles m_fonts;
};
