/*
 * Checks the fields a client sends for tickets, interventions, invoices and shopping items, and
 * keeps each record as one JSON body in a database row. A table per kind drives the checks:
 * created() and changed() both go through apply(), which runs checkedField() on the table's fields
 * that were sent. Those two do not touch the database, so a new record goes created(),
 * checkLinks(), insert(), and an edit goes find(), changed(), checkLinks(), update(). checkLinks()
 * has to come after the field checks because it reads the already checked values from the record.
 * snapshot() joins the stored bodies with the budgets into one JSON text.
 */
#include "devserver/MaintenanceLog.h"

#include "devserver/Crypto.h"
#include "devserver/Database.h"
#include "devserver/HttpError.h"
#include "devserver/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

using MaintenanceLog::Kind;

// Selects the check made by checkedField(). A new type that accepts null must also be added to the
// `optional` test there, or null is refused.
enum class FieldType {
    Text,          // a string, possibly empty
    Title,         // a string with something showable in it
    OptionalText,  // a string, or null to clear it
    Money,         // euros, from 0 to what a boat can cost
    Hours,         // hours of work or of an engine, from 0 to a century of running
    OptionalHours,
    Time,          // epoch milliseconds, from 0 to the end of year 9999
    OptionalTime,
    Flag,
    Category,
    Priority,
    Status,
    Family,
    Day,           // "yyyy-MM-dd"
    OptionalDay,
    Items,         // a ticket's material
};

// One row of a kind's table: the rule for a single member of the record.
struct FieldSpec
{
    // The member's name both in the client's fields and in the stored body.
    const char *key;
    FieldType type;
    /** The field's name as the client's form shows it, for the refusals. */
    const char *label;
};

/** What the server keeps of one kind of record: its fields, the ones a creation needs, its defaults. */
struct KindSpec
{
    // The value of the `kind` column. Rows are looked up by it, so changing a word would leave the
    // rows already stored under the old one unfound.
    const char *kind;
    const char *idPrefix;
    // The text of the 404 that find() and remove() throw.
    const char *missingText;
    // Keys outside this list are ignored by apply(), which is what keeps a client from setting
    // `id`, `vesselId` or `createdAt`.
    std::vector<FieldSpec> fields;
    // Each key here must also be in `fields`: created() looks up its label there without testing
    // for a miss.
    std::vector<const char *> needed;
    // Copied as the start of a new record without passing through checkedField(), so the values
    // must already be valid ones. An optional field has no default and stays absent until sent.
    Json::Value defaults;
    bool hasUpdatedAt;
};

// Counted in bytes of the string, not letters: in UTF-8 an "é" uses two. Exactly 4000 passes, 4001
// is refused.
constexpr std::size_t kTextLimit = 4000;
constexpr std::size_t kItemLimit = 200;

// These words are stored and compared as they stand. The array size must equal the number of
// words: a larger one would leave empty views at the end, and "" would then count as a known word.
const std::array<std::string_view, 10> kCategoryWords{"engine", "sails",  "rigging",     "hull",  "electrical",
                                                      "plumbing", "safety", "electronics", "admin", "other"};
const std::array<std::string_view, 4> kPriorityWords{"low", "normal", "high", "critical"};
const std::array<std::string_view, 4> kStatusWords{"backlog", "planned", "in_progress", "done"};
const std::array<std::string_view, 6> kFamilyWords{"port", "insurance", "maintenance", "taxes", "optimization", "other"};

// The match is exact and case-sensitive: "engine" is known, "Engine" is not.
template<std::size_t N>
bool isWord(const std::array<std::string_view, N> &words, const std::string &word)
{
    for (std::string_view known : words) {
        if (known == word)
            return true;
    }
    return false;
}

