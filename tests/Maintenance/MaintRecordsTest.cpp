// The maintenance records on the wire: each member missing, null or of the wrong type, the
// tolerant material list, a snapshot whose bad records are left out one by one, and the round trip.
#include "Maintenance/MaintRecords.h"

#include "Core/JSONDecode.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <functional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Builds complete JSON objects, spoils one part at a time and checks what decoding makes of them.
// The sample functions return a fresh object at each call, so a test can alter its own without
// affecting another. recordText turns an object into the bytes JSONDecode::record reads, and
// recordOf and recordDecodes choose the record by the same kind word, which must therefore agree
// between them. The member test runs a table of single faults through this path; the snapshot
// tests gather the same samples into lists, and go on to compare the written text and the hashes.
QJsonObject recordTicket()
{
    return {{u"id"_s, u"t-1"_s},
            {u"vesselId"_s, u"v-1"_s},
            {u"title"_s, u"Vidange"_s},
            {u"description"_s, u""_s},
            {u"category"_s, u"engine"_s},
            {u"priority"_s, u"high"_s},
            {u"status"_s, u"in_progress"_s},
            {u"dueDate"_s, u"2025-03-05"_s},
            {u"dueEngineHours"_s, 1250},
            {u"estimatedHours"_s, 3},
            {u"actualHours"_s, 0.5},
            {u"estimatedCost"_s, 180.25},
            {u"requiredItems"_s,
             QJsonArray{QJsonObject{{u"id"_s, u"i-1"_s}, {u"name"_s, u"Filtre"_s}, {u"acquired"_s, true},
                                    {u"purchaseUrl"_s, u"https://example.com/f"_s}}}},
            {u"createdAt"_s, 1.7e12},
            {u"updatedAt"_s, 1.7e12 + 5},
            {u"completedAt"_s, 1.7e12 + 9}};
}

// Both optional members, ticketId and engineHours, are filled in, so that removing them in the
// member test is a real change. The empty notes are valid: a required text has to be there, not to
// say something.
QJsonObject recordEvent()
{
    return {{u"id"_s, u"e-1"_s},      {u"vesselId"_s, u"v-1"_s}, {u"ticketId"_s, u"t-1"_s},
            {u"title"_s, u"Pompe"_s}, {u"category"_s, u"engine"_s}, {u"performedAt"_s, 1.7e12},
            {u"engineHours"_s, 1243}, {u"laborHours"_s, 1},     {u"cost"_s, 12.5},
            {u"notes"_s, u""_s},      {u"createdAt"_s, 1.7e12}};
}

// The links to a ticket and an event are the optional members here. The document's address is
// present but empty, which is how an invoice without a document is written.
QJsonObject recordInvoice()
{
    return {{u"id"_s, u"i-1"_s},           {u"vesselId"_s, u"v-1"_s},        {u"ticketId"_s, u"t-1"_s},
            {u"eventId"_s, u"e-1"_s},       {u"vendor"_s, u"Voilerie"_s},     {u"invoiceNumber"_s, u"VP-1"_s},
            {u"invoiceDate"_s, u"2025-03-05"_s}, {u"category"_s, u"sails"_s}, {u"amount"_s, 220},
            {u"family"_s, u"maintenance"_s}, {u"documentUrl"_s, u""_s},       {u"notes"_s, u"n"_s},
            {u"createdAt"_s, 1.7e12}};
}

// The optional ticketId is left out of this sample, so for that member the "missing" case decodes
// the sample as it stands, and the other two cases add the key instead of replacing it.
QJsonObject recordShopping()
{
    return {{u"id"_s, u"s-1"_s},    {u"vesselId"_s, u"v-1"_s}, {u"name"_s, u"Gants"_s},
            {u"note"_s, u""_s},     {u"acquired"_s, false},    {u"purchaseUrl"_s, u""_s},
            {u"createdAt"_s, 1.7e12}, {u"updatedAt"_s, 1.7e12}};
}

