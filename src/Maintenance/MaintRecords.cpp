#include "Maintenance/MaintRecords.h"

#include "Core/Clock.h"
#include "Core/JSONEncode.h"
#include "Core/RecordHash.h"

#include <QtCore/QUuid>

using namespace Qt::StringLiterals;

namespace {

/** A required item as read, with whether its id was there to read. */
struct MaintItemRead
{
    MaintRequiredItem item;
    bool hasId = false;

    static MaintItemRead decode(const JSONDecode::Object &o)
    {
        MaintItemRead read;
        if (std::optional<QString> id = o.tolerant<QString>("id")) {
            read.item.id = std::move(*id);
            read.hasId = true;
        }
        read.item.name = o.lenient<QString>("name", {});
        read.item.acquired = o.lenient<bool>("acquired", false);
        read.item.purchaseUrl = o.lenient<QString>("purchaseUrl", {});
        return read;
    }
};

/** A list of the snapshot: the records that decode, and how many did not. */
template<typename T>
struct MaintCountedList
{
    JSONDecode::LossyArray<T> list;
    std::size_t count = 0;
};

} // namespace

template<typename T>
struct JSONDecode::Reader<MaintCountedList<T>>
{
    static MaintCountedList<T> read(const JSONDecode::Element &element)
    {
        MaintCountedList<T> counted;
        counted.list = JSONDecode::Reader<JSONDecode::LossyArray<T>>::read(element);
        element.toArray().forEach([&counted](const JSONDecode::Element &) { ++counted.count; });
        return counted;
    }
};

namespace {

template<typename T>
std::vector<T> maintList(const JSONDecode::Object &o, std::string_view key, std::size_t &skipped)
{
    std::optional<MaintCountedList<T>> read = o.tolerant<MaintCountedList<T>>(key);
    if (!read)
        return {};
    skipped += read->count - read->list.items.size();
    return std::move(read->list.items);
}

template<typename T>
JSONValue maintArray(const std::vector<T> &records)
{
    return JSONEncode::value(records);
}

} // namespace

MaintRequiredItem MaintRequiredItem::blank()
{
    const QString random = QUuid::createUuid().toString(QUuid::Id128).toLower().left(6);
    return {u"item-"_s + QString::number(Clock::shared().epochMs()) + u'-' + random, {}, false, {}};
}

JSONValue MaintRequiredItem::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"name", name}, {"acquired", acquired}, {"purchaseUrl", purchaseUrl}});
}

MaintTicket MaintTicket::decode(const JSONDecode::Object &o)
{
    MaintTicket t;
    t.id = o.required<QString>("id");
    t.vesselId = o.required<QString>("vesselId");
    t.title = o.required<QString>("title");
    t.description = o.required<QString>("description");
    t.category = o.required<MaintCategory>("category");
    t.priority = o.required<MaintPriority>("priority");
    t.status = o.required<MaintStatus>("status");
    t.dueDate = o.optional<QString>("dueDate");
    t.dueEngineHours = o.optional<double>("dueEngineHours");
    t.estimatedHours = o.required<double>("estimatedHours");
    t.actualHours = o.required<double>("actualHours");
    t.estimatedCost = o.required<MaintMoney>("estimatedCost");
    std::vector<MaintItemRead> items = o.required<std::vector<MaintItemRead>>("requiredItems");
    t.requiredItems.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].hasId)
            items[i].item.id = t.id + u"-item-"_s + QString::number(i + 1);
        t.requiredItems.push_back(std::move(items[i].item));
    }
    t.createdAt = o.required<double>("createdAt");
    t.updatedAt = o.required<double>("updatedAt");
    t.completedAt = o.optional<double>("completedAt");
    return t;
}

