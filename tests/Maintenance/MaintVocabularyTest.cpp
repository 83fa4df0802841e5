// The maintenance vocabularies: words, labels, fall-backs and the sort keys' directions.
#include "Maintenance/MaintVocabulary.h"

#include "Core/JSONDecode.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// One word with the value that each of the four vocabularies must read from it. A word known to
// one vocabulary is usually unknown to the others, so most expectations in a row are fall-backs.
struct VocabularyWordCase
{
    std::string name;
    QString word;
    MaintCategory category;
    MaintPriority priority;
    MaintStatus status;
    MaintExpenseFamily family;
    // Lets GoogleTest print the case's name in place of the raw bytes of the struct.
    friend void PrintTo(const VocabularyWordCase &c, std::ostream *os) { *os << c.name; }
};

// Wraps the word as a JSON string and decodes that, so the test goes through the JSON decoder,
// with its fall-back, and not through the plain mapping of MaintVocabulary::from().
template<typename E>
E vocabularyRead(const QString &word)
{
    return JSONDecode::decode<E>(JSONValue(word).data());
}

class VocabularyWordTest : public ::testing::TestWithParam<VocabularyWordCase>
{
};

} // namespace

// Matching is exact and case-sensitive. An unknown word gives other for a category or an expense
// family, normal for a priority and backlog for a status, without an error.
TEST_P(VocabularyWordTest, WordsDecodeExactlyOrFallBack)
{
    const VocabularyWordCase &c = GetParam();
    EXPECT_EQ(vocabularyRead<MaintCategory>(c.word), c.category);
    EXPECT_EQ(vocabularyRead<MaintPriority>(c.word), c.priority);
    EXPECT_EQ(vocabularyRead<MaintStatus>(c.word), c.status);
    EXPECT_EQ(vocabularyRead<MaintExpenseFamily>(c.word), c.family);
}

// The near misses matter most: "in_progress" is the word for inProgress, while the enumerator's
// own spelling "inProgress" and the capitals "IN_PROGRESS" both fall back to backlog.
// "maintenance" is an expense family but no category, so the same word gives maintenance in one
// and other in the other.
INSTANTIATE_TEST_SUITE_P(
    Words, VocabularyWordTest,
    ::testing::Values(
        VocabularyWordCase{"Empty", u""_s, MaintCategory::other, MaintPriority::normal, MaintStatus::backlog,
                           MaintExpenseFamily::other},
        VocabularyWordCase{"InProgressWire", u"in_progress"_s, MaintCategory::other, MaintPriority::normal,
                           MaintStatus::inProgress, MaintExpenseFamily::other},
        VocabularyWordCase{"InProgressCaseName", u"inProgress"_s, MaintCategory::other, MaintPriority::normal,
                           MaintStatus::backlog, MaintExpenseFamily::other},
        VocabularyWordCase{"InProgressCapitals", u"IN_PROGRESS"_s, MaintCategory::other, MaintPriority::normal,
                           MaintStatus::backlog, MaintExpenseFamily::other},
        VocabularyWordCase{"EngineCapitals", u"ENGINE"_s, MaintCategory::other, MaintPriority::normal,
                           MaintStatus::backlog, MaintExpenseFamily::other},
        VocabularyWordCase{"Engine", u"engine"_s, MaintCategory::engine, MaintPriority::normal, MaintStatus::backlog,
                           MaintExpenseFamily::other},
        VocabularyWordCase{"Maintenance", u"maintenance"_s, MaintCategory::other, MaintPriority::normal,
                           MaintStatus::backlog, MaintExpenseFamily::maintenance},
        VocabularyWordCase{"Critical", u"critical"_s, MaintCategory::other, MaintPriority::critical,
                           MaintStatus::backlog, MaintExpenseFamily::other}),
    [](const auto &info) { return info.param.name; });

// The fall-back covers unknown text only. A null, number, boolean, object or array is an error and
// must throw, so a malformed field is not quietly read as other or backlog.
TEST(VocabularyTest, AValueThatIsNoTextFails)
{
    for (const char *text : {"null", "3", "true", "{}", "[]"}) {
        EXPECT_THROW((void)JSONDecode::decode<MaintCategory>(QByteArray(text)), JSONDecodeError) << text;
        EXPECT_THROW((void)JSONDecode::decode<MaintStatus>(QByteArray(text)), JSONDecodeError) << text;
    }
}

