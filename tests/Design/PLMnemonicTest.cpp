// Mnemonics of menu texts: drawing the underlined letter, and choosing one letter per title.

#include "Design/PLMnemonic.h"

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

// A menu text with its mnemonic marker, and the rich text expected when it is drawn.
struct LabelCase
{
    std::string name;
    QString text;
    QString styled;
    friend void PrintTo(const LabelCase &c, std::ostream *os) { *os << c.name; }
};

class PLMnemonicLabelTest : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(PLMnemonicLabelTest, UnderlinesTheMnemonicLetterAndEscapesTheRest)
{
    EXPECT_EQ(PLMnemonic::styledLabel(GetParam().text), GetParam().styled);
}

// MarkupIsText shows that escaping and underlining work together: the angle brackets become
// entities, while the <u> pair added around x stays real markup. A lone ampersand at the end marks
// no letter and is dropped.
INSTANTIATE_TEST_SUITE_P(
    Texts, PLMnemonicLabelTest,
    ::testing::Values(LabelCase{"Plain", u"Routage"_s, u"Routage"_s},
                      LabelCase{"FirstLetter", u"&Affichage"_s, u"<u>A</u>ffichage"_s},
                      LabelCase{"InsideAWord", u"Ré&glages…"_s, u"Ré<u>g</u>lages…"_s},
                      LabelCase{"DoubledAmpersand", u"Cap && vitesse"_s, u"Cap &amp; vitesse"_s},
                      LabelCase{"TrailingAmpersand", u"Fin&"_s, u"Fin"_s},
                      LabelCase{"MarkupIsText", u"<b>&x</b>"_s, u"&lt;b&gt;<u>x</u>&lt;/b&gt;"_s}),
    [](const auto &info) { return info.param.name; });

TEST(PLMnemonicTest, ReadsTheMnemonicLetter)
{
    EXPECT_EQ(PLMnemonic::key(u"&Affichage"_s), u"a"_s);
    // The doubled ampersand is a literal one and is passed over, so the marker before V counts.
    // The key comes back in lower case.
    EXPECT_EQ(PLMnemonic::key(u"Cap && &Vent"_s), u"v"_s);
    EXPECT_EQ(PLMnemonic::key(u"Cap && vent"_s), QString());
    EXPECT_EQ(PLMnemonic::key(u"Fin&"_s), QString());
}

TEST(PLMnemonicTest, GivesEachTitleAFreeLetter)
{
    const QStringList titles{u"Navigation"_s, u"Analyse"_s, u"Routage"_s, u"Régate"_s, u"Réglages"_s,
                             u"Hors ligne"_s, u"Nav & cap"_s, u"Ô"_s};
    // Traced in order: n, a and r go to the first three titles. Régate finds r taken, skips é and
    // gets g; Réglages then falls through to l. Nav & cap finds n and a taken and gets v, and its
    // literal ampersand is doubled so that it is not read as a marker. Ô has no usable letter and
    // returns unmarked.
    EXPECT_EQ(PLMnemonic::assign(titles),
              (QStringList{u"&Navigation"_s, u"&Analyse"_s, u"&Routage"_s, u"Ré&gate"_s, u"Rég&lages"_s,
                           u"&Hors ligne"_s, u"Na&v && cap"_s, u"Ô"_s}))
        << "taken letters are skipped whatever their case; accented letters are never mnemonics";
}

} // namespace
