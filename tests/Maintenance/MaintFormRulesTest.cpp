// The rules of the maintenance forms without their views: the number fields (read, empty or
// refused by name), the dictionaries of the ticket, intervention and invoice saves, the opening
// states, the web links the link button offers, and the invoice document told by its first bytes
// and measured before it is read.
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintDocumentFile.h"
#include "Maintenance/MaintFormRules.h"

#include "Core/JSONValue.h"
#include "Support/TestAsync.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace MaintFormRules;

namespace {

// A fixed day handed to the open functions, so the default dates they fill in can be compared with
// literals, such as "2026-03-12" in the invoice JSON, whatever day the tests run.
const QDate kFormToday(2026, 3, 12);

// Turns the whole dictionary into one JSON text. The tests that compare it pin the exact set of
// keys and their values, so a key added, lost or renamed makes them fail.
QByteArray maintFieldsJson(const MaintFields &fields)
{
    return JSONValue(fields).data();
}

// The result refers into `outcome`, or to a shared blank value. Calls such as
// maintField(ticketFields(state), "dueDate").data() work because the temporary outcome lives until
// the end of the full expression; keeping the reference longer than that would leave it dangling.
const JSONValue &maintField(const Outcome &outcome, const char *key)
{
    // Static, so that the returned reference outlives the call. A refused outcome and an absent
    // key both give this same value, which is why tests check `fields` first when the difference
    // matters.
    static const JSONValue missing;
    if (!outcome.fields)
        return missing;
    const auto found = outcome.fields->find(QString::fromUtf8(key));
    return found == outcome.fields->end() ? missing : found->second;
}

} // namespace

