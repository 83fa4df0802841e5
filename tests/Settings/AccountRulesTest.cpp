// The account pane's rules: pending changes, the save's checks in their order, the save's
// outcome text, the traces file name, and the checks of the security and deletion sheets.

#include "Settings/AccountRules.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions of AccountRules with tables of plain values, without server or window. This
// helper builds the stored account, two vessels included, against which the change count and the
// save checks compare the edited fields. The later tables give the trace file name, the security
// sheets and the deletion sheet their inputs directly. Blanks are treated differently from rule to
// rule, so a trimming routine shared among them would break some rows.
PLUser rulesAccount(const QString &secondName = QStringLiteral("Suroît"))
{
    PLUser user;
    user.id = QStringLiteral("u1");
    user.email = QStringLiteral("Anne@Example.test");
    user.firstName = QStringLiteral("Anne");
    user.lastName = QStringLiteral("Le Goff");
    user.vessels = {{QStringLiteral("v1"), QStringLiteral("Alizé")}, {QStringLiteral("v2"), secondName}};
    return user;
}

// One set of edited fields and the number of changes it makes. The names are keyed by vessel id,
// and a vessel left out counts as not edited. storedSecond comes last with a default, so that only
// the row with an odd stored name has to give it.
struct ChangeCountCase
{
    std::string name;
    QString first;
    QString last;
    AccountRules::VesselNames names;
    int count;
    QString storedSecond = QStringLiteral("Suroît");
    friend void PrintTo(const ChangeCountCase &c, std::ostream *os) { *os << c.name; }
};
class ChangeCountTest : public ::testing::TestWithParam<ChangeCountCase> {};

TEST_P(ChangeCountTest, CountsEachEditedValueThatDiffersOnceTrimmed)
{
    const ChangeCountCase &c = GetParam();
    EXPECT_EQ(AccountRules::changeCount(rulesAccount(c.storedSecond), c.first, c.last, c.names), c.count);
}

// The same ids and names as rulesAccount() returns by default, so a row that passes it has no
// vessel change and no vessel fault.
const AccountRules::VesselNames kStoredNames{{QStringLiteral("v1"), QStringLiteral("Alizé")},
                                             {QStringLiteral("v2"), QStringLiteral("Suroît")}};

// Tabs, spaces and the no-break space are trimmed from the edited text before the comparison, but
// a line break is not: "Anne" followed by one counts as a change. Case matters, so "anne", "LE
// GOFF" and "alizé" make 3. In Everything, the new first name, the emptied last name and the two
// renamed vessels make 4.
INSTANTIATE_TEST_SUITE_P(
    Edits, ChangeCountTest,
    ::testing::Values(
        // the stored "Suroît " ends with a blank: one change until it is saved trimmed
        ChangeCountCase{"StoredBlankCountsOnce", QStringLiteral("Anne"), QStringLiteral("Le Goff"),
                        {{QStringLiteral("v2"), QStringLiteral("Suroît ")}}, 1, QStringLiteral("Suroît ")},
        ChangeCountCase{"Unchanged", QStringLiteral("Anne"), QStringLiteral("Le Goff"), kStoredNames, 0},
        ChangeCountCase{"BlanksAroundAreNoChange", QStringLiteral(" \tAnne\u00a0"), QStringLiteral("Le Goff "),
                        {{QStringLiteral("v1"), QStringLiteral(" Alizé")}, {QStringLiteral("v2"), QStringLiteral("Suroît")}}, 0},
        ChangeCountCase{"LineBreakIsAChange", QStringLiteral("Anne\n"), QStringLiteral("Le Goff"),
                        {{QStringLiteral("v2"), QStringLiteral("Suroît")}}, 1},
        ChangeCountCase{"MissingEntryIsTheStoredName", QStringLiteral("Anne"), QStringLiteral("Le Goff"), {}, 0},
        ChangeCountCase{"CaseCounts", QStringLiteral("anne"), QStringLiteral("LE GOFF"),
                        {{QStringLiteral("v1"), QStringLiteral("alizé")}, {QStringLiteral("v2"), QStringLiteral("Suroît")}}, 3},
        ChangeCountCase{"Everything", QStringLiteral("Annie"), QString(),
                        {{QStringLiteral("v1"), QStringLiteral("Alizé II")}, {QStringLiteral("v2"), QStringLiteral("Noroît")}}, 4}),
    [](const auto &info) { return info.param.name; });