QJsonObject recordBudget()
{
    return {{u"year"_s, 2025}, {u"amount"_s, 6500}, {u"updatedAt"_s, 1.7e12}};
}

QJsonObject recordBudgetLine()
{
    return {{u"year"_s, 2025}, {u"family"_s, u"port"_s}, {u"amount"_s, 2300}, {u"updatedAt"_s, 1.7e12}};
}

QByteArray recordText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

/** Whether the record decodes, as the record type named by `kind`. */
bool recordDecodes(const std::string &kind, const QJsonObject &object)
{
    const QByteArray text = recordText(object);
    // Only JSONDecodeError counts as a refusal; any other exception passes through and fails the
    // calling test.
    try {
        if (kind == "ticket")
            (void)JSONDecode::record<MaintTicket>(text);
        else if (kind == "event")
            (void)JSONDecode::record<MaintEvent>(text);
        else if (kind == "invoice")
            (void)JSONDecode::record<MaintInvoice>(text);
        else if (kind == "shopping")
            (void)JSONDecode::record<MaintShoppingItem>(text);
        else if (kind == "budget")
            (void)JSONDecode::record<MaintBudget>(text);
        else
            (void)JSONDecode::record<MaintBudgetLine>(text);
        return true;
    } catch (const JSONDecodeError &) {
        return false;
    }
}

QJsonObject recordOf(const std::string &kind)
{
    if (kind == "ticket")
        return recordTicket();
    if (kind == "event")
        return recordEvent();
    if (kind == "invoice")
        return recordInvoice();
    if (kind == "shopping")
        return recordShopping();
    if (kind == "budget")
        return recordBudget();
    // "line" has no test of its own, here or in recordDecodes, so a mistyped kind would quietly be
    // checked as a budget line.
    return recordBudgetLine();
}

enum class MemberFault { Missing, Null, WrongType };

struct MemberCase
{
    std::string kind;
    std::string key;
    // Doubles as the expected result: true means the record must still decode when the member is
    // missing or null.
    bool optional;
    /** A value of the wrong JSON type for this member. */
    QJsonValue wrong;
    // GoogleTest finds this by argument-dependent lookup and shows a failing case as
    // "ticket.dueDate" instead of a dump of its bytes.
    friend void PrintTo(const MemberCase &c, std::ostream *os) { *os << c.kind << "." << c.key; }
};

class MaintMemberTest : public ::testing::TestWithParam<MemberCase>
{
};

} // namespace

// The ground for the member test: a sample refused for some other reason would make every "does
// not decode" check there pass without testing its member.
TEST(MaintRecordTest, EveryFullRecordDecodes)
{
    for (const char *kind : {"ticket", "event", "invoice", "shopping", "budget", "line"})
        EXPECT_TRUE(recordDecodes(kind, recordOf(kind))) << kind;
}

// A required member missing, null or of the wrong type fails its record; an optional one is
// absent when missing or null, and fails the record only when of the wrong type.
TEST_P(MaintMemberTest, MissingNullOrWrongType)
{
    const MemberCase &c = GetParam();
    const QString key = QString::fromStdString(c.key);
    // Three separate objects keep the faults apart, one in each. For ticket.dueDate the results
    // are true, true, false; for ticket.id they are false three times.
    QJsonObject missing = recordOf(c.kind);
    missing.remove(key);
    QJsonObject null = recordOf(c.kind);
    null.insert(key, QJsonValue::Null);
    QJsonObject wrong = recordOf(c.kind);
    wrong.insert(key, c.wrong);
    EXPECT_EQ(recordDecodes(c.kind, missing), c.optional) << "missing";
    EXPECT_EQ(recordDecodes(c.kind, null), c.optional) << "null";
    EXPECT_FALSE(recordDecodes(c.kind, wrong)) << "wrong type";
}

