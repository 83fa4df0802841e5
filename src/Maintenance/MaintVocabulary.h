#pragma once

#include "Core/JSONDecode.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <span>

/** The domain of a ticket, an intervention or an invoice, in declaration order. */
enum class MaintCategory { engine, sails, rigging, hull, electrical, plumbing, safety, electronics, admin, other };
/** The importance of a ticket, from least to most important. */
enum class MaintPriority { low, normal, high, critical };
/** The progress of a ticket, in the order of progress. */
enum class MaintStatus { backlog, planned, inProgress, done };
/** The family of an expense: one budget envelope per family and year. */
enum class MaintExpenseFamily { port, insurance, maintenance, taxes, optimization, other };
/** The keys the ticket table sorts by; never on the wire, only kept as the user's choice. */
enum class MaintTicketSort { priority, title, status, category, due, effort, budget, updated };

/** The ticket table's status filter: every ticket not done, or the tickets of one status. */
struct MaintTicketFilter
{
    /** None: every ticket whose status is not done. */
    std::optional<MaintStatus> status;

    [[nodiscard]] static MaintTicketFilter all() { return {}; }
    [[nodiscard]] static MaintTicketFilter of(MaintStatus status) { return {status}; }
    friend bool operator==(const MaintTicketFilter &, const MaintTicketFilter &) = default;
};

size_t qHash(const MaintTicketFilter &value, size_t seed = 0);

/**
 * The words, labels and cases of the maintenance vocabularies. A case's raw value is its wire
 * word (for the sort keys, the stored word), exact and case-sensitive, and also its identity;
 * labels are the French texts shown. Decoding a record maps a word outside a vocabulary to its
 * fall-back (category and family "other", priority "normal", status "backlog"); the plain
 * mapping gives none. Pure.
 */
namespace MaintVocabulary {

[[nodiscard]] QString rawValue(MaintCategory value);
[[nodiscard]] QString rawValue(MaintPriority value);
[[nodiscard]] QString rawValue(MaintStatus value);
[[nodiscard]] QString rawValue(MaintExpenseFamily value);
[[nodiscard]] QString rawValue(MaintTicketSort value);

[[nodiscard]] QString label(MaintCategory value);
[[nodiscard]] QString label(MaintPriority value);
[[nodiscard]] QString label(MaintStatus value);
[[nodiscard]] QString label(MaintExpenseFamily value);
[[nodiscard]] QString label(MaintTicketSort value);

/** The category's symbol name, as the design system's icon table knows it. */
[[nodiscard]] QString systemImage(MaintCategory value);
/** The category's own colour as "#rrggbb" (night red draws every category in the palette's brand colour instead). */
[[nodiscard]] QString colorHex(MaintCategory value);
/** The direction a sort key starts with: ascending for title, status, category and due. */
[[nodiscard]] bool defaultAscending(MaintTicketSort value);

/** Every case of E in declaration order. */
template<typename E>
[[nodiscard]] std::span<const E> allCases();
template<> std::span<const MaintCategory> allCases<MaintCategory>();
template<> std::span<const MaintPriority> allCases<MaintPriority>();
template<> std::span<const MaintStatus> allCases<MaintStatus>();
template<> std::span<const MaintExpenseFamily> allCases<MaintExpenseFamily>();
template<> std::span<const MaintTicketSort> allCases<MaintTicketSort>();

/** The case whose raw value is exactly `word`; none otherwise. */
template<typename E>
[[nodiscard]] std::optional<E> from(QStringView word)
{
    for (E value : allCases<E>()) {
        if (rawValue(value) == word)
            return value;
    }
    return std::nullopt;
}

/** The vocabulary's case for a word read from a record: an unknown word gives the fall-back. */
[[nodiscard]] MaintCategory decoded(QStringView word, MaintCategory fallback);
[[nodiscard]] MaintPriority decoded(QStringView word, MaintPriority fallback);
[[nodiscard]] MaintStatus decoded(QStringView word, MaintStatus fallback);
[[nodiscard]] MaintExpenseFamily decoded(QStringView word, MaintExpenseFamily fallback);

} // namespace MaintVocabulary

/** A record vocabulary read from a JSON string (an unknown word gives its fall-back); any other JSON value fails. */
template<typename E>
    requires(std::same_as<E, MaintCategory> || std::same_as<E, MaintPriority> || std::same_as<E, MaintStatus>
             || std::same_as<E, MaintExpenseFamily>)
struct JSONDecode::Reader<E>
{
    static E read(const JSONDecode::Element &element)
    {
        if constexpr (std::same_as<E, MaintPriority>)
            return MaintVocabulary::decoded(element.toString(), MaintPriority::normal);
        else if constexpr (std::same_as<E, MaintStatus>)
            return MaintVocabulary::decoded(element.toString(), MaintStatus::backlog);
        else
            return MaintVocabulary::decoded(element.toString(), E::other);
    }
};