// An edited account and the text that must stop its save; nullopt means that the save may go
// ahead.
struct SaveRefusalCase
{
    std::string name;
    QString first;
    QString last;
    AccountRules::VesselNames names;
    std::optional<QString> refusal;
    friend void PrintTo(const SaveRefusalCase &c, std::ostream *os) { *os << c.name; }
};
class SaveRefusalTest : public ::testing::TestWithParam<SaveRefusalCase> {};

TEST_P(SaveRefusalTest, ChecksFirstNameThenLastNameThenVessels)
{
    const SaveRefusalCase &c = GetParam();
    EXPECT_EQ(AccountRules::saveRefusal(rulesAccount(), c.first, c.last, c.names), c.refusal);
}

// The texts are compared whole, so a change of wording or of a limit in the rules has to be
// repeated here.
const QString kFirstNameRefusal = QStringLiteral("Indiquez un prénom de 2 à 40 caractères.");
const QString kLastNameRefusal = QStringLiteral("Le nom ne peut pas dépasser 40 caractères.");
const QString kVesselRefusal = QStringLiteral("Indiquez un nom de bateau de 1 à 60 caractères.");

// Lengths are counted after trimming: four blanks leave nothing and are refused, while " Al "
// leaves 2 and passes. Rows with two faults fix the order: FortyOneFirst has both names too long
// and gets the first name's text, and NameCheckedBeforeVessel has an empty vessel name that is not
// reported. The last name may be empty, the first name may not.
INSTANTIATE_TEST_SUITE_P(
    Checks, SaveRefusalTest,
    ::testing::Values(
        SaveRefusalCase{"OneLetter", QStringLiteral("A"), {}, kStoredNames, kFirstNameRefusal},
        SaveRefusalCase{"OnlyBlanks", QStringLiteral("  \t "), {}, kStoredNames, kFirstNameRefusal},
        SaveRefusalCase{"TwoLetters", QStringLiteral(" Al "), {}, kStoredNames, std::nullopt},
        // a letter and its combining accent are one character
        SaveRefusalCase{"TwoWithCombiningAccent", QStringLiteral("E\u0301e"), {}, kStoredNames, std::nullopt},
        SaveRefusalCase{"Forty", QString(40, u'é'), QString(40, u'b'), kStoredNames, std::nullopt},
        SaveRefusalCase{"FortyOneFirst", QString(41, u'a'), QString(41, u'b'), kStoredNames, kFirstNameRefusal},
        SaveRefusalCase{"FortyOneLast", QStringLiteral("Anne"), QString(41, u'b'), kStoredNames, kLastNameRefusal},
        SaveRefusalCase{"EmptyLastNameIsAccepted", QStringLiteral("Anne"), QString(), kStoredNames, std::nullopt},
        SaveRefusalCase{"BlankVesselName", QStringLiteral("Anne"), {},
                        {{QStringLiteral("v1"), QStringLiteral(" \t")}}, kVesselRefusal},
        SaveRefusalCase{"NameCheckedBeforeVessel", QStringLiteral("A"), {},
                        {{QStringLiteral("v1"), QString()}}, kFirstNameRefusal},
        SaveRefusalCase{"TenThousandFirst", QString(10000, u'a'), {}, kStoredNames, kFirstNameRefusal}),
    [](const auto &info) { return info.param.name; });

// The cut counts characters as a reader sees them, not UTF-16 units, so it must not part a letter
// from its accent or split a joined emoji.
TEST(AccountRulesTest, CutsVesselNamesAtSixtyCharactersAsSeen)
{
    EXPECT_EQ(AccountRules::firstCharacters(QString(70, u'x'), AccountRules::kMaxVesselName), QString(60, u'x'));
    // 59 letters, then an e with a combining accent, make 60 characters in 61 units. A cut at 60
    // units would lose the accent; the expected result keeps it and drops only "zz".
    const QString accented = QString(59, u'a') + QStringLiteral("e\u0301") + QStringLiteral("zz");
    EXPECT_EQ(AccountRules::firstCharacters(accented, 60), QString(59, u'a') + QStringLiteral("e\u0301"));
    const QString emoji = QStringLiteral("⛵️") + QStringLiteral("👩‍👩‍👧");
    // The boat and its variation selector count as one character, so a cut at 1 keeps both.
    EXPECT_EQ(AccountRules::firstCharacters(emoji, 1), QStringLiteral("⛵️"));
    EXPECT_EQ(AccountRules::firstCharacters(QStringLiteral("court"), 60), QStringLiteral("court"));
}