// The first call builds all four tables; they then live until the program ends, so callers may
// hold the returned reference.
const KindSpec &spec(Kind kind)
{
    // `status` and `completedAt` are independent rows: setting one does not touch the other here.
    static const KindSpec kTicket{
        "ticket", "mt-", "Ticket introuvable.",
        {{"title", FieldType::Title, "Titre"},
         {"description", FieldType::Text, "Description"},
         {"category", FieldType::Category, "Catégorie"},
         {"priority", FieldType::Priority, "Importance"},
         {"status", FieldType::Status, "Statut"},
         {"dueDate", FieldType::OptionalDay, "Date d’échéance"},
         {"dueEngineHours", FieldType::OptionalHours, "Heures moteur"},
         {"estimatedHours", FieldType::Hours, "Effort estimé (h)"},
         {"actualHours", FieldType::Hours, "Temps réel passé"},
         {"estimatedCost", FieldType::Money, "Coût estimé (€)"},
         {"requiredItems", FieldType::Items, "Matériel nécessaire"},
         {"completedAt", FieldType::OptionalTime, "Date de fin"}},
        {"title"},
        {{"description", ""}, {"category", "other"}, {"priority", "normal"}, {"status", "backlog"},
         {"estimatedHours", 0}, {"actualHours", 0}, {"estimatedCost", 0}, {"requiredItems", Json::Value::array()}},
        true};
    // Without an updatedAt, an edited intervention carries no change time.
    static const KindSpec kEvent{
        "event", "me-", "Intervention introuvable.",
        {{"ticketId", FieldType::OptionalText, "Ticket lié"},
         {"title", FieldType::Title, "Titre"},
         {"category", FieldType::Category, "Catégorie"},
         {"performedAt", FieldType::Time, "Date"},
         {"engineHours", FieldType::OptionalHours, "Compteur moteur"},
         {"laborHours", FieldType::Hours, "Temps passé (h)"},
         {"cost", FieldType::Money, "Coût (€)"},
         {"notes", FieldType::Text, "Notes"}},
        {"title", "performedAt"},
        {{"category", "other"}, {"laborHours", 0}, {"cost", 0}, {"notes", ""}},
        false};
    // `amount` is needed and has no default, so an invoice sent without one is refused rather than
    // stored as zero. Its date is a calendar day, while an intervention's is a time in
    // milliseconds.
    static const KindSpec kInvoice{
        "invoice", "mi-", "Facture introuvable.",
        {{"ticketId", FieldType::OptionalText, "Ticket lié"},
         {"eventId", FieldType::OptionalText, "Intervention liée"},
         {"vendor", FieldType::Title, "Fournisseur"},
         {"invoiceNumber", FieldType::Text, "Numéro de facture"},
         {"invoiceDate", FieldType::Day, "Date"},
         {"category", FieldType::Category, "Domaine technique"},
         {"amount", FieldType::Money, "Montant TTC (€)"},
         {"family", FieldType::Family, "Famille de dépense"},
         {"documentUrl", FieldType::Text, "Fichier de la facture"},
         {"notes", FieldType::Text, "Commentaire"}},
        {"vendor", "invoiceDate", "amount"},
        {{"invoiceNumber", ""}, {"category", "other"}, {"family", "other"}, {"documentUrl", ""}, {"notes", ""}},
        false};
    static const KindSpec kShopping{
        "shopping", "ms-", "Article introuvable.",
        {{"ticketId", FieldType::OptionalText, "Attribuer à un ticket"},
         {"name", FieldType::Title, "Article"},
         {"note", FieldType::Text, "Note"},
         {"acquired", FieldType::Flag, "Acheté"},
         {"purchaseUrl", FieldType::Text, "Lien d’achat"}},
        {"name"},
        {{"note", ""}, {"acquired", false}, {"purchaseUrl", ""}},
        true};
    switch (kind) {
    case Kind::Ticket:
        return kTicket;
    case Kind::Event:
        return kEvent;
    case Kind::Invoice:
        return kInvoice;
    // Shopping leaves the switch for the final return, so the function ends in a return on each
    // path. A new Kind without its own case would get the shopping table.
    case Kind::Shopping:
        break;
    }
    return kShopping;
}

// Also used for words, days and the texts inside items, so the size limit applies to them too. An
// empty string passes; refusing blanks is left to the Title case.
std::string checkedText(const char *label, const Json::Value &value)
{
    if (!value.is_string())
        MaintenanceLog::refuseField(label);
    std::string text = value.get<std::string>();
    if (text.size() > kTextLimit)
        throw HttpError::badRequest(std::string("Champ « ") + label + " » trop long.");
    return text;
}