TEST(MaintFormRules, NumberFieldsReadTheWholeTextOrAreRefused)
{
    // Empty and unreadable are separate states because the saves treat them differently: an empty
    // text becomes null or 0, an unreadable one stops the save.
    struct Case
    {
        QString text;
        NumberField::State state;
        double value;
    };
    // Either a comma or a point may mark the decimals, but not both and not twice, and spaces are
    // dropped only at the ends: " 2,5 " gives 2.5 while "1 234,5" is refused. 1e15 is a valid
    // number here; it is the ticket and invoice saves that turn it down as an amount.
    const Case cases[] = {
        {u""_s, NumberField::State::empty, 0},
        {u"  \t"_s, NumberField::State::empty, 0},
        {u"12"_s, NumberField::State::number, 12},
        {u" 2,5 "_s, NumberField::State::number, 2.5},
        {u"2.5"_s, NumberField::State::number, 2.5},
        {u"1e15"_s, NumberField::State::number, 1e15},
        {u"-3"_s, NumberField::State::number, -3},
        {u"douze"_s, NumberField::State::unreadable, 0},
        {u"1,2,3"_s, NumberField::State::unreadable, 0},
        {u"1,5.2"_s, NumberField::State::unreadable, 0},
        {u"1 234,5"_s, NumberField::State::unreadable, 0},
        {u"12h"_s, NumberField::State::unreadable, 0},
        {u"inf"_s, NumberField::State::unreadable, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const NumberField field = readNumber(c.text);
        EXPECT_EQ(field.state, c.state);
        // The 0 in the empty and unreadable rows is only filler: the value counts when the state
        // is `number`.
        if (c.state == NumberField::State::number) {
            EXPECT_DOUBLE_EQ(field.value, c.value);
        }
    }
}

// Shows what untouched fields send: no engine hours gives null, while blank effort and cost give
// 0. The title keeps its leading space, since ticketFields sends it as typed.
TEST(MaintFormRules, ANewTicketWithOnlyATitleSendsTheTenKeys)
{
    TicketState state = openTicket(std::nullopt, kFormToday);
    EXPECT_FALSE(canSaveTicket(state));
    state.title = u" Vidange"_s;
    ASSERT_TRUE(canSaveTicket(state));
    const Outcome outcome = ticketFields(state);
    // Must stop the test on failure, because the next statement dereferences the optional.
    ASSERT_TRUE(outcome.fields);
    EXPECT_EQ(maintFieldsJson(*outcome.fields),
              R"({"category":"engine","description":"","dueDate":null,"dueEngineHours":null,"estimatedCost":0,)"
              R"("estimatedHours":0,"priority":"normal","requiredItems":[],"status":"backlog","title":" Vidange"})");
}

TEST(MaintFormRules, TicketFieldsTurnTextsIntoValuesOrStopWithTheFieldsName)
{
    struct Case
    {
        const char *name;
        QString engineHours, hours, cost;
        // Compared as JSON text rather than as numbers, so that null and 0 stay distinct. A null
        // `sentEngine` marks the whole row as refused.
        const char *sentEngine, *sentHours, *sentCost; // JSON; null pointer: nothing sent
        QString error;
    };
    // The cost is rounded to cents: 185,405 lies halfway between 185.40 and 185.41 and goes to the
    // even cent, sent as 185.4, while 185,4051 is past the half and gives 185.41. 1e9 is still
    // accepted, but 1e15 gets the same message as letters do. With all three texts unreadable, the
    // error names the engine hours, so that field is checked ahead of the others.
    const Case cases[] = {
        {"decimal comma and point", u"620"_s, u"2,5"_s, u"185.40"_s, "620", "2.5", "185.4", {}},
        {"empty fields", u""_s, u""_s, u""_s, "null", "0", "0", {}},
        {"a cost to the cent, halves to even", u""_s, u""_s, u"185,405"_s, "null", "0", "185.4", {}},
        {"a digit after the half rounds up", u""_s, u""_s, u"185,4051"_s, "null", "0", "185.41", {}},
        {"the largest amount", u""_s, u""_s, u"1e9"_s, "null", "0", "1000000000", {}},
        {"an amount no boat costs", u""_s, u""_s, u"1e15"_s, nullptr, nullptr, nullptr,
         u"« Coût estimé (€) » n’est pas un nombre lisible (ex. 12,5)."_s},
        {"letters in the effort", u""_s, u"trois"_s, u""_s, nullptr, nullptr, nullptr,
         u"« Effort estimé (h) » n’est pas un nombre lisible (ex. 12,5)."_s},
        {"two commas in the engine hours", u"1,2,3"_s, u""_s, u""_s, nullptr, nullptr, nullptr,
         u"« Heures moteur » n’est pas un nombre lisible (ex. 12,5)."_s},
        {"grouped digits in the cost", u""_s, u""_s, u"1 250"_s, nullptr, nullptr, nullptr,
         u"« Coût estimé (€) » n’est pas un nombre lisible (ex. 12,5)."_s},
        {"the first unreadable field is named", u"x"_s, u"y"_s, u"z"_s, nullptr, nullptr, nullptr,
         u"« Heures moteur » n’est pas un nombre lisible (ex. 12,5)."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each row, so no text carries over from the row before.
        TicketState state = openTicket(std::nullopt, kFormToday);
        state.title = u"Vidange"_s;
        state.dueEngineHours = c.engineHours;
        state.estimatedHours = c.hours;
        state.estimatedCost = c.cost;
        const Outcome outcome = ticketFields(state);
        // Checked for accepted rows too, where the expected error is empty.
        EXPECT_EQ(outcome.error, c.error);
        if (!c.sentEngine) {
            EXPECT_FALSE(outcome.fields);
            continue;
        }
        ASSERT_TRUE(outcome.fields);
        EXPECT_EQ(maintField(outcome, "dueEngineHours").data(), QByteArray(c.sentEngine));
        EXPECT_EQ(maintField(outcome, "estimatedHours").data(), QByteArray(c.sentHours));
        EXPECT_EQ(maintField(outcome, "estimatedCost").data(), QByteArray(c.sentCost));
    }
}

// The stored due date is free text. If it can't be read, the form keeps three things together:
// hasDueDate stays true, the day falls back to today, and unreadableDue holds the original text,
// which blocks saving until it is cleared or the due date is removed.
TEST(MaintFormRules, TheDueDateIsADayKeptWhenUnreadableUntilTheCrewDecides)
{
    MaintTicket ticket;
    ticket.id = u"t1"_s;
    ticket.title = u"Antifouling"_s;
    ticket.estimatedHours = 8;
    // The literal counts cents: 412'50 is 412.50 euros, which the form shows as "412.5" with the
    // trailing zero dropped.
    ticket.estimatedCost = 412'50_ct;
    ticket.dueEngineHours = 1200;

    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        bool hasDueDate;
        QDate day;
        QString unreadable;
    };
    // In both the second and third rows the day is today; only hasDueDate and unreadableDue tell a
    // ticket without a due date from one whose date can't be read.
    const Case cases[] = {
        {"a day", u"2026-05-31"_s, true, QDate(2026, 5, 31), {}},
        {"none", std::nullopt, false, kFormToday, {}},
        {"unreadable", u"fin mai"_s, true, kFormToday, u"fin mai"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ticket.dueDate = c.stored;
        const TicketState state = openTicket(ticket, kFormToday);
        EXPECT_EQ(state.hasDueDate, c.hasDueDate);
        EXPECT_EQ(state.dueDate, c.day);
        EXPECT_EQ(state.unreadableDue, c.unreadable);
        EXPECT_EQ(state.estimatedHours, u"8"_s);
        EXPECT_EQ(state.estimatedCost, u"412.5"_s);
        EXPECT_EQ(state.dueEngineHours, u"1200"_s);
    }

    // Saving without a decision has to fail here. Otherwise the fallback day, 12 March 2026, would
    // silently replace "fin mai".
    ticket.dueDate = u"fin mai"_s;
    TicketState state = openTicket(ticket, kFormToday);
    const Outcome refused = ticketFields(state);
    EXPECT_FALSE(refused.fields);
    EXPECT_EQ(refused.error, u"L’échéance enregistrée « fin mai » n’est pas une date lisible : choisissez un jour ou "
                             u"retirez l’échéance."_s);

    // The state is plain data, so the test does by hand what picking a day means: the old text is
    // cleared and the new day set. Setting the day alone would leave unreadableDue in place.
    state.unreadableDue.clear(); // a day picked
    state.dueDate = QDate(2026, 6, 1);
    EXPECT_EQ(maintField(ticketFields(state), "dueDate").data(), QByteArray(R"("2026-06-01")"));
    // The day is still 1 June in the state, but hasDueDate decides: null is sent.
    state.hasDueDate = false;
    EXPECT_EQ(maintField(ticketFields(state), "dueDate").data(), QByteArray("null"));
}

TEST(MaintFormRules, MaterialIsTrimmedBlankNamesDroppedAndCounted)
{
    TicketState state = openTicket(std::nullopt, kFormToday);
    state.title = u"Gréement"_s;
    // One row per rule: "a" has blanks around both name and link, "b" has a link but a blank name,
    // "c" is already acquired and has a link without a scheme, "d" has no link and a name outside
    // ASCII.
    state.requiredItems = {
        {u"a"_s, u" Manille \t"_s, false, u" https://shop.example/m "_s},
        {u"b"_s, u"  "_s, false, u"https://shop.example/blank"_s},
        {u"c"_s, u"Ridoir"_s, true, u"shop.example/r"_s},
        {u"d"_s, u"Émerillon ✦ مرساة"_s, false, {}},
    };
    // Counts "a" and "d": "b" has no real name and "c" is already acquired. The count is taken on
    // the raw state, before ticketFields drops "b".
    EXPECT_EQ(toBuy(state.requiredItems), 2);
    const Outcome outcome = ticketFields(state);
    // The kept items stay in their order with their ids. The link of "c" goes out unchanged,
    // without a scheme being added, and the missing link of "d" becomes an empty string rather
    // than null.
    EXPECT_EQ(maintField(outcome, "requiredItems").data(),
              QByteArray(R"([{"acquired":false,"id":"a","name":"Manille","purchaseUrl":"https://shop.example/m"},)"
                         R"({"acquired":true,"id":"c","name":"Ridoir","purchaseUrl":"shop.example/r"},)"
                         R"({"acquired":false,"id":"d","name":"Émerillon ✦ مرساة","purchaseUrl":""}])"));
}

TEST(MaintFormRules, AnInterventionOpensThreeWaysAndIsStoredAtNoon)
{
    MaintTicket ticket;
    ticket.id = u"t7"_s;
    ticket.title = u"Pompe de cale"_s;
    ticket.category = MaintCategory::plumbing;
    MaintEvent event;
    event.id = u"e1"_s;
    event.title = u"Impeller"_s;
    event.category = MaintCategory::engine;
    // Set to 15:00 local time rather than noon, so the check further down shows that saving
    // replaces the time of day and keeps the date.
    event.performedAt = double(QDate(2026, 2, 3).startOfDay().addSecs(15 * 3600).toMSecsSinceEpoch());
    event.laborHours = 1.5;
    event.cost = 42'00_ct;
    event.notes = u"<b>pas du HTML</b>"_s;

    struct Case
    {
        const char *name;
        std::optional<MaintEvent> editing;
        std::optional<MaintTicket> ticket;
        QString title, ticketId, laborHours;
        MaintCategory category;
        QDate day;
        bool completeTicket;
    };
    // A new intervention takes title, category and ticket id from the ticket it is opened from.
    // When editing, the event's own title and category win and the ticket only supplies the
    // missing id: the last row keeps "Impeller" and engine, yet gets "t7". completeTicket starts
    // true for new interventions, even without a ticket, and false for edits.
    const Case cases[] = {
        {"new", std::nullopt, std::nullopt, {}, {}, {}, MaintCategory::engine, kFormToday, true},
        {"new from a ticket", std::nullopt, ticket, u"Pompe de cale"_s, u"t7"_s, {}, MaintCategory::plumbing, kFormToday,
         true},
        {"edit", event, std::nullopt, u"Impeller"_s, {}, u"1.5"_s, MaintCategory::engine, QDate(2026, 2, 3), false},
        {"edit without ticket, opened from one", event, ticket, u"Impeller"_s, u"t7"_s, u"1.5"_s, MaintCategory::engine,
         QDate(2026, 2, 3), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EventState state = openEvent(c.editing, c.ticket, kFormToday);
        EXPECT_EQ(state.title, c.title);
        EXPECT_EQ(state.ticketId, c.ticketId);
        EXPECT_EQ(state.laborHours, c.laborHours);
        EXPECT_EQ(state.category, c.category);
        EXPECT_EQ(state.performedAt, c.day);
        EXPECT_EQ(state.completeTicket, c.completeTicket);
    }

    EventState state = openEvent(event, std::nullopt, kFormToday);
    const Outcome outcome = eventFields(state);
    ASSERT_TRUE(outcome.fields);
    // If performedAt were absent, value_or(0) would give a moment around the start of 1970, so the
    // date check below fails instead of the test crashing.
    const QDateTime stored = QDateTime::fromMSecsSinceEpoch(qint64(maintField(outcome, "performedAt").asDouble().value_or(0)));
    EXPECT_EQ(stored.date(), QDate(2026, 2, 3));
    EXPECT_EQ(stored.time(), QTime(12, 0));
    // Engine hours and ticket were never set on this event, and both are sent as null rather than
    // as 0 or an empty string.
    EXPECT_EQ(maintField(outcome, "engineHours").data(), QByteArray("null"));
    EXPECT_EQ(maintField(outcome, "ticketId").data(), QByteArray("null"));
    // Notes are plain text and go out unescaped, exactly as stored.
    EXPECT_EQ(maintField(outcome, "notes").data(), QByteArray(R"("<b>pas du HTML</b>")"));

    // Only the cost is broken here, so the error has to carry the label of that field in the
    // intervention form, which differs from the ticket's "Coût estimé (€)".
    state.cost = u"12,5,0"_s;
    const Outcome refused = eventFields(state);
    EXPECT_FALSE(refused.fields);
    EXPECT_EQ(refused.error, u"« Coût (€) » n’est pas un nombre lisible (ex. 12,5)."_s);
    // The cost is cleared first, so that the title, made of blanks only, is the one thing left
    // that can prevent saving.
    state.cost.clear();
    state.title = u" \t "_s;
    EXPECT_FALSE(canSaveEvent(state));
}

TEST(MaintFormRules, AnInvoiceNeedsASupplierAndAPositiveAmountThenASmallEnoughFile)
{
    struct Case
    {
        const char *name;
        QString vendor, amount;
        qint64 fileSize; // -1: no file
        QString error;
    };
    // The amount is tested after rounding to cents, with halves going to the even cent: 0,005
    // becomes 0.00 and is refused, 0,015 becomes 0.02 and passes. The file limit is inclusive. In
    // the last row both the supplier and the size are wrong, and the supplier's message wins, so
    // the size is looked at afterwards.
    const Case cases[] = {
        {"supplier trimmed, decimal comma", u"  Voilerie du port \t"_s, u"120,50"_s, -1, {}},
        {"an amount no boat costs", u"Chantier"_s, u"1e15"_s, -1, kInvoiceText},
        {"half a cent rounds to nothing", u"Chantier"_s, u"0,005"_s, -1, kInvoiceText},
        {"a cent and a half rounds to two", u"Chantier"_s, u"0,015"_s, -1, {}},
        {"spaces as supplier", u"   "_s, u"10"_s, -1, kInvoiceText},
        {"empty amount", u"Chantier"_s, u""_s, -1, kInvoiceText},
        {"zero", u"Chantier"_s, u"0"_s, -1, kInvoiceText},
        {"negative", u"Chantier"_s, u"-5"_s, -1, kInvoiceText},
        {"grouped thousands", u"Chantier"_s, u"1 200"_s, -1, kInvoiceText},
        {"file at the limit", u"Chantier"_s, u"10"_s, kDocumentLimit, {}},
        {"file one byte over", u"Chantier"_s, u"10"_s, kDocumentLimit + 1, kTooLargeText},
        {"supplier before size", u""_s, u"10"_s, kDocumentLimit + 1, kInvoiceText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceState state = openInvoice(std::nullopt, kFormToday);
        state.vendor = c.vendor;
        state.amount = c.amount;
        // Only the stated size matters to invoiceFields, so the limit can be tested without
        // building a document that large.
        if (c.fileSize >= 0)
            state.file = PickedDocument{u"f.pdf"_s, c.fileSize, u"application/pdf"_s, {}};
        const Outcome outcome = invoiceFields(state);
        EXPECT_EQ(outcome.error, c.error);
        // An outcome carries either fields or an error, never both and never neither.
        EXPECT_EQ(outcome.fields.has_value(), c.error.isEmpty());
    }

    // Unlike a ticket's title, the supplier is sent trimmed. With nothing linked, eventId and
    // ticketId are null while documentUrl is an empty string.
    InvoiceState state = openInvoice(std::nullopt, kFormToday);
    state.vendor = u" Voilerie "_s;
    state.amount = u"120,5"_s;
    EXPECT_EQ(maintFieldsJson(*invoiceFields(state).fields),
              R"({"amount":120.5,"category":"engine","documentUrl":"","eventId":null,"family":"maintenance",)"
              R"("invoiceDate":"2026-03-12","invoiceNumber":"","notes":"","ticketId":null,"vendor":"Voilerie"})");

    // An invoice opened and saved without touching it must keep its document and its ticket; if
    // openInvoice failed to carry them over, any edit would detach them.
    MaintInvoice invoice;
    invoice.id = u"i1"_s;
    invoice.vendor = u"Shipchandler"_s;
    invoice.invoiceDate = u"2025-11-30"_s;
    invoice.amount = 150'00_ct;
    invoice.documentUrl = u"/api/v1/account/maintenance/documents/d1"_s;
    invoice.ticketId = u"t1"_s;
    const InvoiceState opened = openInvoice(invoice, kFormToday);
    EXPECT_EQ(opened.amount, u"150"_s);
    EXPECT_EQ(opened.invoiceDate, QDate(2025, 11, 30));
    const Outcome edited = invoiceFields(opened);
    EXPECT_EQ(maintField(edited, "documentUrl").data(), QByteArray(R"("/api/v1/account/maintenance/documents/d1")"));
    EXPECT_EQ(maintField(edited, "ticketId").data(), QByteArray(R"("t1")"));
}

TEST(MaintFormRules, OnlyHttpAndHttpsLinksAreOffered)
{
    struct Case
    {
        QString text;
        QString opened; // empty: none
    };
    // The scheme must match exactly, in lower case: "httpx" and "https-evil" show that starting
    // with "http" or "https" is not enough, and "HTTPS" is refused as well. Text without a scheme
    // is refused too, so a link like "shop.example/r", which a ticket stores as is, gets no
    // button.
    const Case cases[] = {
        {u"  https://shop.example/filtre?ref=12 \t"_s, u"https://shop.example/filtre?ref=12"_s},
        {u"http://shop.example"_s, u"http://shop.example"_s},
        {u""_s, {}},
        {u"shop.example/filtre"_s, {}},
        {u"ftp://shop.example"_s, {}},
        {u"HTTPS://shop.example"_s, {}},
        {u"httpx://shop.example"_s, {}},
        {u"https-evil://shop.example"_s, {}},
        {u"javascript:alert(1)"_s, {}},
        {u"file:///etc/passwd"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<QUrl> url = webLink(c.text);
        // No link and an empty expected text compare equal, so a single check covers accepted and
        // refused rows.
        EXPECT_EQ(url ? url->toString() : QString(), c.opened);
    }
}

namespace {

// Each test gets its own temporary directory, removed with its contents when the fixture is
// destroyed.
class MaintDocumentFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // Writes `bytes`, then, if `size` is not negative, resizes the file to that length, which
    // yields a file of an exact size without holding it in memory. Returns false if opening,
    // writing or resizing fails.
    bool write(const QString &name, const QByteArray &bytes, qint64 size = -1) const
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
               && (size < 0 || file.resize(size));
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(MaintDocumentFileTest, TellsTheKindByTheFirstBytesAndMeasuresFirst)
{
    {
        // The enclosing block matters: leaving it destroys the painter and then the writer, which
        // finishes the PDF on disk before it is loaded below.
        QPdfWriter pdf(path(u"facture.pdf"_s));
        QPainter painter(&pdf);
        painter.drawText(100, 100, u"Facture FAC-2026-042"_s);
    }
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Here QImage picks the format from the file extension; the file without one needs "PNG"
    // passed explicitly.
    ASSERT_TRUE(image.save(path(u"scan.png"_s)));
    ASSERT_TRUE(image.save(path(u"photo.jpg"_s)));
    ASSERT_TRUE(image.save(path(u"sans-extension"_s), "PNG"));
    ASSERT_TRUE(write(u"notes.pdf"_s, "Ceci est un texte renommé en PDF.\n"));
    ASSERT_TRUE(write(u"vide.pdf"_s, {}));
    // Just the first nine bytes look like a PDF and the rest is filler. That is enough, because
    // the kind is told from the start of the file. This one is exactly at the limit, the next a
    // single byte over.
    ASSERT_TRUE(write(u"limite.pdf"_s, "%PDF-1.4\n", kDocumentLimit));
    ASSERT_TRUE(write(u"trop.pdf"_s, "%PDF-1.4\n", kDocumentLimit + 1));

    struct Case
    {
        QString name;
        QString kind; // empty: refused
        QString error;
        bool hasBytes;
    };
    // Two kinds of refusal: a wrong kind or a missing file gives no document at all, while
    // "trop.pdf" still gives one, with name, kind and size but no bytes, next to the size error.
    // "disparu.pdf" is deliberately never created.
    const Case cases[] = {
        {u"facture.pdf"_s, u"application/pdf"_s, {}, true},
        {u"scan.png"_s, u"image/png"_s, {}, true},
        {u"photo.jpg"_s, u"image/jpeg"_s, {}, true},
        {u"sans-extension"_s, u"image/png"_s, {}, true},
        {u"notes.pdf"_s, {}, kWrongKindText, false},
        {u"vide.pdf"_s, {}, kWrongKindText, false},
        {u"limite.pdf"_s, u"application/pdf"_s, {}, true},
        {u"trop.pdf"_s, u"application/pdf"_s, kTooLargeText, false},
        {u"disparu.pdf"_s, {}, kUnreadableFileText, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // load() delivers its result asynchronously, so the test waits for it before checking
        // anything.
        const MaintDocumentFile::Read read = TestAsync::await(MaintDocumentFile::load(path(c.name)));
        EXPECT_EQ(read.error, c.error);
        ASSERT_EQ(read.document.has_value(), !c.kind.isEmpty());
        if (!read.document)
            continue;
        EXPECT_EQ(read.document->name, c.name);
        EXPECT_EQ(read.document->contentType, c.kind);
        EXPECT_EQ(read.document->data.isEmpty(), !c.hasBytes);
        // The size is that of the file on disk even when no bytes were read, so it can't be
        // derived from `data`.
        EXPECT_EQ(read.document->size, QFile(path(c.name)).size());
        if (c.hasBytes) {
            EXPECT_EQ(read.document->data.size(), read.document->size);
        }
    }
}