// A wrong value usually has another JSON type than its member, and quoted numbers show that text
// is not converted. The budget's year is the exception: 2025.5 is a number, but not a whole one.
// Likewise 1 does not pass for true in the shopping item's acquired. A new member needs a row
// here, with its optional flag matching the record. The last argument names each test after its
// row, as in ticket_dueDate; GoogleTest wants these names unique and made of letters, digits and
// underscores, so a pair of kind and key can appear only once.
INSTANTIATE_TEST_SUITE_P(
    Members, MaintMemberTest,
    ::testing::Values(
        MemberCase{"ticket", "id", false, 7}, MemberCase{"ticket", "vesselId", false, true},
        MemberCase{"ticket", "title", false, 1}, MemberCase{"ticket", "description", false, QJsonArray{}},
        MemberCase{"ticket", "category", false, 3}, MemberCase{"ticket", "priority", false, 2},
        MemberCase{"ticket", "status", false, false}, MemberCase{"ticket", "dueDate", true, 20250305},
        MemberCase{"ticket", "dueEngineHours", true, u"1250"_s}, MemberCase{"ticket", "estimatedHours", false, u"3"_s},
        MemberCase{"ticket", "actualHours", false, true}, MemberCase{"ticket", "estimatedCost", false, u"180"_s},
        MemberCase{"ticket", "requiredItems", false, QJsonObject{}}, MemberCase{"ticket", "createdAt", false, u"x"_s},
        MemberCase{"ticket", "updatedAt", false, QJsonArray{}}, MemberCase{"ticket", "completedAt", true, u"x"_s},
        MemberCase{"event", "id", false, 1}, MemberCase{"event", "vesselId", false, 1},
        MemberCase{"event", "ticketId", true, 1}, MemberCase{"event", "title", false, 1},
        MemberCase{"event", "category", false, 1}, MemberCase{"event", "performedAt", false, u"1"_s},
        MemberCase{"event", "engineHours", true, u"1"_s}, MemberCase{"event", "laborHours", false, u"1"_s},
        MemberCase{"event", "cost", false, u"1"_s}, MemberCase{"event", "notes", false, 1},
        MemberCase{"event", "createdAt", false, u"1"_s}, MemberCase{"invoice", "id", false, 1},
        MemberCase{"invoice", "vesselId", false, 1}, MemberCase{"invoice", "ticketId", true, 1},
        MemberCase{"invoice", "eventId", true, 1}, MemberCase{"invoice", "vendor", false, 1},
        MemberCase{"invoice", "invoiceNumber", false, 1}, MemberCase{"invoice", "invoiceDate", false, 1},
        MemberCase{"invoice", "category", false, 1}, MemberCase{"invoice", "amount", false, u"220"_s},
        MemberCase{"invoice", "family", false, 1}, MemberCase{"invoice", "documentUrl", false, 1},
        MemberCase{"invoice", "notes", false, 1}, MemberCase{"invoice", "createdAt", false, u"1"_s},
        MemberCase{"shopping", "id", false, 1}, MemberCase{"shopping", "vesselId", false, 1},
        MemberCase{"shopping", "ticketId", true, 1}, MemberCase{"shopping", "name", false, 1},
        MemberCase{"shopping", "note", false, 1}, MemberCase{"shopping", "acquired", false, 1},
        MemberCase{"shopping", "purchaseUrl", false, 1}, MemberCase{"shopping", "createdAt", false, u"1"_s},
        MemberCase{"shopping", "updatedAt", false, u"1"_s}, MemberCase{"budget", "year", false, 2025.5},
        MemberCase{"budget", "amount", false, u"6500"_s}, MemberCase{"budget", "updatedAt", false, u"1"_s},
        MemberCase{"line", "year", false, u"2025"_s}, MemberCase{"line", "family", false, 1},
        MemberCase{"line", "amount", false, u"1"_s}, MemberCase{"line", "updatedAt", false, u"1"_s}),
    [](const auto &info) { return info.param.kind + "_" + info.param.key; });