// Rebuilds each item from four known members, so anything else in it is dropped. For example
// {"name": "Filtre"} is kept with a generated id, the name, acquired false and an empty
// purchaseUrl. A bad member is refused under the label of the whole list, and one bad item refuses
// the list.
Json::Value checkedItems(const char *label, const Json::Value &value)
{
    using MaintenanceLog::refuseField;
    // 200 items pass, 201 do not.
    if (!value.is_array() || value.size() > kItemLimit)
        refuseField(label);
    Json::Value items = Json::Value::array();
    for (const Json::Value &item : value) {
        if (!item.is_object())
            refuseField(label);
        // Reads an absent member as null, so both are treated alike below. The contains() test
        // must come first because `item` is const and indexing cannot add the missing key.
        const auto member = [&item](const char *key) { return item.contains(key) ? item[key] : Json::Value(nullptr); };
        Json::Value kept = Json::Value::object();
        // An id the client sent is kept, so items keep their identity when the list is sent again
        // in an edit.
        kept["id"] = member("id").is_null() ? "item-" + Crypto::randomHex(6) : checkedText(label, member("id"));
        kept["name"] = member("name").is_null() ? std::string() : checkedText(label, member("name"));
        if (!member("acquired").is_null() && !member("acquired").is_boolean())
            refuseField(label);
        // The test above let through just a boolean or null, and null becomes false.
        kept["acquired"] = member("acquired").is_boolean() && member("acquired").get<bool>();
        kept["purchaseUrl"] =
            member("purchaseUrl").is_null() ? std::string() : checkedText(label, member("purchaseUrl"));
        items.push_back(std::move(kept));
    }
    return items;
}

/** The value to keep for one field, or null to leave an optional field out. */
Json::Value checkedField(const FieldSpec &field, const Json::Value &value)
{
    using MaintenanceLog::refuseField;
    // Despite its name this holds the label shown in refusals, not the JSON key.
    const char *key = field.label;
    const bool optional = field.type == FieldType::OptionalText || field.type == FieldType::OptionalHours
        || field.type == FieldType::OptionalTime || field.type == FieldType::OptionalDay;
    // Null is settled before the switch, so the cases below see a real value. The null returned
    // for an optional field makes apply() erase it.
    if (value.is_null()) {
        if (!optional)
            refuseField(key);
        return nullptr;
    }
    switch (field.type) {
    case FieldType::Text:
    case FieldType::OptionalText:
        return checkedText(key, value);
    case FieldType::Title: {
        std::string text = checkedText(key, value);
        // The text is tested but not trimmed: surrounding spaces are stored as sent.
        if (Text::isBlank(text))
            throw HttpError::badRequest(std::string("Champ « ") + key + " » vide.");
        return text;
    }
    case FieldType::Money:
    case FieldType::Hours:
    case FieldType::OptionalHours:
    case FieldType::Time:
    case FieldType::OptionalTime: {
        // The finite test matters for NaN, which would slip past both range checks because
        // comparisons with it are false.
        if (!value.is_number() || !std::isfinite(value.get<double>()))
            refuseField(key);
        const double number = value.get<double>();
        if (number < 0)
            throw HttpError::badRequest(std::string("Champ « ") + key + " » : un nombre positif ou nul est attendu.");
        // The two hour types take the last branch. The bound itself is accepted: 2,000,000 passes
        // as Money (limit 1e9) but is refused as Hours (limit 1e6).
        const double most = field.type == FieldType::Money ? MaintenanceLog::kMaxEuros
            : field.type == FieldType::Time || field.type == FieldType::OptionalTime ? MaintenanceLog::kMaxTimeMs
                                                                                       : MaintenanceLog::kMaxHours;
        if (number > most)
            throw HttpError::badRequest(std::string("Champ « ") + key + " » : valeur hors des limites.");
        // Returns the value as sent, not the double, so an integer such as a millisecond time
        // stays an integer in the stored JSON.
        return value;
    }
    case FieldType::Flag:
        if (!value.is_boolean())
            refuseField(key);
        return value;
    case FieldType::Category:
    case FieldType::Priority:
    case FieldType::Status:
    case FieldType::Family: {
        const std::string word = checkedText(key, value);
        // Family is the fallback branch, so another word type added to this case needs its own
        // test before it.
        const bool known = field.type == FieldType::Category ? isWord(kCategoryWords, word)
            : field.type == FieldType::Priority              ? isWord(kPriorityWords, word)
            : field.type == FieldType::Status                ? isWord(kStatusWords, word)
                                                             : isWord(kFamilyWords, word);
        if (!known)
            refuseField(key);
        return word;
    }
    case FieldType::Day:
    case FieldType::OptionalDay: {
        const std::string day = checkedText(key, value);
        if (!MaintenanceLog::isDay(day))
            refuseField(key);
        return day;
    }
    case FieldType::Items:
        return checkedItems(key, value);
    }
    // Not reached for the types listed above. refuseField() never returns, which is why no return
    // value is needed here.
    refuseField(key);
}