// The summary has its own wording for zero, one and several changes. The outcome takes the list of
// refusals: an empty list means that everything was saved, otherwise the refusals are joined by
// spaces in their given order, followed by the closing advice.
TEST(AccountRulesTest, SummaryAndOutcomeTexts)
{
    EXPECT_EQ(AccountRules::changeSummary(0), QStringLiteral("Toutes les modifications sont enregistrées"));
    EXPECT_EQ(AccountRules::changeSummary(1), QStringLiteral("1 modification à enregistrer"));
    EXPECT_EQ(AccountRules::changeSummary(3), QStringLiteral("3 modifications à enregistrer"));
    EXPECT_EQ(AccountRules::saveOutcome({}), QStringLiteral("Toutes vos modifications ont été enregistrées."));
    EXPECT_EQ(AccountRules::saveOutcome({QStringLiteral("Refus A."), QStringLiteral("Suroît : Refus B.")}),
              QStringLiteral("Refus A. Suroît : Refus B. Les changements restants sont conservés ; vous pouvez réessayer."));
}

// A vessel name as stored and the whole file name proposed for it, prefix and extension included.
struct TraceNameCase
{
    std::string name;
    QString vessel;
    QString file;
    friend void PrintTo(const TraceNameCase &c, std::ostream *os) { *os << c.name; }
};
class TraceNameTest : public ::testing::TestWithParam<TraceNameCase> {};

// The vessel name is free text, so it could hold path separators that would send the file
// elsewhere.
TEST_P(TraceNameTest, ProposesANameThatStaysInTheChosenFolder)
{
    EXPECT_EQ(AccountRules::traceFileName(GetParam().vessel), GetParam().file);
}

// Slashes and backslashes become hyphens, control characters and the line separator U+2028 vanish,
// and leading dots are removed. "../../etc/x" loses its first two dots, leaving "/../etc/x", which
// becomes "-..-etc-x" after the prefix "traces-". Dots further in stay, as in "Mk.II 3.0", and so
// do outer spaces, which the account's name checks would trim.
INSTANTIATE_TEST_SUITE_P(
    Names, TraceNameTest,
    ::testing::Values(TraceNameCase{"Plain", QStringLiteral("Alizé"), QStringLiteral("traces-Alizé.csv")},
                      TraceNameCase{"Slashes", QStringLiteral("../../etc/x"), QStringLiteral("traces--..-etc-x.csv")},
                      TraceNameCase{"Backslash", QStringLiteral("a\\b"), QStringLiteral("traces-a-b.csv")},
                      TraceNameCase{"Controls", QStringLiteral("Al\nizé\t\u0007\u2028"), QStringLiteral("traces-Alizé.csv")},
                      TraceNameCase{"LeadingDots", QStringLiteral("...cache"), QStringLiteral("traces-cache.csv")},
                      TraceNameCase{"InnerDotsKept", QStringLiteral("Mk.II 3.0"), QStringLiteral("traces-Mk.II 3.0.csv")},
                      TraceNameCase{"SpacesKept", QStringLiteral(" Pen Duick "), QStringLiteral("traces- Pen Duick .csv")}),
    [](const auto &info) { return info.param.name; });

// Serves two sheets: emailKind says whether the email or the password rule is called, and a row
// leaves the fields of the other sheet empty. The mismatch is checked for both kinds, so email
// rows expect false from two empty passwords.
struct SheetCheckCase
{
    std::string name;
    bool emailKind;
    QString email;
    QString current;
    QString password;
    QString confirmation;
    bool valid;
    bool mismatch;
    friend void PrintTo(const SheetCheckCase &c, std::ostream *os) { *os << c.name; }
};
class SheetCheckTest : public ::testing::TestWithParam<SheetCheckCase> {};

TEST_P(SheetCheckTest, EnablesSavingOnlyForEntriesTheServerMayTake)
{
    const SheetCheckCase &c = GetParam();
    // Stored with capitals, so that the rows can show that the comparison with the new address
    // ignores case.
    const std::optional<QString> userEmail = QStringLiteral("Anne@Example.test");
    if (c.emailKind)
        EXPECT_EQ(AccountRules::emailChangeValid(c.email, c.current, userEmail), c.valid);
    else
        EXPECT_EQ(AccountRules::passwordChangeValid(c.current, c.password, c.confirmation), c.valid);
    EXPECT_EQ(AccountRules::confirmationMismatch(c.password, c.confirmation), c.mismatch);
}