// Words are matched exactly: capitals, an empty text and "inProgress" for "in_progress" are all
// unknown. Each is still a text, so it falls back, whereas a number in the same place fails the
// whole ticket.
TEST(MaintRecordTest, UnknownWordsFallBackAndTheRecordStays)
{
    QJsonObject ticket = recordTicket();
    ticket.insert(u"category"_s, u"ENGINE"_s);
    ticket.insert(u"priority"_s, u""_s);
    ticket.insert(u"status"_s, u"inProgress"_s);
    const MaintTicket read = JSONDecode::record<MaintTicket>(recordText(ticket));
    EXPECT_EQ(read.category, MaintCategory::other);
    EXPECT_EQ(read.priority, MaintPriority::normal);
    EXPECT_EQ(read.status, MaintStatus::backlog);
    // The unknown word is not kept, so reading a ticket and writing it again replaces it for good.
    EXPECT_EQ(read.toJSON()[u"status"]->asString(), u"backlog"_s) << "the fall-back's word is written back";
}

TEST(MaintRecordTest, AnIntegralYearDecodesAndOptionalsAreLeftOutWhenWritten)
{
    // 2025.0 has a fraction part in the text but a whole value, so it is taken as a year, unlike
    // the 2025.5 of the member table.
    EXPECT_EQ(JSONDecode::record<MaintBudget>(QByteArray(R"({"year":2025.0,"amount":1,"updatedAt":2})")).year, 2025);
    EXPECT_EQ(JSONDecode::record<MaintBudget>(QByteArray(R"({"year":9999,"amount":1,"updatedAt":2})")).year, 9999);
    // Absence is given in both its forms, a key removed and a null. Both read as an empty optional
    // and both are written by leaving the key out, never as a null.
    QJsonObject ticket = recordTicket();
    ticket.remove(u"dueDate"_s);
    ticket.insert(u"dueEngineHours"_s, QJsonValue::Null);
    ticket.remove(u"completedAt"_s);
    ticket.insert(u"requiredItems"_s, QJsonArray{});
    const MaintTicket read = JSONDecode::record<MaintTicket>(recordText(ticket));
    EXPECT_FALSE(read.dueDate || read.dueEngineHours || read.completedAt);
    const JSONValue written = read.toJSON();
    EXPECT_EQ(written[u"dueDate"], nullptr);
    EXPECT_EQ(written[u"dueEngineHours"], nullptr);
    EXPECT_EQ(written[u"completedAt"], nullptr);
    // The empty list has to be written, because a ticket without this key does not decode. The
    // lookup gives a pointer, null for a missing key, so this assertion also guards the
    // dereference on the next line.
    ASSERT_NE(written[u"requiredItems"], nullptr);
    EXPECT_EQ(*written[u"requiredItems"], JSONValue(JSONValue::Array{}));
}

// An empty address decodes and a missing one throws, so whatever writes an invoice must put the
// key in even when there is no document.
TEST(MaintRecordTest, AnInvoiceNeedsItsDocumentKeyEvenEmpty)
{
    QJsonObject invoice = recordInvoice();
    EXPECT_TRUE(JSONDecode::record<MaintInvoice>(recordText(invoice)).documentUrl.isEmpty());
    invoice.remove(u"documentUrl"_s);
    EXPECT_THROW((void)JSONDecode::record<MaintInvoice>(recordText(invoice)), JSONDecodeError);
}