// Walks the table rather than the client's object. A field not sent keeps its value, and one sent
// as null is removed: {"dueDate": null} on a ticket drops its due date and leaves its title. A
// refusal midway leaves `record` partly changed, so callers pass their own copy and let the
// exception discard it.
void apply(const KindSpec &kind, Json::Value &record, const Json::Value &fields)
{
    for (const FieldSpec &field : kind.fields) {
        if (!fields.contains(field.key))
            continue;
        Json::Value kept = checkedField(field, fields[field.key]);
        if (kept.is_null())
            record.erase(field.key);
        else
            record[field.key] = std::move(kept);
    }
}

std::string kindWord(Kind kind)
{
    return spec(kind).kind;
}

} // namespace

void MaintenanceLog::refuseField(const char *label)
{
    throw HttpError::badRequest(std::string("Champ « ") + label + " » invalide.");
}

// Checks the shape first, then the calendar; each step relies on the one before it.
bool MaintenanceLog::isDay(const std::string &text)
{
    // The length test comes first so that the fixed positions read here and below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    // With digits alone in these places std::stoi cannot throw, and the signs or spaces it would
    // accept are refused.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    // The month must be known to be 1 to 12 before it is used as an index into kDays.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    // 2024 and 2000 are leap years, 1900 is not: it divides by 100 but not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // "2024-02-29" passes as 29 <= 28 + 1, while "2023-02-29" fails as 29 <= 28 + 0.
    return day <= kDays[std::size_t(month - 1)] + (month == 2 && leap ? 1 : 0);
}

// Takes the values from `record` but checks just the links named in `fields`. An edit that leaves
// a link out does not check it again, so an invoice whose ticket was since removed can still be
// corrected.
void MaintenanceLog::checkLinks(Database &db, Kind kind, const Json::Value &record, const Json::Value &fields)
{
    const std::string vesselId = record["vesselId"].get<std::string>();
    // True also when there is nothing to check: the link was not sent, or was sent as null and so
    // erased from the record. Otherwise the row must match in id, vessel and kind, so an
    // intervention's id in `ticketId` is refused.
    const auto owned = [&](const char *key, Kind target) {
        if (!fields.contains(key) || !record.contains(key) || !record[key].is_string())
            return true;
        return db.queryOne("SELECT 1 FROM maintenance_records WHERE id = ? AND vessel_id = ? AND kind = ?",
                           {record[key].get<std::string>(), vesselId, kindWord(target)})
            .has_value();
    };
    const KindSpec &k = spec(kind);
    // The result of the search is used without testing for a miss, so `key` must be in this kind's
    // table.
    const auto label = [&](const char *key) {
        return std::find_if(k.fields.begin(), k.fields.end(),
                            [key](const FieldSpec &f) { return std::string_view(f.key) == key; })
            ->label;
    };
    if (kind != Kind::Ticket && !owned("ticketId", Kind::Ticket))
        refuseField(label("ticketId"));
    if (kind == Kind::Invoice && !owned("eventId", Kind::Event))
        refuseField(label("eventId"));
    // `documentUrl` does not accept null, so once apply() has taken the fields the record holds a
    // string here.
    if (kind == Kind::Invoice && fields.contains("documentUrl")) {
        // A document is this vessel's own upload, named by the address the upload gave; or none.
        const std::string url = record["documentUrl"].get<std::string>();
        const std::string prefix = "/api/v1/account/maintenance/documents/";
        const std::string suffix = "?vesselId=" + vesselId;
        bool known = url.empty();
        // The size test demands at least one character between prefix and suffix, and keeps the
        // length computed below from wrapping under zero. For vessel "v-1", the prefix followed by
        // "md-7?vesselId=v-1" gives the id "md-7".
        if (!known && url.starts_with(prefix) && url.ends_with(suffix) && url.size() > prefix.size() + suffix.size()) {
            const std::string id = url.substr(prefix.size(), url.size() - prefix.size() - suffix.size());
            known = db.queryOne("SELECT 1 FROM maintenance_documents WHERE id = ? AND vessel_id = ?", {id, vesselId})
                        .has_value();
        }
        if (!known)
            refuseField(label("documentUrl"));
    }
}

