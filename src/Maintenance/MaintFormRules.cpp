/*
 * Converts stored records to editable form state and that state back to the dictionary a save
 * sends. Each `open…` function starts from defaults for today and lays the edited record over
 * them, writing numbers as text. Each `…Fields` function runs its checks in a fixed order and
 * stops at the first failure, so a dictionary is built only once everything has passed. Number
 * text goes through `readNumber`, which keeps empty apart from unreadable, since the two lead to
 * different results.
 */
#include "Maintenance/MaintFormRules.h"

#include "Core/JSONEncode.h"
#include "Maintenance/MaintFormat.h"
#include "Maintenance/MaintLogic.h"

using namespace Qt::StringLiterals;

namespace MaintFormRules {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString dayText(QDate day)
{
    return MaintLogic::dayString(day.startOfDay());
}

// Gives a null `QDate` for text that does not parse, so callers test `isValid()` before replacing
// a default.
QDate parsedDay(const QString &text)
{
    const std::optional<QDateTime> start = MaintLogic::parseDay(text);
    return start ? start->date() : QDate();
}

JSONValue idOrNull(const QString &id)
{
    // An empty id in the form state means no link, and is sent as null rather than as an empty
    // string.
    return id.isEmpty() ? JSONValue(nullptr) : JSONValue(id);
}

/** Reads the number fields of a form in order; the first unreadable one names the error. */
class NumberReader
{
public:
    /** The field's value: its number, `whenEmpty` when it is empty. */
    JSONValue read(const QString &text, const QString &label, JSONValue whenEmpty)
    {
        const NumberField field = readNumber(text);
        if (field.state == NumberField::State::unreadable) {
            // Later failures leave the first message in place, so the order of the calls decides
            // which field is named.
            if (m_error.isEmpty())
                m_error = unreadableNumberText(label);
            // Only a placeholder: the caller must check `error()` before using any value it was
            // given.
            return whenEmpty;
        }
        return field.state == NumberField::State::number ? JSONValue(field.value) : whenEmpty;
    }
    /** The field's amount in euros, kept to the cent: 0 when it is empty. */
    JSONValue readMoney(const QString &text, const QString &label)
    {
        const NumberField field = readNumber(text);
        if (field.state == NumberField::State::empty)
            return 0.0;
        // Text that is no number and a number that `fromEuros` cannot convert both end up as no
        // money, and share the same message.
        const std::optional<MaintMoney> money =
            field.state == NumberField::State::number ? MaintMoney::fromEuros(field.value) : std::nullopt;
        if (!money) {
            if (m_error.isEmpty())
                m_error = unreadableNumberText(label);
            return 0.0;
        }
        return money->euros();
    }
    [[nodiscard]] const QString &error() const { return m_error; }

private:
    QString m_error;
};

} // namespace

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    // Stopping at `begin` covers text made only of blanks: for three spaces both indexes are 3 and
    // the result is empty.
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QUrl> webLink(const QString &text)
{
    const QString trimmed = trimBlanks(text);
    // The scheme as written: QUrl would lower-case "HTTP", which the link rule does not take.
    const qsizetype colon = trimmed.indexOf(u':');
    // Without a colon the scheme is empty and fails the test below, so "example.com/a" gives no
    // link.
    const QStringView scheme = QStringView(trimmed).left(colon < 0 ? 0 : colon);
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

NumberField readNumber(const QString &text)
{
    // Tested before parsing, so that a blank field is reported as empty instead of unreadable.
    if (trimBlanks(text).isEmpty())
        return {};
    const std::optional<double> value = MaintFormat::parse(text);
    if (!value)
        return {NumberField::State::unreadable, 0};
    return {NumberField::State::number, *value};
}

QString unreadableNumberText(const QString &label)
{
    return u"« "_s + label + u" » n’est pas un nombre lisible (ex. 12,5)."_s;
}

// ---- Ticket ----

TicketState openTicket(const std::optional<MaintTicket> &editing, QDate today)
{
    TicketState state;
    state.dueDate = today;
    if (!editing)
        return state;
    const MaintTicket &t = *editing;
    state.title = t.title;
    state.description = t.description;
    state.category = t.category;
    state.priority = t.priority;
    state.status = t.status;
    if (t.dueDate && !t.dueDate->isEmpty()) {
        state.hasDueDate = true;
        const QDate due = parsedDay(*t.dueDate);
        // An unreadable date leaves the picker on today but keeps the stored text, which makes
        // `ticketFields` refuse the save while the due date is still on.
        if (due.isValid())
            state.dueDate = due;
        else
            state.unreadableDue = *t.dueDate;
    }
    state.dueEngineHours = MaintFormat::field(t.dueEngineHours);
    state.estimatedHours = MaintFormat::field(t.estimatedHours);
    state.estimatedCost = MaintFormat::field(t.estimatedCost.euros());
    state.requiredItems = t.requiredItems;
    return state;
}

bool canSaveTicket(const TicketState &state)
{
    return !trimBlanks(state.title).isEmpty();
}

int toBuy(const std::vector<MaintRequiredItem> &items)
{
    int count = 0;
    for (const MaintRequiredItem &item : items) {
        if (!item.acquired && !trimBlanks(item.name).isEmpty())
            ++count;
    }
    return count;
}

QString unreadableDueText(const TicketState &state)
{
    // Turning the due date off is enough to silence the message, even if the stored text is still
    // in the state.
    if (!state.hasDueDate || state.unreadableDue.isEmpty())
        return {};
    return u"L’échéance enregistrée « "_s + state.unreadableDue
           + u" » n’est pas une date lisible : choisissez un jour ou retirez l’échéance."_s;
}

Outcome ticketFields(const TicketState &state)
{
    // Neither fields nor a message: a caller cannot take an empty error as proof that the save may
    // go ahead.
    if (!canSaveTicket(state))
        return {std::nullopt, {}};
    if (const QString due = unreadableDueText(state); !due.isEmpty())
        return {std::nullopt, due};
    NumberReader numbers;
    // An empty counter is sent as null, no reading, while empty effort and cost are sent as 0.
    const JSONValue engineHours = numbers.read(state.dueEngineHours, u"Heures moteur"_s, nullptr);
    const JSONValue hours = numbers.read(state.estimatedHours, u"Effort estimé (h)"_s, 0.0);
    const JSONValue cost = numbers.readMoney(state.estimatedCost, u"Coût estimé (€)"_s);
    if (!numbers.error().isEmpty())
        return {std::nullopt, numbers.error()};

    std::vector<MaintRequiredItem> items;
    for (const MaintRequiredItem &item : state.requiredItems) {
        // Names are trimmed before the test, so a row holding only blanks is dropped, along with
        // its link and its bought mark.
        MaintRequiredItem cleaned{item.id, trimBlanks(item.name), item.acquired, trimBlanks(item.purchaseUrl)};
        if (!cleaned.name.isEmpty())
            items.push_back(std::move(cleaned));
    }
    MaintFields fields{
        {u"title"_s, state.title},
        {u"description"_s, state.description},
        {u"category"_s, MaintVocabulary::rawValue(state.category)},
        {u"priority"_s, MaintVocabulary::rawValue(state.priority)},
        {u"status"_s, MaintVocabulary::rawValue(state.status)},
        {u"dueDate"_s, state.hasDueDate ? JSONValue(dayText(state.dueDate)) : JSONValue(nullptr)},
        {u"dueEngineHours"_s, engineHours},
        {u"estimatedHours"_s, hours},
        {u"estimatedCost"_s, cost},
        {u"requiredItems"_s, JSONEncode::value(items)},
    };
    return {std::move(fields), {}};
}

// ---- Intervention ----

EventState openEvent(const std::optional<MaintEvent> &editing, const std::optional<MaintTicket> &ticket, QDate today)
{
    EventState state;
    state.performedAt = today;
    // The ticket only prefills: when an event is edited too, its own title and category replace
    // these.
    if (ticket) {
        state.title = ticket->title;
        state.category = ticket->category;
        state.ticketId = ticket->id;
    }
    if (!editing)
        return state;
    const MaintEvent &e = *editing;
    state.title = e.title;
    state.category = e.category;
    // The day is taken in local time, as `dayStamp` does when saving, so an event reopens on the
    // day it was saved under.
    const QDateTime performed = QDateTime::fromMSecsSinceEpoch(qint64(e.performedAt));
    if (performed.isValid())
        state.performedAt = performed.toLocalTime().date();
    // An edited event without a ticket of its own takes the id of the ticket passed in, if there
    // is one.
    state.ticketId = e.ticketId.value_or(ticket ? ticket->id : QString());
    state.engineHours = MaintFormat::field(e.engineHours);
    state.laborHours = MaintFormat::field(e.laborHours);
    state.cost = MaintFormat::field(e.cost.euros());
    state.completeTicket = false;
    state.notes = e.notes;
    return state;
}

bool canSaveEvent(const EventState &state)
{
    return !trimBlanks(state.title).isEmpty();
}

double dayStamp(QDate day)
{
    // 43,200 seconds is twelve hours: a day starting at epoch second 86,400 gives 129,600,000 ms.
    // The margin on both sides keeps the stamp on the same date if the clock shifts by an hour.
    return double(day.startOfDay().toSecsSinceEpoch() + 43'200) * 1000;
}

Outcome eventFields(const EventState &state)
{
    if (!canSaveEvent(state))
        return {std::nullopt, {}};
    NumberReader numbers;
    const JSONValue engineHours = numbers.read(state.engineHours, u"Compteur moteur"_s, nullptr);
    const JSONValue labor = numbers.read(state.laborHours, u"Temps passé (h)"_s, 0.0);
    const JSONValue cost = numbers.readMoney(state.cost, u"Coût (€)"_s);
    if (!numbers.error().isEmpty())
        return {std::nullopt, numbers.error()};
    MaintFields fields{
        {u"title"_s, state.title},
        {u"category"_s, MaintVocabulary::rawValue(state.category)},
        {u"performedAt"_s, dayStamp(state.performedAt)},
        {u"engineHours"_s, engineHours},
        {u"laborHours"_s, labor},
        {u"cost"_s, cost},
        {u"ticketId"_s, idOrNull(state.ticketId)},
        {u"notes"_s, state.notes},
    };
    return {std::move(fields), {}};
}

// ---- Invoice ----

InvoiceState openInvoice(const std::optional<MaintInvoice> &editing, QDate today)
{
    InvoiceState state;
    state.invoiceDate = today;
    if (!editing)
        return state;
    const MaintInvoice &i = *editing;
    state.vendor = i.vendor;
    state.invoiceNumber = i.invoiceNumber;
    if (const QDate day = parsedDay(i.invoiceDate); day.isValid())
        state.invoiceDate = day;
    state.category = i.category;
    state.family = i.family;
    state.amount = MaintFormat::field(i.amount.euros());
    state.ticketId = i.ticketId.value_or(QString());
    state.eventId = i.eventId.value_or(QString());
    state.notes = i.notes;
    state.documentUrl = i.documentUrl;
    return state;
}

Outcome invoiceFields(const InvoiceState &state)
{
    const QString vendor = trimBlanks(state.vendor);
    const NumberField amount = readNumber(state.amount);
    // Empty, unreadable and unconvertible amounts all become no money here, so one message covers
    // them together with a missing vendor and an amount of zero or less.
    const std::optional<MaintMoney> money =
        amount.state == NumberField::State::number ? MaintMoney::fromEuros(amount.value) : std::nullopt;
    if (vendor.isEmpty() || !money || !(*money > MaintMoney()))
        return {std::nullopt, kInvoiceText};
    // Tests the recorded size, not the bytes, because `MaintDocumentFile::read` hands over a
    // document above the limit with its data empty.
    if (state.file && state.file->size > kDocumentLimit)
        return {std::nullopt, kTooLargeText};
    // The picked file is not among these keys; `documentUrl` carries the document the invoice
    // already had.
    MaintFields fields{
        {u"vendor"_s, vendor},
        {u"invoiceNumber"_s, state.invoiceNumber},
        {u"invoiceDate"_s, dayText(state.invoiceDate)},
        {u"category"_s, MaintVocabulary::rawValue(state.category)},
        {u"family"_s, MaintVocabulary::rawValue(state.family)},
        {u"amount"_s, money->euros()},
        {u"ticketId"_s, idOrNull(state.ticketId)},
        {u"eventId"_s, idOrNull(state.eventId)},
        {u"documentUrl"_s, state.documentUrl},
        {u"notes"_s, state.notes},
    };
    return {std::move(fields), {}};
}

// Only the leading bytes count, so a 16-byte head and the whole file give the same answer; the
// longest signature, PNG's, takes 8. A signature that starts any later than the first byte is not
// recognised.
std::optional<QString> documentKind(const QByteArray &head)
{
    if (head.startsWith("%PDF-"))
        return u"application/pdf"_s;
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return u"image/png"_s;
    if (head.startsWith("\xff\xd8\xff"))
        return u"image/jpeg"_s;
    return std::nullopt;
}

} // namespace MaintFormRules
