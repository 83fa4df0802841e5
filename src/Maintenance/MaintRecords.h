#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Maintenance/MaintMoney.h"
#include "Maintenance/MaintVocabulary.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The maintenance log's records as the server sends them and the cache keeps them. Times are
 * epoch milliseconds held as numbers; days are "yyyy-MM-dd" texts; money is in cents (euros on
 * the wire); work in hours. Decoding is strict: a required member must be present, not null and of its JSON type,
 * an optional one is absent when missing or null, and a value of the wrong type fails the record.
 * Encoding leaves absent optionals out. Records compare field by field.
 */

/** One piece of material a ticket needs; read tolerantly: each unreadable member takes its default. */
struct MaintRequiredItem
{
    QString id;
    QString name;
    bool acquired = false;
    QString purchaseUrl;

    /** The empty item the ticket form adds: "item-<epoch ms>-<six lower-case hex digits>". */
    [[nodiscard]] static MaintRequiredItem blank();
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const MaintRequiredItem &, const MaintRequiredItem &) = default;
};

/** A work item of the log. */
struct MaintTicket
{
    QString id;
    QString vesselId;
    QString title;
    QString description;
    MaintCategory category = MaintCategory::other;
    MaintPriority priority = MaintPriority::normal;
    MaintStatus status = MaintStatus::backlog;
    std::optional<QString> dueDate;
    std::optional<double> dueEngineHours;
    double estimatedHours = 0;
    double actualHours = 0;
    MaintMoney estimatedCost;
    /**
     * Read leniently per item; an item that is not an object fails the ticket. An item without
     * a readable id gets "<ticket id>-item-<position from 1>", the same at every decode.
     */
    std::vector<MaintRequiredItem> requiredItems;
    double createdAt = 0;
    double updatedAt = 0;
    std::optional<double> completedAt;

    static MaintTicket decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const MaintTicket &, const MaintTicket &) = default;
};

/** An intervention of the maintenance journal. */
struct MaintEvent
{
    QString id;
    QString vesselId;
    std::optional<QString> ticketId;
    QString title;
    MaintCategory category = MaintCategory::other;
    double performedAt = 0;
    std::optional<double> engineHours;
    double laborHours = 0;
    MaintMoney cost;
    QString notes;
    double createdAt = 0;

    static MaintEvent decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const MaintEvent &, const MaintEvent &) = default;
};

/** An invoice; `documentUrl` is an absolute URL or a server path, empty without a document. */
struct MaintInvoice
{
    QString id;
    QString vesselId;
    std::optional<QString> ticketId;
    std::optional<QString> eventId;
    QString vendor;
    QString invoiceNumber;
    QString invoiceDate;
    MaintCategory category = MaintCategory::other;
    MaintMoney amount;
    MaintExpenseFamily family = MaintExpenseFamily::other;
    QString documentUrl;
    QString notes;
    double createdAt = 0;

    static MaintInvoice decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const MaintInvoice &, const MaintInvoice &) = default;
};

/** A free entry of the shopping list (a ticket's material stays in its requiredItems). */
struct MaintShoppingItem
{
    QString id;
    QString vesselId;
    std::optional<QString> ticketId;
    QString name;
    QString note;
    bool acquired = false;
    QString purchaseUrl;
    double createdAt = 0;
    double updatedAt = 0;

    static MaintShoppingItem decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const MaintShoppingItem &, const MaintShoppingItem &) = default;
};

/** The maintenance budget of one calendar year, identified by its year. */
struct MaintBudget
{
    qint64 year = 0;
    MaintMoney amount;
    double updatedAt = 0;

    static MaintBudget decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const MaintBudget &, const MaintBudget &) = default;
};

/** The envelope of one expense family for one year, identified by both. */
struct MaintBudgetLine
{
    qint64 year = 0;
    MaintExpenseFamily family = MaintExpenseFamily::other;
    MaintMoney amount;
    double updatedAt = 0;

    static MaintBudgetLine decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const MaintBudgetLine &, const MaintBudgetLine &) = default;
};

/**
 * The whole log of one vessel. Each list is read by itself: a list missing, null or not an
 * array is empty, and a record that does not decode is left out of its list alone, counted in
 * `skipped` for the store's notice. Encoding always writes the six lists.
 */
struct MaintSnapshot
{
    std::vector<MaintTicket> tickets;
    std::vector<MaintEvent> events;
    std::vector<MaintInvoice> invoices;
    std::vector<MaintShoppingItem> shoppingItems;
    std::vector<MaintBudget> budgets;
    std::vector<MaintBudgetLine> budgetLines;
    /** Records of the decoded text left out because they did not decode; never encoded nor compared. */
    std::size_t skipped = 0;

    static MaintSnapshot decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    /** The six lists compared in order; `skipped` is not part of the log. */
    friend bool operator==(const MaintSnapshot &a, const MaintSnapshot &b);
};

/** Hashes that agree with the records' equality (a snapshot's `skipped` left out, as from it). */
size_t qHash(const MaintRequiredItem &value, size_t seed = 0);
size_t qHash(const MaintTicket &value, size_t seed = 0);
size_t qHash(const MaintEvent &value, size_t seed = 0);
size_t qHash(const MaintInvoice &value, size_t seed = 0);
size_t qHash(const MaintShoppingItem &value, size_t seed = 0);
size_t qHash(const MaintBudget &value, size_t seed = 0);
size_t qHash(const MaintBudgetLine &value, size_t seed = 0);
size_t qHash(const MaintSnapshot &value, size_t seed = 0);