JSONValue MaintTicket::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"vesselId", vesselId},
                               {"title", title},
                               {"description", description},
                               {"category", MaintVocabulary::rawValue(category)},
                               {"priority", MaintVocabulary::rawValue(priority)},
                               {"status", MaintVocabulary::rawValue(status)},
                               {"dueDate", dueDate},
                               {"dueEngineHours", dueEngineHours},
                               {"estimatedHours", estimatedHours},
                               {"actualHours", actualHours},
                               {"estimatedCost", estimatedCost.euros()},
                               {"requiredItems", maintArray(requiredItems)},
                               {"createdAt", createdAt},
                               {"updatedAt", updatedAt},
                               {"completedAt", completedAt}});
}

MaintEvent MaintEvent::decode(const JSONDecode::Object &o)
{
    MaintEvent e;
    e.id = o.required<QString>("id");
    e.vesselId = o.required<QString>("vesselId");
    e.ticketId = o.optional<QString>("ticketId");
    e.title = o.required<QString>("title");
    e.category = o.required<MaintCategory>("category");
    e.performedAt = o.required<double>("performedAt");
    e.engineHours = o.optional<double>("engineHours");
    e.laborHours = o.required<double>("laborHours");
    e.cost = o.required<MaintMoney>("cost");
    e.notes = o.required<QString>("notes");
    e.createdAt = o.required<double>("createdAt");
    return e;
}

JSONValue MaintEvent::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"vesselId", vesselId},
                               {"ticketId", ticketId},
                               {"title", title},
                               {"category", MaintVocabulary::rawValue(category)},
                               {"performedAt", performedAt},
                               {"engineHours", engineHours},
                               {"laborHours", laborHours},
                               {"cost", cost.euros()},
                               {"notes", notes},
                               {"createdAt", createdAt}});
}

MaintInvoice MaintInvoice::decode(const JSONDecode::Object &o)
{
    MaintInvoice i;
    i.id = o.required<QString>("id");
    i.vesselId = o.required<QString>("vesselId");
    i.ticketId = o.optional<QString>("ticketId");
    i.eventId = o.optional<QString>("eventId");
    i.vendor = o.required<QString>("vendor");
    i.invoiceNumber = o.required<QString>("invoiceNumber");
    i.invoiceDate = o.required<QString>("invoiceDate");
    i.category = o.required<MaintCategory>("category");
    i.amount = o.required<MaintMoney>("amount");
    i.family = o.required<MaintExpenseFamily>("family");
    i.documentUrl = o.required<QString>("documentUrl");
    i.notes = o.required<QString>("notes");
    i.createdAt = o.required<double>("createdAt");
    return i;
}

JSONValue MaintInvoice::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"vesselId", vesselId},
                               {"ticketId", ticketId},
                               {"eventId", eventId},
                               {"vendor", vendor},
                               {"invoiceNumber", invoiceNumber},
                               {"invoiceDate", invoiceDate},
                               {"category", MaintVocabulary::rawValue(category)},
                               {"amount", amount.euros()},
                               {"family", MaintVocabulary::rawValue(family)},
                               {"documentUrl", documentUrl},
                               {"notes", notes},
                               {"createdAt", createdAt}});
}

MaintShoppingItem MaintShoppingItem::decode(const JSONDecode::Object &o)
{
    MaintShoppingItem s;
    s.id = o.required<QString>("id");
    s.vesselId = o.required<QString>("vesselId");
    s.ticketId = o.optional<QString>("ticketId");
    s.name = o.required<QString>("name");
    s.note = o.required<QString>("note");
    s.acquired = o.required<bool>("acquired");
    s.purchaseUrl = o.required<QString>("purchaseUrl");
    s.createdAt = o.required<double>("createdAt");
    s.updatedAt = o.required<double>("updatedAt");
    return s;
}

JSONValue MaintShoppingItem::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"vesselId", vesselId},
                               {"ticketId", ticketId},
                               {"name", name},
                               {"note", note},
                               {"acquired", acquired},
                               {"purchaseUrl", purchaseUrl},
                               {"createdAt", createdAt},
                               {"updatedAt", updatedAt}});
}

