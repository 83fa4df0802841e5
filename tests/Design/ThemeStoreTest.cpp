// The device's theme choice: loading "pl.theme", saving changes, and resolving themes.

#include "Design/ThemeStore.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;
using Preference = ThemeStore::Preference;
using Scheme = ThemeStore::ColorScheme;

namespace {

// Gives each test its own settings file in a temporary directory. The store under test and the
// helpers open separate `QSettings` objects on that one file, so the helpers can prepare it and
// inspect it from outside the store.
class ThemeStoreTest : public ::testing::Test
{
protected:
    [[nodiscard]] QString path() const { return m_dir.filePath(u"settings.ini"_s); }
    // Makes a new object on each call because the store takes it over as a `unique_ptr`. Calling
    // it twice therefore gives two stores that share the file and not the object.
    [[nodiscard]] std::unique_ptr<QSettings> settings() const
    {
        return std::make_unique<QSettings>(path(), QSettings::IniFormat);
    }
    // `QSettings` objects on the same file within one process see each other's changes at once, so
    // a value the store has just set is visible here without a sync. The result is an invalid
    // variant when the key is absent.
    [[nodiscard]] QVariant stored(const char16_t *key) const
    {
        return QSettings(path(), QSettings::IniFormat).value(QString::fromUtf16(key));
    }
    void store(const QVariant &value) const
    {
        QSettings(path(), QSettings::IniFormat).setValue(u"pl.theme"_s, value);
    }

    // Removes the directory and the settings file when the test ends.
    QTemporaryDir m_dir;
};

struct LoadCase
{
    std::string name;
    // Empty means that the key is never written, which differs from the row that stores an empty
    // string.
    std::optional<QString> stored;
    Preference expected;
    friend void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }
};

// Adds only the parameter interface, because `ThemeStoreTest` already derives from
// `testing::Test`; `TestWithParam` would bring in a second copy of that base.
class ThemeStoreLoadTest : public ThemeStoreTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(ThemeStoreLoadTest, ReadsTheStoredChoiceExactly)
{
    // The value must be in the file before the store is built, as the store is asked for its
    // preference right after construction.
    if (GetParam().stored)
        store(*GetParam().stored);
    const ThemeStore themes(settings());
    EXPECT_EQ(themes.preference(), GetParam().expected);
    // An unrecognised value such as " dark" reads as System yet must stay in the file as it was.
    // For the absent row both sides come out as an empty string.
    EXPECT_EQ(stored(ThemeStore::kThemeKey).toString(), GetParam().stored.value_or(QString()))
        << "loading never writes the value back";
}

// Only the exact raw words count: a capital, a hyphen or a leading space makes the value unknown,
// and an unknown value means System.
INSTANTIATE_TEST_SUITE_P(Values, ThemeStoreLoadTest,
                         ::testing::Values(LoadCase{"Absent", std::nullopt, Preference::System},
                                           LoadCase{"System", u"system"_s, Preference::System},
                                           LoadCase{"Light", u"light"_s, Preference::Light},
                                           LoadCase{"Dark", u"dark"_s, Preference::Dark},
                                           LoadCase{"NightRed", u"nightRed"_s, Preference::NightRed},
                                           LoadCase{"CapitalLetter", u"Dark"_s, Preference::System},
                                           LoadCase{"Hyphenated", u"night-red"_s, Preference::System},
                                           LoadCase{"Padded", u" dark"_s, Preference::System},
                                           LoadCase{"Empty", u""_s, Preference::System}),
                         [](const auto &info) { return info.param.name; });

TEST_F(ThemeStoreTest, AStoredNumberIsNotAChoice)
{
    // Position 2 in `allPreferences` is Dark, so a store that took the number for an index would
    // give itself away here.
    store(2);
    EXPECT_EQ(ThemeStore(settings()).preference(), Preference::System);
}

TEST_F(ThemeStoreTest, SavesEachDifferentChoiceOnceAndNotifiesOnce)
{
    ThemeStore themes(settings());
    QSignalSpy changed(&themes, &ThemeStore::preferenceChanged);
    themes.setPreference(Preference::Dark);
    themes.setPreference(Preference::Dark);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored(ThemeStore::kThemeKey).toString(), u"dark"_s);
    themes.setPreference(Preference::NightRed);
    EXPECT_EQ(stored(ThemeStore::kThemeKey).toString(), u"nightRed"_s);
    // System is written out as "system" when it is chosen after another theme; the key isn't
    // removed to return to the default. The count of 3 comes from four calls, the repeated Dark
    // being silent.
    themes.setPreference(Preference::System);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(stored(ThemeStore::kThemeKey).toString(), u"system"_s);
}