TEST(VocabularyTest, EveryCaseGoesBackToItselfThroughItsWord)
{
    // The enum type is deduced from the argument, so one lambda serves the four vocabularies. Each
    // value must survive both ways back, the plain mapping and the JSON decoder, and have a label
    // to show. A word misspelt on one side would come back from the decoder as the fall-back and
    // fail here.
    const auto roundTrip = [](auto value) {
        using E = decltype(value);
        EXPECT_EQ(MaintVocabulary::from<E>(MaintVocabulary::rawValue(value)), value);
        EXPECT_EQ(vocabularyRead<E>(MaintVocabulary::rawValue(value)), value);
        EXPECT_FALSE(MaintVocabulary::label(value).isEmpty());
    };
    for (MaintCategory value : MaintVocabulary::allCases<MaintCategory>())
        roundTrip(value);
    for (MaintPriority value : MaintVocabulary::allCases<MaintPriority>())
        roundTrip(value);
    for (MaintStatus value : MaintVocabulary::allCases<MaintStatus>())
        roundTrip(value);
    for (MaintExpenseFamily value : MaintVocabulary::allCases<MaintExpenseFamily>())
        roundTrip(value);
    // Sort keys are checked through the plain mapping alone, without the decoder.
    for (MaintTicketSort value : MaintVocabulary::allCases<MaintTicketSort>())
        EXPECT_EQ(MaintVocabulary::from<MaintTicketSort>(MaintVocabulary::rawValue(value)), value);
    EXPECT_EQ(MaintVocabulary::rawValue(MaintStatus::inProgress), u"in_progress"_s);
    // from() reports an unknown word as nullopt and leaves the choice to its caller, whereas
    // decoding the same "ENGINE" gives other.
    EXPECT_EQ(MaintVocabulary::from<MaintCategory>(u"ENGINE"), std::nullopt) << "the plain mapping does not fall back";
    EXPECT_EQ(MaintVocabulary::from<MaintTicketSort>(u"Priority"), std::nullopt);
}

// Pins the order and size of the lists as well as their texts, symbols and colours. Adding or
// moving a case means updating the counts and the first and last values here.
TEST(VocabularyTest, CasesComeInDeclarationOrderWithTheirLabels)
{
    const auto categories = MaintVocabulary::allCases<MaintCategory>();
    // The size is asserted, not just expected, so front() and back() are never called on an empty
    // list.
    ASSERT_EQ(categories.size(), 10u);
    EXPECT_EQ(categories.front(), MaintCategory::engine);
    EXPECT_EQ(categories.back(), MaintCategory::other);
    const auto sorts = MaintVocabulary::allCases<MaintTicketSort>();
    ASSERT_EQ(sorts.size(), 8u);
    EXPECT_EQ(sorts.front(), MaintTicketSort::priority);
    EXPECT_EQ(sorts.back(), MaintTicketSort::updated);
    EXPECT_EQ(MaintVocabulary::allCases<MaintExpenseFamily>().size(), 6u);
    EXPECT_EQ(MaintVocabulary::label(MaintCategory::electrical), u"Électricité"_s);
    EXPECT_EQ(MaintVocabulary::label(MaintPriority::high), u"Important"_s);
    EXPECT_EQ(MaintVocabulary::label(MaintStatus::backlog), u"À faire"_s);
    EXPECT_EQ(MaintVocabulary::label(MaintExpenseFamily::maintenance), u"Entretien"_s);
    EXPECT_EQ(MaintVocabulary::label(MaintTicketSort::updated), u"Dernière modification"_s);
    EXPECT_EQ(MaintVocabulary::systemImage(MaintCategory::hull), u"water.waves"_s);
    EXPECT_EQ(MaintVocabulary::colorHex(MaintCategory::engine), u"#f59e0b"_s);
    EXPECT_EQ(MaintVocabulary::colorHex(MaintCategory::safety), u"#f43f5e"_s);
    EXPECT_EQ(MaintVocabulary::colorHex(MaintCategory::admin), u"#64748b"_s);
    EXPECT_EQ(MaintVocabulary::colorHex(MaintCategory::other), u"#10b981"_s);
    // Collects the keys whose default direction is ascending, in the order of allCases(), so the
    // expected list also fixes their relative order. Four of the eight keys are named; the other
    // four start descending.
    QStringList ascending;
    for (MaintTicketSort sort : sorts) {
        if (MaintVocabulary::defaultAscending(sort))
            ascending << MaintVocabulary::rawValue(sort);
    }
    EXPECT_EQ(ascending, (QStringList{u"title"_s, u"status"_s, u"category"_s, u"due"_s}));
}

// Filters compare by value: two built separately from planned are equal. The filter for everything
// equals a default-constructed one and differs from the filter of a status.
TEST(VocabularyTest, FiltersCompareByTheirStatus)
{
    EXPECT_EQ(MaintTicketFilter::of(MaintStatus::planned), MaintTicketFilter::of(MaintStatus::planned));
    EXPECT_NE(MaintTicketFilter::of(MaintStatus::planned), MaintTicketFilter::of(MaintStatus::done));
    EXPECT_NE(MaintTicketFilter::of(MaintStatus::planned), MaintTicketFilter::all());
    EXPECT_EQ(MaintTicketFilter::all(), MaintTicketFilter{});
}