MaintBudget MaintBudget::decode(const JSONDecode::Object &o)
{
    return {o.required<qint64>("year"), o.required<MaintMoney>("amount"), o.required<double>("updatedAt")};
}

JSONValue MaintBudget::toJSON() const
{
    return JSONEncode::object({{"year", year}, {"amount", amount.euros()}, {"updatedAt", updatedAt}});
}

MaintBudgetLine MaintBudgetLine::decode(const JSONDecode::Object &o)
{
    return {o.required<qint64>("year"), o.required<MaintExpenseFamily>("family"), o.required<MaintMoney>("amount"),
            o.required<double>("updatedAt")};
}

JSONValue MaintBudgetLine::toJSON() const
{
    return JSONEncode::object({{"year", year},
                               {"family", MaintVocabulary::rawValue(family)},
                               {"amount", amount.euros()},
                               {"updatedAt", updatedAt}});
}

MaintSnapshot MaintSnapshot::decode(const JSONDecode::Object &o)
{
    MaintSnapshot s;
    s.tickets = maintList<MaintTicket>(o, "tickets", s.skipped);
    s.events = maintList<MaintEvent>(o, "events", s.skipped);
    s.invoices = maintList<MaintInvoice>(o, "invoices", s.skipped);
    s.shoppingItems = maintList<MaintShoppingItem>(o, "shoppingItems", s.skipped);
    s.budgets = maintList<MaintBudget>(o, "budgets", s.skipped);
    s.budgetLines = maintList<MaintBudgetLine>(o, "budgetLines", s.skipped);
    return s;
}

JSONValue MaintSnapshot::toJSON() const
{
    return JSONEncode::object({{"tickets", maintArray(tickets)},
                               {"events", maintArray(events)},
                               {"invoices", maintArray(invoices)},
                               {"shoppingItems", maintArray(shoppingItems)},
                               {"budgets", maintArray(budgets)},
                               {"budgetLines", maintArray(budgetLines)}});
}

bool operator==(const MaintSnapshot &a, const MaintSnapshot &b)
{
    return a.tickets == b.tickets && a.events == b.events && a.invoices == b.invoices
        && a.shoppingItems == b.shoppingItems && a.budgets == b.budgets && a.budgetLines == b.budgetLines;
}

size_t qHash(const MaintRequiredItem &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.id, v.name, v.acquired, v.purchaseUrl);
}

size_t qHash(const MaintTicket &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.id, v.vesselId, v.title, v.description, v.category, v.priority, v.status,
                              v.dueDate, v.dueEngineHours, v.estimatedHours, v.actualHours, v.estimatedCost,
                              v.requiredItems, v.createdAt, v.updatedAt, v.completedAt);
}

size_t qHash(const MaintEvent &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.id, v.vesselId, v.ticketId, v.title, v.category, v.performedAt, v.engineHours,
                              v.laborHours, v.cost, v.notes, v.createdAt);
}

size_t qHash(const MaintInvoice &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.id, v.vesselId, v.ticketId, v.eventId, v.vendor, v.invoiceNumber, v.invoiceDate,
                              v.category, v.amount, v.family, v.documentUrl, v.notes, v.createdAt);
}

size_t qHash(const MaintShoppingItem &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.id, v.vesselId, v.ticketId, v.name, v.note, v.acquired, v.purchaseUrl,
                              v.createdAt, v.updatedAt);
}

size_t qHash(const MaintBudget &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.year, v.amount, v.updatedAt);
}

size_t qHash(const MaintBudgetLine &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.year, v.family, v.amount, v.updatedAt);
}

size_t qHash(const MaintSnapshot &v, size_t seed)
{
    return RecordHash::hashOf(seed, v.tickets, v.events, v.invoices, v.shoppingItems, v.budgets, v.budgetLines);
}