// Builds the record in memory; nothing is stored until insert().
Json::Value MaintenanceLog::created(Kind kind, const Json::Value &fields, const std::string &vesselId, std::int64_t nowMs)
{
    const KindSpec &k = spec(kind);
    // Needed fields are tested on what the client sent, before the defaults, and null counts as
    // missing. This gives the "manquant" text instead of the "invalide" one that checkedField()
    // would throw for null.
    for (const char *key : k.needed) {
        if (!fields.contains(key) || fields[key].is_null()) {
            const auto field = std::find_if(k.fields.begin(), k.fields.end(),
                                            [key](const FieldSpec &f) { return std::string_view(f.key) == key; });
            throw HttpError::badRequest(std::string("Champ « ") + field->label + " » manquant.");
        }
    }
    Json::Value record = k.defaults;
    // Setting these before apply() is harmless since no table lists `id` or `vesselId`, so the
    // client's fields cannot replace them.
    record["id"] = k.idPrefix + Crypto::randomHex(8);
    record["vesselId"] = vesselId;
    apply(k, record, fields);
    record["createdAt"] = nowMs;
    if (k.hasUpdatedAt)
        record["updatedAt"] = nowMs;
    return record;
}

// Takes `record` by value, so a refused field leaves the caller's copy as it was. The id, vessel
// and creation time carry over unchanged.
Json::Value MaintenanceLog::changed(Kind kind, Json::Value record, const Json::Value &fields, std::int64_t nowMs)
{
    const KindSpec &k = spec(kind);
    apply(k, record, fields);
    if (k.hasUpdatedAt)
        record["updatedAt"] = nowMs;
    return record;
}

// The columns repeat values of the body so that queries can filter and sort without reading the
// JSON; both are taken from the same record and must stay in agreement.
void MaintenanceLog::insert(Database &db, Kind kind, const Json::Value &record)
{
    db.execute("INSERT INTO maintenance_records (id, vessel_id, kind, body, created_ms) VALUES (?, ?, ?, ?, ?)",
               {record["id"].get<std::string>(), record["vesselId"].get<std::string>(), kindWord(kind),
                Json::write(record), record["createdAt"].get<std::int64_t>()});
}

// An id that belongs to another vessel or another kind gives the same 404 as an unknown one.
Json::Value MaintenanceLog::find(Database &db, Kind kind, const std::string &vesselId, const std::string &id)
{
    const auto row = db.queryOne("SELECT body FROM maintenance_records WHERE id = ? AND vessel_id = ? AND kind = ?",
                                 {id, vesselId, kindWord(kind)});
    if (!row)
        throw HttpError::notFound(spec(kind).missingText);
    return Json::Value::parse(row->text(0));
}

// Rewrites the body alone and matches by id alone: pass a record obtained through find(), which
// has matched the vessel and kind. The `created_ms` column is not touched, so an edit does not
// move the record in snapshot().
void MaintenanceLog::update(Database &db, const Json::Value &record)
{
    db.execute("UPDATE maintenance_records SET body = ? WHERE id = ?",
               {Json::write(record), record["id"].get<std::string>()});
}

