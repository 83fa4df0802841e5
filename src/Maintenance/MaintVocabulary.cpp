/*
 * Translates the maintenance enums to and from text with constant tables in which position is the
 * key: the entry at index n belongs to the case whose value is n. rawValue, label, systemImage and
 * colorHex index a table by the case, while decoded scans the same words and turns the index it
 * finds back into a case. An enum's declaration, its case array and its word table must therefore
 * keep the same order and length; two swapped entries would still compile and exchange their
 * meanings.
 */
#include "Maintenance/MaintVocabulary.h"

#include "Core/RecordHash.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Both views point at string literals, which live as long as the program, so an entry owns nothing
// and the accessors copy the text out with toString().
struct MaintWord
{
    QStringView raw;
    QStringView label;
};

// The header's from() tries only the cases listed here, so a case left out would not be found by
// its word even if the word table held it.
constexpr std::array kMaintCategories{MaintCategory::engine,      MaintCategory::sails,    MaintCategory::rigging,
                                      MaintCategory::hull,        MaintCategory::electrical, MaintCategory::plumbing,
                                      MaintCategory::safety,      MaintCategory::electronics, MaintCategory::admin,
                                      MaintCategory::other};
// The size is deduced from the initialisers, so the compiler does not notice a missing word: the
// cases after it would shift by one and the last would index past the end.
constexpr std::array kMaintCategoryWords{
    MaintWord{u"engine", u"Moteur"},         MaintWord{u"sails", u"Voiles"},
    MaintWord{u"rigging", u"Gréement"},      MaintWord{u"hull", u"Coque"},
    MaintWord{u"electrical", u"Électricité"}, MaintWord{u"plumbing", u"Plomberie"},
    MaintWord{u"safety", u"Sécurité"},       MaintWord{u"electronics", u"Électronique"},
    MaintWord{u"admin", u"Administratif"},   MaintWord{u"other", u"Autre"}};
// Fixed at ten entries, one per category: an eleventh would not compile, whereas a missing one
// would leave an empty view at the end. For example, electrical is 4 and selects "bolt".
constexpr std::array<QStringView, 10> kMaintCategorySymbols{
    u"engine.combustion", u"sailboat",     u"point.3.connected.trianglepath.dotted",
    u"water.waves",       u"bolt",         u"drop",
    u"lifepreserver",     u"antenna.radiowaves.left.and.right",
    u"doc.text",          u"wrench.and.screwdriver"};

constexpr std::array<QStringView, 10> kMaintCategoryColors{u"#f59e0b", u"#0ea5e9", u"#6366f1", u"#06b6d4", u"#eab308",
                                                          u"#3b82f6", u"#f43f5e", u"#8b5cf6", u"#64748b", u"#10b981"};

constexpr std::array kMaintPriorities{MaintPriority::low, MaintPriority::normal, MaintPriority::high,
                                      MaintPriority::critical};
constexpr std::array kMaintPriorityWords{MaintWord{u"low", u"Faible"}, MaintWord{u"normal", u"Normal"},
                                         MaintWord{u"high", u"Important"}, MaintWord{u"critical", u"Critique"}};

constexpr std::array kMaintStatuses{MaintStatus::backlog, MaintStatus::planned, MaintStatus::inProgress,
                                    MaintStatus::done};
// The raw word of inProgress is "in_progress", with an underscore, so the enumerator's name cannot
// stand in for it.
constexpr std::array kMaintStatusWords{MaintWord{u"backlog", u"À faire"}, MaintWord{u"planned", u"Planifié"},
                                       MaintWord{u"in_progress", u"En cours"}, MaintWord{u"done", u"Terminé"}};

constexpr std::array kMaintFamilies{MaintExpenseFamily::port,        MaintExpenseFamily::insurance,
                                    MaintExpenseFamily::maintenance, MaintExpenseFamily::taxes,
                                    MaintExpenseFamily::optimization, MaintExpenseFamily::other};
constexpr std::array kMaintFamilyWords{MaintWord{u"port", u"Port"},         MaintWord{u"insurance", u"Assurance"},
                                       MaintWord{u"maintenance", u"Entretien"}, MaintWord{u"taxes", u"Taxes"},
                                       MaintWord{u"optimization", u"Optimisation"}, MaintWord{u"other", u"Autre"}};

constexpr std::array kMaintSorts{MaintTicketSort::priority, MaintTicketSort::title,  MaintTicketSort::status,
                                 MaintTicketSort::category, MaintTicketSort::due,    MaintTicketSort::effort,
                                 MaintTicketSort::budget,   MaintTicketSort::updated};