// Each member of an item falls back by itself; an item without a readable id takes one made
// of its ticket and place, the same at every decode; an item that is no object fails its ticket.
TEST(MaintRecordTest, RequiredItemsAreReadMemberByMember)
{
    QJsonObject ticket = recordTicket();
    // The first and second items hold "true" and 1 for acquired, and both read as false: nothing
    // is converted, and nothing is refused. The same 1 in a shopping item fails that record. The
    // third has neither a usable id nor a usable name.
    ticket.insert(u"requiredItems"_s,
                  QJsonArray{QJsonObject{{u"name"_s, u"Huile"_s}, {u"acquired"_s, u"true"_s}},
                             QJsonObject{{u"id"_s, u"kept"_s}, {u"acquired"_s, 1}, {u"purchaseUrl"_s, QJsonValue::Null}},
                             QJsonObject{{u"id"_s, 42}, {u"name"_s, QJsonArray{}}}});
    const MaintTicket first = JSONDecode::record<MaintTicket>(recordText(ticket));
    ASSERT_EQ(first.requiredItems.size(), 3u);
    // Places count from 1 and include items that have their own id, so the third item is item-3
    // although only two ids are made up.
    EXPECT_EQ(first.requiredItems[0], (MaintRequiredItem{u"t-1-item-1"_s, u"Huile"_s, false, u""_s}));
    EXPECT_EQ(first.requiredItems[1], (MaintRequiredItem{u"kept"_s, u""_s, false, u""_s}));
    EXPECT_EQ(first.requiredItems[2], (MaintRequiredItem{u"t-1-item-3"_s, u""_s, false, u""_s}));
    EXPECT_EQ(JSONDecode::record<MaintTicket>(recordText(ticket)), first) << "the same ids at every decode";

    // Tolerance stops at the item itself: a bare text in the list fails the whole ticket instead
    // of being dropped.
    ticket.insert(u"requiredItems"_s, QJsonArray{u"Huile"_s});
    EXPECT_THROW((void)JSONDecode::record<MaintTicket>(recordText(ticket)), JSONDecodeError);
}

TEST(MaintRecordTest, TicketsDifferingOnlyInTheirItemsOrderDiffer)
{
    MaintTicket a = JSONDecode::record<MaintTicket>(recordText(recordTicket()));
    // The sample has a single item; a second is needed for the swap below to change anything.
    a.requiredItems.push_back({u"i-2"_s, u"Joint"_s, false, {}});
    MaintTicket b = a;
    std::swap(b.requiredItems[0], b.requiredItems[1]);
    EXPECT_NE(a, b);
}

TEST(MaintRecordTest, BlankItemsAreNamedByTheClockAndChance)
{
    const MaintRequiredItem item = MaintRequiredItem::blank();
    // A millisecond count since 1970 has thirteen digits from 2001 until 2286. The six hexadecimal
    // digits allow 16,777,216 values.
    EXPECT_TRUE(QRegularExpression(u"^item-[0-9]{13}-[0-9a-f]{6}$"_s).match(item.id).hasMatch()) << item.id.toStdString();
    EXPECT_TRUE(item.name.isEmpty() && !item.acquired && item.purchaseUrl.isEmpty());
    // The two calls can fall within the same millisecond, and then only the random part tells the
    // ids apart.
    EXPECT_NE(MaintRequiredItem::blank().id, item.id);
}

namespace {

QByteArray snapshotText(const QJsonObject &object)
{
    return recordText(object);
}

} // namespace

