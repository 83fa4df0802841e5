/*
 * Holds the theme preference and the reduce-motion flag in memory, in step with the settings. The
 * constructor reads both once; each setter then updates its member, writes the setting and signals
 * last, so a slot already sees the new state. One table of raw names serves the conversion in both
 * directions and the list of preferences, while theme() combines the preference with the system's
 * scheme.
 */
#include "Design/ThemeStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtQml/QJSEngine>
#include <QtCore/QSettings>

#include <array>

namespace {

struct RawPreference
{
    ThemeStore::Preference preference;
    std::u16string_view raw;
};

// Row order is the order allPreferences() returns. The texts are what saved settings hold: if one
// changed, a stored old text would no longer match and would load as System.
constexpr std::array kRawPreferences{
    RawPreference{ThemeStore::Preference::System, u"system"},
    RawPreference{ThemeStore::Preference::Light, u"light"},
    RawPreference{ThemeStore::Preference::Dark, u"dark"},
    RawPreference{ThemeStore::Preference::NightRed, u"nightRed"},
};

QString key(const char16_t *name)
{
    return QString::fromUtf16(name);
}

} // namespace

ThemeStore::ThemeStore(std::unique_ptr<QSettings> settings, QObject *parent)
    : PLThemeChoice(parent)
    , m_settings(std::move(settings))
{
    // A missing key gives an invalid variant, which is no text, so the member keeps its default,
    // System.
    const QVariant stored = m_settings->value(key(kThemeKey));
    // Only a text holding one of the raw values counts; anything else means "follow the system".
    if (stored.typeId() == QMetaType::QString)
        m_preference = preferenceFromRaw(stored.toString()).value_or(Preference::System);
    m_reduceMotion = m_settings->value(key(kReduceMotionKey), false).toBool();
}

// Defined here because the header only forward-declares QSettings, and deleting it through the
// unique_ptr needs the full type.
ThemeStore::~ThemeStore() = default;

ThemeStore &ThemeStore::shared()
{
    static QPointer<ThemeStore> instance;
    // A QSettings built without arguments takes its location from the application's organisation
    // and application names, so those must be set before the first call.
    if (!instance)
        instance = new ThemeStore(std::make_unique<QSettings>(), QCoreApplication::instance());
    return *instance;
}

ThemeStore *ThemeStore::create(QQmlEngine *, QJSEngine *)
{
    ThemeStore *store = &shared();
    // Keeps the QML engine from deleting a store that C++ still reaches through shared().
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

QList<ThemeStore::Preference> ThemeStore::allPreferences()
{
    QList<Preference> result;
    for (const RawPreference &entry : kRawPreferences)
        result.append(entry.preference);
    return result;
}

std::optional<ThemeStore::Preference> ThemeStore::preferenceFromRaw(QStringView raw)
{
    for (const RawPreference &entry : kRawPreferences) {
        if (raw == QStringView(entry.raw.data(), qsizetype(entry.raw.size())))
            return entry.preference;
    }
    return std::nullopt;
}

QString ThemeStore::rawValue(Preference preference)
{
    for (const RawPreference &entry : kRawPreferences) {
        if (entry.preference == preference)
            return QString::fromUtf16(entry.raw.data(), qsizetype(entry.raw.size()));
    }
    // Reached only by a value that has no row in the table.
    return QStringLiteral("system");
}

void ThemeStore::setPreference(Preference preference)
{
    if (m_preference == preference)
        return; // an equal value must neither notify nor write
    m_preference = preference;
    m_settings->setValue(key(kThemeKey), rawValue(preference));
    Q_EMIT preferenceChanged();
}

PLTheme ThemeStore::theme(ColorScheme system) const
{
    switch (m_preference) {
    // The one case that looks at `system`: a dark desktop gives Dark, never NightRed, which has to
    // be chosen explicitly.
    case Preference::System: return system == ColorScheme::Dark ? PLTheme::Dark : PLTheme::Light;
    case Preference::Light: return PLTheme::Light;
    case Preference::Dark: return PLTheme::Dark;
    case Preference::NightRed: return PLTheme::NightRed;
    }
    return PLTheme::Light;
}

PLPalette ThemeStore::palette(ColorScheme system) const
{
    return PLPalette::resolve(theme(system));
}

std::optional<ThemeStore::ColorScheme> ThemeStore::preferredColorScheme() const
{
    switch (m_preference) {
    case Preference::System: return std::nullopt;
    case Preference::Light: return ColorScheme::Light;
    case Preference::Dark:
    case Preference::NightRed: return ColorScheme::Dark;
    }
    return std::nullopt;
}

void ThemeStore::setReduceMotion(bool reduceMotion)
{
    // Writing back the current value stops here, with no save and no signal.
    if (m_reduceMotion == reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    m_settings->setValue(key(kReduceMotionKey), reduceMotion);
    Q_EMIT reduceMotionChanged();
}