// The number of deleted rows tells whether the record existed, with no prior lookup. Records that
// link to it keep their link.
void MaintenanceLog::remove(Database &db, Kind kind, const std::string &vesselId, const std::string &id)
{
    if (db.execute("DELETE FROM maintenance_records WHERE id = ? AND vessel_id = ? AND kind = ?",
                   {id, vesselId, kindWord(kind)})
        == 0)
        throw HttpError::notFound(spec(kind).missingText);
}

// A vessel with no rows still gets all six keys, each with an empty list.
std::string MaintenanceLog::snapshot(Database &db, const std::string &vesselId)
{
    // The stored records are joined as text: a long log is never parsed again to be sent.
    std::string text = "{";
    const std::array<std::pair<Kind, const char *>, 4> lists{
        {{Kind::Ticket, "tickets"}, {Kind::Event, "events"}, {Kind::Invoice, "invoices"}, {Kind::Shopping, "shoppingItems"}}};
    for (const auto &[kind, key] : lists) {
        text += std::string("\"") + key + "\":[";
        bool first = true;
        // The id breaks ties between records created in the same millisecond, so the order is the
        // same on each call.
        for (const SqlRow &row : db.query("SELECT body FROM maintenance_records WHERE vessel_id = ? AND kind = ?"
                                          " ORDER BY created_ms DESC, id",
                                          {vesselId, kindWord(kind)})) {
            if (!first)
                text += ',';
            first = false;
            text += row.text(0);
        }
        // The comma after the last of these lists is right because the budgets follow below.
        text += "],";
    }
    // Starts as an explicit array so that no rows are written as [] and not null.
    Json::Value budgets = Json::Value::array();
    for (const SqlRow &row : db.query(
             "SELECT year, amount, updated_ms FROM maintenance_budgets WHERE vessel_id = ? ORDER BY year", {vesselId}))
        budgets.push_back({{"year", row.integer(0)}, {"amount", row.real(1)}, {"updatedAt", row.integer(2)}});
    Json::Value lines = Json::Value::array();
    for (const SqlRow &row : db.query("SELECT year, family, amount, updated_ms FROM maintenance_budget_lines"
                                      " WHERE vessel_id = ? ORDER BY year, family",
                                      {vesselId}))
        lines.push_back(
            {{"year", row.integer(0)}, {"family", row.text(1)}, {"amount", row.real(2)}, {"updatedAt", row.integer(3)}});
    text += "\"budgets\":" + Json::write(budgets) + ",\"budgetLines\":" + Json::write(lines) + '}';
    return text;
}

// Judges by the leading bytes, not by a name or a declared type. A head shorter than a signature
// does not match it, so callers should pass at least 8 bytes, the length of the PNG one.
std::string MaintenanceLog::documentType(std::string_view head)
{
    if (head.starts_with("%PDF-"))
        return "application/pdf";
    if (head.starts_with("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (head.starts_with(std::string_view("\x89PNG\r\n\x1A\n", 8)))
        return "image/png";
    return {};
}

// checkLinks() takes this shape apart and documentInUse() compares it whole, so the three must
// change together. Addresses already stored in invoices keep the old shape.
std::string MaintenanceLog::documentUrl(const std::string &vesselId, const std::string &documentId)
{
    // Both ids are the server's own ("v-…", "md-…"): nothing in them needs escaping.
    return "/api/v1/account/maintenance/documents/" + documentId + "?vesselId=" + vesselId;
}

// Compares the complete address inside the stored body, so an invoice matches only if it holds
// exactly what documentUrl() builds for this vessel and document.
bool MaintenanceLog::documentInUse(Database &db, const std::string &vesselId, const std::string &documentId)
{
    return db.queryOne("SELECT 1 FROM maintenance_records WHERE vessel_id = ? AND kind = ?"
                       " AND json_extract(body, '$.documentUrl') = ?",
                       {vesselId, kindWord(Kind::Invoice), documentUrl(vesselId, documentId)})
        .has_value();
}