// Damage is contained at two levels: a bad record costs only itself, and a member that is not a
// list costs only that list. The root is stricter and must be an object.
TEST(MaintSnapshotTest, ListsAreReadEachByItselfAndBadRecordsAreLeftOutAlone)
{
    // The list of items is required even though its contents are read leniently, so removing the
    // key is enough to lose the ticket.
    QJsonObject badTicket = recordTicket();
    badTicket.remove(u"requiredItems"_s);
    QJsonObject secondTicket = recordTicket();
    secondTicket.insert(u"id"_s, u"t-2"_s);
    QJsonObject badShopping = recordShopping();
    badShopping.insert(u"acquired"_s, 1);
    // Of the four tickets, the second lacks its items and the fourth is a number, which leaves t-1
    // and t-2 in their order. Events are a text, budgets null and budgetLines missing; all three
    // read as empty lists, and the unknown key is ignored.
    const QJsonObject snapshot{{u"tickets"_s, QJsonArray{recordTicket(), badTicket, secondTicket, 12}},
                               {u"events"_s, u"not a list"_s},
                               {u"invoices"_s, QJsonArray{recordInvoice()}},
                               {u"shoppingItems"_s, QJsonArray{badShopping, recordShopping()}},
                               {u"budgets"_s, QJsonValue::Null},
                               {u"unknown"_s, 1}};
    const MaintSnapshot read = JSONDecode::record<MaintSnapshot>(snapshotText(snapshot));
    ASSERT_EQ(read.tickets.size(), 2u);
    EXPECT_EQ(read.tickets[0].id, u"t-1"_s);
    EXPECT_EQ(read.tickets[1].id, u"t-2"_s);
    EXPECT_TRUE(read.events.empty());
    EXPECT_EQ(read.invoices.size(), 1u);
    EXPECT_EQ(read.shoppingItems.size(), 1u);
    EXPECT_TRUE(read.budgets.empty() && read.budgetLines.empty());
    // The list of events that was no list adds nothing to the count, so a count of zero does not
    // prove that every list was readable.
    EXPECT_EQ(read.skipped, 3u) << "two tickets and one shopping item left out";

    // An empty object and a null list both give the empty log, while a root that is an array or
    // null throws.
    EXPECT_EQ(JSONDecode::record<MaintSnapshot>(QByteArray("{}")), MaintSnapshot{});
    EXPECT_EQ(JSONDecode::record<MaintSnapshot>(QByteArray(R"({"tickets":null})")), MaintSnapshot{});
    EXPECT_THROW((void)JSONDecode::record<MaintSnapshot>(QByteArray("[]")), JSONDecodeError);
    EXPECT_THROW((void)JSONDecode::record<MaintSnapshot>(QByteArray("null")), JSONDecodeError);
}

TEST(MaintSnapshotTest, EncodedThenDecodedItIsTheSameLog)
{
    // Tickets and events go in both with and without their optionals, so that absent values make
    // the round trip as well as present ones.
    QJsonObject noOptionals = recordTicket();
    for (const char *key : {"dueDate", "dueEngineHours", "completedAt"})
        noOptionals.remove(QString::fromLatin1(key));
    QJsonObject bareEvent = recordEvent();
    bareEvent.remove(u"ticketId"_s);
    bareEvent.remove(u"engineHours"_s);
    const QJsonObject snapshot{{u"tickets"_s, QJsonArray{recordTicket(), noOptionals}},
                               {u"events"_s, QJsonArray{recordEvent(), bareEvent}},
                               {u"invoices"_s, QJsonArray{recordInvoice()}},
                               {u"shoppingItems"_s, QJsonArray{recordShopping()}},
                               {u"budgets"_s, QJsonArray{recordBudget()}},
                               {u"budgetLines"_s, QJsonArray{recordBudgetLine()}}};
    const MaintSnapshot read = JSONDecode::record<MaintSnapshot>(snapshotText(snapshot));
    // Needed beside the comparison below: equality ignores this count, and a record lost at the
    // first reading would be missing from both sides and go unnoticed.
    EXPECT_EQ(read.skipped, 0u);
    const JSONValue written = read.toJSON();
    for (const char *key : {"tickets", "events", "invoices", "shoppingItems", "budgets", "budgetLines"})
        EXPECT_NE(written[QLatin1StringView(key)], nullptr) << key;
    EXPECT_EQ(JSONDecode::record<MaintSnapshot>(written.data()), read);
    // The whole text is compared, which fixes two things at once: keys come out in alphabetical
    // order, and empty lists are written, not left out.
    EXPECT_EQ(MaintSnapshot{}.toJSON().data(),
              QByteArray(R"({"budgetLines":[],"budgets":[],"events":[],"invoices":[],"shoppingItems":[],"tickets":[]})"));
}