// A new address needs an @, a current password and a difference from the stored one beyond case;
// spaces around it are not trimmed and so count as a difference. A password needs 10 characters,
// spaces included: "a b c d e " is 5 letters and 5 spaces and passes, while 9 letters fail. An
// empty confirmation blocks the save without counting as a mismatch, so no warning is due before
// the user has typed it.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetCheckTest,
    ::testing::Values(
        SheetCheckCase{"SameAddress", true, QStringLiteral("Anne@Example.test"), QStringLiteral("x"), {}, {}, false, false},
        SheetCheckCase{"SameAddressOtherCase", true, QStringLiteral("anne@example.TEST"), QStringLiteral("x"), {}, {}, false, false},
        SheetCheckCase{"NoAtSign", true, QStringLiteral("anne.example.test"), QStringLiteral("x"), {}, {}, false, false},
        SheetCheckCase{"NoCurrentPassword", true, QStringLiteral("neuf@example.test"), {}, {}, {}, false, false},
        SheetCheckCase{"NewAddress", true, QStringLiteral("neuf@example.test"), QStringLiteral("x"), {}, {}, true, false},
        SheetCheckCase{"SpacesAroundStillDiffer", true, QStringLiteral(" Anne@Example.test "), QStringLiteral("x"), {}, {}, true, false},
        SheetCheckCase{"NinePasswordCharacters", false, {}, QStringLiteral("x"), QString(9, u'a'), QString(9, u'a'), false, false},
        SheetCheckCase{"TenWithSpaces", false, {}, QStringLiteral("x"), QStringLiteral("a b c d e "), QStringLiteral("a b c d e "), true, false},
        SheetCheckCase{"ConfirmationDiffers", false, {}, QStringLiteral("x"), QString(10, u'a'), QString(10, u'A'), false, true},
        SheetCheckCase{"ConfirmationEmpty", false, {}, QStringLiteral("x"), QString(10, u'a'), {}, false, false},
        SheetCheckCase{"NoCurrent", false, {}, {}, QString(10, u'a'), QString(10, u'a'), false, false}),
    [](const auto &info) { return info.param.name; });

// The deletion sheet's state: whether a save is running, the password, the typed word, and whether
// deletion may start.
struct DeletionCase
{
    std::string name;
    bool saving;
    QString password;
    QString word;
    bool allowed;
    friend void PrintTo(const DeletionCase &c, std::ostream *os) { *os << c.name; }
};
class DeletionTest : public ::testing::TestWithParam<DeletionCase> {};

// The three conditions must hold together: no save running, a password that is not empty, and the
// exact word.
TEST_P(DeletionTest, NeedsThePasswordAndTheWordAsTyped)
{
    const DeletionCase &c = GetParam();
    EXPECT_EQ(AccountRules::deletionAllowed(c.saving, c.password, c.word), c.allowed);
}

// Spaces and tabs around the word are ignored, but a line break, a full stop or another case is
// refused. The password is not trimmed, so two spaces count as one given. WhileSaving repeats the
// values of Exact with only the flag changed, which shows that the flag alone blocks the deletion.
INSTANTIATE_TEST_SUITE_P(
    Words, DeletionTest,
    ::testing::Values(DeletionCase{"Exact", false, QStringLiteral("p"), QStringLiteral("SUPPRIMER"), true},
                      DeletionCase{"SpacesAndTabs", false, QStringLiteral("p"), QStringLiteral(" \tSUPPRIMER "), true},
                      DeletionCase{"PasswordOfSpaces", false, QStringLiteral("  "), QStringLiteral("SUPPRIMER"), true},
                      DeletionCase{"LowerCase", false, QStringLiteral("p"), QStringLiteral("supprimer"), false},
                      DeletionCase{"Capitalised", false, QStringLiteral("p"), QStringLiteral("Supprimer"), false},
                      DeletionCase{"FullStop", false, QStringLiteral("p"), QStringLiteral("SUPPRIMER."), false},
                      DeletionCase{"LineBreak", false, QStringLiteral("p"), QStringLiteral("SUPPRIMER\n"), false},
                      DeletionCase{"NoPassword", false, QString(), QStringLiteral("SUPPRIMER"), false},
                      DeletionCase{"WhileSaving", true, QStringLiteral("p"), QStringLiteral("SUPPRIMER"), false}),
    [](const auto &info) { return info.param.name; });

} // namespace