constexpr std::array kMaintSortWords{MaintWord{u"priority", u"Importance"}, MaintWord{u"title", u"Objet"},
                                     MaintWord{u"status", u"Statut"},       MaintWord{u"category", u"Domaine"},
                                     MaintWord{u"due", u"Échéance"},        MaintWord{u"effort", u"Effort"},
                                     MaintWord{u"budget", u"Budget"},       MaintWord{u"updated", u"Dernière modification"}};

// Works for each vocabulary because the enums number their cases from 0 without gaps. The value
// has to be a declared case, since operator[] checks no range.
template<typename E, std::size_t N>
const MaintWord &maintWord(const std::array<MaintWord, N> &words, E value)
{
    return words[std::size_t(value)];
}

// Compares exactly: "in_progress" matches at index 2 and gives MaintStatus::inProgress, while
// "In_Progress" or an empty word matches nothing and gives the fall-back. Labels are not
// consulted.
template<typename E, std::size_t N>
E maintDecoded(const std::array<MaintWord, N> &words, QStringView word, E fallback)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i].raw == word)
            return E(i);
    }
    return fallback;
}

} // namespace

QString MaintVocabulary::rawValue(MaintCategory value) { return maintWord(kMaintCategoryWords, value).raw.toString(); }
QString MaintVocabulary::rawValue(MaintPriority value) { return maintWord(kMaintPriorityWords, value).raw.toString(); }
QString MaintVocabulary::rawValue(MaintStatus value) { return maintWord(kMaintStatusWords, value).raw.toString(); }
QString MaintVocabulary::rawValue(MaintExpenseFamily value) { return maintWord(kMaintFamilyWords, value).raw.toString(); }
QString MaintVocabulary::rawValue(MaintTicketSort value) { return maintWord(kMaintSortWords, value).raw.toString(); }

QString MaintVocabulary::label(MaintCategory value) { return maintWord(kMaintCategoryWords, value).label.toString(); }
QString MaintVocabulary::label(MaintPriority value) { return maintWord(kMaintPriorityWords, value).label.toString(); }
QString MaintVocabulary::label(MaintStatus value) { return maintWord(kMaintStatusWords, value).label.toString(); }
QString MaintVocabulary::label(MaintExpenseFamily value) { return maintWord(kMaintFamilyWords, value).label.toString(); }
QString MaintVocabulary::label(MaintTicketSort value) { return maintWord(kMaintSortWords, value).label.toString(); }

QString MaintVocabulary::systemImage(MaintCategory value)
{
    return kMaintCategorySymbols[std::size_t(value)].toString();
}

QString MaintVocabulary::colorHex(MaintCategory value)
{
    return kMaintCategoryColors[std::size_t(value)].toString();
}

// Priority, effort, budget and updated give false and so start descending, as would a sort key
// added later without being named here.
bool MaintVocabulary::defaultAscending(MaintTicketSort value)
{
    return value == MaintTicketSort::title || value == MaintTicketSort::status || value == MaintTicketSort::category
        || value == MaintTicketSort::due;
}

// Each span views a static array, so a caller may keep it without copying the cases.
template<> std::span<const MaintCategory> MaintVocabulary::allCases<MaintCategory>() { return kMaintCategories; }
template<> std::span<const MaintPriority> MaintVocabulary::allCases<MaintPriority>() { return kMaintPriorities; }
template<> std::span<const MaintStatus> MaintVocabulary::allCases<MaintStatus>() { return kMaintStatuses; }
template<> std::span<const MaintExpenseFamily> MaintVocabulary::allCases<MaintExpenseFamily>() { return kMaintFamilies; }
template<> std::span<const MaintTicketSort> MaintVocabulary::allCases<MaintTicketSort>() { return kMaintSorts; }

// The caller chooses the fall-back; the header's JSON reader passes "other" for a category. No
// overload takes a MaintTicketSort, whose words from() can read instead.
MaintCategory MaintVocabulary::decoded(QStringView word, MaintCategory fallback)
{
    return maintDecoded(kMaintCategoryWords, word, fallback);
}
MaintPriority MaintVocabulary::decoded(QStringView word, MaintPriority fallback)
{
    return maintDecoded(kMaintPriorityWords, word, fallback);
}
MaintStatus MaintVocabulary::decoded(QStringView word, MaintStatus fallback)
{
    return maintDecoded(kMaintStatusWords, word, fallback);
}
MaintExpenseFamily MaintVocabulary::decoded(QStringView word, MaintExpenseFamily fallback)
{
    return maintDecoded(kMaintFamilyWords, word, fallback);
}

// Hashes the filter's one member, in step with the defaulted operator==, so equal filters hash
// alike under the same seed.
size_t qHash(const MaintTicketFilter &value, size_t seed)
{
    return RecordHash::hashOf(seed, value.status);
}