TEST(MaintSnapshotTest, HashingAgreesWithEquality)
{
    const QJsonObject snapshot{{u"tickets"_s, QJsonArray{recordTicket()}},
                               {u"events"_s, QJsonArray{recordEvent()}},
                               {u"invoices"_s, QJsonArray{recordInvoice()}},
                               {u"shoppingItems"_s, QJsonArray{recordShopping()}},
                               {u"budgets"_s, QJsonArray{recordBudget()}},
                               {u"budgetLines"_s, QJsonArray{recordBudgetLine()}}};
    const MaintSnapshot read = JSONDecode::record<MaintSnapshot>(snapshotText(snapshot));
    // Decoding a second time gives an equal log built independently, so a hash that depended on
    // addresses instead of contents would show here.
    const MaintSnapshot again = JSONDecode::record<MaintSnapshot>(read.toJSON().data());
    EXPECT_EQ(qHash(read), qHash(again));

    // What equality leaves out, hashing leaves out: the count of records skipped, the sign of a zero.
    MaintSnapshot counted = read;
    // The count goes from 0 to 4 while the records stay the same. Equal values must hash alike, or
    // a hash table could fail to find a key it holds.
    counted.skipped = 4;
    EXPECT_EQ(qHash(counted), qHash(read));
    MaintSnapshot zero = read;
    zero.tickets[0].actualHours = 0.0;
    MaintSnapshot negativeZero = read;
    negativeZero.tickets[0].actualHours = -0.0;
    // Asserted first because the hash check means something only if the two are equal. 0.0 and
    // -0.0 compare equal but differ in their sign bit, so hashing the raw bits would separate
    // them.
    ASSERT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));

    // One field anywhere, an optional's presence or a material row moves it.
    MaintSnapshot changed = read;
    changed.invoices[0].family = MaintExpenseFamily::taxes;
    EXPECT_NE(qHash(changed), qHash(read));
    changed = read;
    changed.events[0].ticketId.reset();
    EXPECT_NE(qHash(changed), qHash(read));
    changed = read;
    // A default row holds nothing, yet must move the hash, since the list goes from one item to
    // two.
    changed.tickets[0].requiredItems.push_back({});
    EXPECT_NE(qHash(changed), qHash(read));
    EXPECT_EQ(qHash(MaintTicketFilter::all()), qHash(MaintTicketFilter{}));
    EXPECT_NE(qHash(MaintTicketFilter::all()), qHash(MaintTicketFilter::of(MaintStatus::backlog)));
}

// Ten thousand tickets with one in a hundred damaged: the others are kept, and the count says how many left.
TEST(MaintSnapshotTest, ALongLogWithScatteredDamageKeepsTheRest)
{
    QByteArray text = R"({"tickets":[)";
    for (int i = 0; i < 10'000; ++i) {
        QJsonObject ticket = recordTicket();
        ticket.insert(u"id"_s, QString(u"t-"_s + QString::number(i)));
        // The tickets hit are 7, 107 and so on to 9907, a hundred in all. JSON has no NaN, so the
        // cost becomes a text, the wrong type for a required number.
        if (i % 100 == 7)
            ticket.insert(u"estimatedCost"_s, u"NaN"_s);
        // The separator goes before every ticket but the first, because JSON allows no trailing
        // comma.
        if (i > 0)
            text += ',';
        text += recordText(ticket);
    }
    text += "]}";
    const MaintSnapshot read = JSONDecode::record<MaintSnapshot>(text);
    EXPECT_EQ(read.tickets.size(), 9'900u);
    EXPECT_EQ(read.skipped, 100u);
    // 9999 leaves a remainder of 99, so the last ticket is undamaged; finding it at the end shows
    // that reading went on past the last bad one, 9907.
    EXPECT_EQ(read.tickets.back().id, u"t-9999"_s);
}
