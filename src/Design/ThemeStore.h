#pragma once

#include "Core/ThemePreference.h"
#include "Design/PLPalette.h"

#include <QtCore/QObject>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

class QSettings;

/**
 * The device's own theme choice (system, light, dark, night red) kept in the setting
 * "pl.theme", and the reduce-motion setting. The program has one, `shared()`; tests build
 * their own over a settings file. Main thread.
 */
class ThemeStore : public PLThemeChoice
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PLThemeChoice::Preference preference READ preference WRITE setPreference NOTIFY preferenceChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    /** The system appearance as the desktop reports it. */
    enum class ColorScheme { Light, Dark };
    Q_ENUM(ColorScheme)

    static constexpr auto kThemeKey = u"pl.theme";
    static constexpr auto kReduceMotionKey = u"pl.reduceMotion";

    /** Reads the preference and reduce motion from `settings` once; writes go back to it. */
    explicit ThemeStore(std::unique_ptr<QSettings> settings, QObject *parent = nullptr);
    ~ThemeStore() override;

    /** The program's store over the user's settings, created on first use. */
    [[nodiscard]] static ThemeStore &shared();
    /** QML singleton factory: the program's store, still owned by C++. */
    static ThemeStore *create(QQmlEngine *, QJSEngine *);

    /** Every preference, in order. */
    [[nodiscard]] static QList<Preference> allPreferences();
    /** The preference of a raw value, matched exactly (case-sensitive, whole text). */
    [[nodiscard]] static std::optional<Preference> preferenceFromRaw(QStringView raw);
    [[nodiscard]] static QString rawValue(Preference preference);

    [[nodiscard]] Preference preference() const { return m_preference; }
    /** Stores and saves a different preference; an equal one changes and notifies nothing. */
    void setPreference(Preference preference);

    /** The theme to draw under `system`: the system's own only for the `System` preference. */
    [[nodiscard]] PLTheme theme(ColorScheme system) const;
    [[nodiscard]] PLPalette palette(ColorScheme system) const;
    /** The appearance the window asks for; nullopt follows the system. Night red is dark. */
    [[nodiscard]] std::optional<ColorScheme> preferredColorScheme() const;

    /** Whether animated effects give way to static ones; off unless set. */
    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);

Q_SIGNALS:
    void preferenceChanged();
    void reduceMotionChanged();

private:
    std::unique_ptr<QSettings> m_settings;
    Preference m_preference = Preference::System;
    bool m_reduceMotion = false;
};