TEST_F(ThemeStoreTest, AnEqualChoiceWritesNothing)
{
    ThemeStore themes(settings());
    // With an empty file the store already stands at System, so this call changes nothing and the
    // key stays absent.
    themes.setPreference(Preference::System);
    EXPECT_FALSE(stored(ThemeStore::kThemeKey).isValid());
}

TEST_F(ThemeStoreTest, ANewStoreReadsWhatTheLastOneSaved)
{
    // The temporary store is destroyed at the end of this statement, so the next one can know the
    // choice only through the settings.
    ThemeStore(settings()).setPreference(Preference::NightRed);
    EXPECT_EQ(ThemeStore(settings()).preference(), Preference::NightRed);
}

TEST_F(ThemeStoreTest, RawValuesRoundTripInOrder)
{
    const QList<Preference> all = ThemeStore::allPreferences();
    // The order is part of what is checked, so adding or moving a preference has to be reflected
    // here.
    ASSERT_EQ(all, (QList<Preference>{Preference::System, Preference::Light, Preference::Dark, Preference::NightRed}));
    for (const Preference preference : all)
        EXPECT_EQ(ThemeStore::preferenceFromRaw(ThemeStore::rawValue(preference)), preference);
    EXPECT_EQ(ThemeStore::rawValue(Preference::NightRed), u"nightRed"_s);
}

struct ResolveCase
{
    std::string name;
    Preference preference;
    PLTheme underDark;
    PLTheme underLight;
    // Empty means that no scheme is forced on the window, which is the case only for System.
    std::optional<Scheme> windowScheme;
    friend void PrintTo(const ResolveCase &c, std::ostream *os) { *os << c.name; }
};

class ThemeStoreResolveTest : public ThemeStoreTest, public ::testing::WithParamInterface<ResolveCase>
{
};

TEST_P(ThemeStoreResolveTest, ResolvesThemePaletteAndWindowScheme)
{
    ThemeStore themes(settings());
    themes.setPreference(GetParam().preference);
    // The same store is asked under both system schemes. Only System gives two different themes; a
    // fixed choice ignores the argument.
    EXPECT_EQ(themes.theme(Scheme::Dark), GetParam().underDark);
    EXPECT_EQ(themes.theme(Scheme::Light), GetParam().underLight);
    EXPECT_EQ(themes.palette(Scheme::Dark), PLPalette::resolve(GetParam().underDark));
    EXPECT_EQ(themes.palette(Scheme::Light), PLPalette::resolve(GetParam().underLight));
    EXPECT_EQ(themes.preferredColorScheme(), GetParam().windowScheme);
}

// NightRed asks for a dark window scheme, since the window schemes used here are only light and
// dark, while its theme and palette remain its own.
INSTANTIATE_TEST_SUITE_P(
    Preferences, ThemeStoreResolveTest,
    ::testing::Values(ResolveCase{"System", Preference::System, PLTheme::Dark, PLTheme::Light, std::nullopt},
                      ResolveCase{"Light", Preference::Light, PLTheme::Light, PLTheme::Light, Scheme::Light},
                      ResolveCase{"Dark", Preference::Dark, PLTheme::Dark, PLTheme::Dark, Scheme::Dark},
                      ResolveCase{"NightRed", Preference::NightRed, PLTheme::NightRed, PLTheme::NightRed, Scheme::Dark}),
    [](const auto &info) { return info.param.name; });

TEST_F(ThemeStoreTest, ReduceMotionIsOffUntilSetAndThenKept)
{
    {
        // The inner block destroys this store before the last line builds another, so the final
        // check reads what was saved and not what was held in memory.
        ThemeStore themes(settings());
        EXPECT_FALSE(themes.reduceMotion());
        QSignalSpy changed(&themes, &ThemeStore::reduceMotionChanged);
        themes.setReduceMotion(true);
        themes.setReduceMotion(true);
        EXPECT_EQ(changed.count(), 1);
    }
    EXPECT_TRUE(ThemeStore(settings()).reduceMotion());
}

} // namespace
