// The maintenance log of a vessel, "account/maintenance": its snapshot, the records' creates,
// changes and deletions, the budget writes and the invoices' documents. Every call needs the
// session and the vessel's owner; the vessel is named in the query (fetch, deletions, documents)
// or as "vesselId" in the JSON body.

#include "devserver/Crypto.h"
#include "devserver/Endpoints.h"
#include "devserver/MaintenanceLog.h"
#include "devserver/MediaStore.h"
#include "devserver/Server.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <memory>
#include <string>

namespace {

using MaintenanceLog::Kind;

// Start of each route below except the test hook. The routes append regular expressions to it, so
// it must hold no characters that are special in a pattern.
const std::string kMaintenancePath = "/api/v1/account/maintenance";

/** The vessel of the query; a 400 without one. */
std::string queryVessel(const httplib::Request &request)
{
    // An empty "vesselId=" is treated like a missing one, so the message names the parameter
    // instead of a vessel that can't exist.
    if (!request.has_param("vesselId") || request.get_param_value("vesselId").empty())
        throw HttpError::badRequest("Paramètre « vesselId » manquant.");
    return request.get_param_value("vesselId");
}

/** The signed-in owner's vessel named by the query. */
std::string ownedQueryVessel(Server &server, const httplib::Request &request)
{
    // The session comes first, so a caller who isn't signed in is told so before anything about
    // the query.
    const std::string userId = server.requireSession(request);
    const std::string vesselId = queryVessel(request);
    server.requireVesselOwner(userId, vesselId);
    return vesselId;
}

/** The JSON body and the signed-in owner's vessel it names as "vesselId". */
std::pair<Json::Value, std::string> ownedBody(Server &server, const httplib::Request &request)
{
    // Checked before the body is parsed: without a session, a malformed body isn't even looked at.
    const std::string userId = server.requireSession(request);
    Json::Value body = Json::parseObject(request.body);
    // A copy of its own, so it outlives the move of the body in the return below.
    const std::string vesselId = Json::text(body, "vesselId");
    server.requireVesselOwner(userId, vesselId);
    return {std::move(body), vesselId};
}

// The key under which a record's reply is wrapped. The switch has no default, so a compiler that
// warns about unhandled enumerators can point here when a Kind is added. Shopping leaves the
// switch and takes the last return, which also gives every path a value.
const char *replyKey(Kind kind)
{
    switch (kind) {
    case Kind::Ticket:
        return "ticket";
    case Kind::Event:
        return "event";
    case Kind::Invoice:
        return "invoice";
    case Kind::Shopping:
        break;
    }
    return "shoppingItem";
}

// Gives one kind of record its three routes: POST on the collection, PATCH and DELETE on a single
// record. The lambdas keep `kind` by value, since they run long after this call has returned.
void registerRecords(Server &server, Kind kind, const std::string &collection)
{
    const std::string path = kMaintenancePath + '/' + collection;
    const std::string one = path + "/([^/]+)";
    server.http().Post(path, [&server, kind](const httplib::Request &request, httplib::Response &response) {
        const auto [body, vesselId] = ownedBody(server, request);
        const Json::Value record = MaintenanceLog::created(kind, body, vesselId, Database::nowMs());
        // Comes before the insert, and its result isn't looked at: a wrong link has to throw here
        // to keep the record out of the database. It gets the body as well as the finished record.
        MaintenanceLog::checkLinks(server.db(), kind, record, body);
        MaintenanceLog::insert(server.db(), kind, record);
        Server::sendJson(response, {{replyKey(kind), record}}, 201);
    });
    server.http().Patch(one, [&server, kind](const httplib::Request &request, httplib::Response &response) {
        // Named, not bound: the lambda below captures them, which clang refuses for a binding.
        const auto owned = ownedBody(server, request);
        const Json::Value &body = owned.first;
        const std::string &vesselId = owned.second;
        const std::string id = request.matches[1];
        // Reading the record, changing it and writing it back form one transaction. Split up, two
        // changes sent at the same time could both start from the same record, and the later write
        // would undo the earlier one. An exception from any step skips the update, and no reply
        // with a record is sent.
        const Json::Value record = server.db().transaction([&] {
            Json::Value next = MaintenanceLog::changed(kind, MaintenanceLog::find(server.db(), kind, vesselId, id), body,
                                                       Database::nowMs());
            MaintenanceLog::checkLinks(server.db(), kind, next, body);
            MaintenanceLog::update(server.db(), next);
            return next;
        });
        Server::sendJson(response, {{replyKey(kind), record}});
    });
    server.http().Delete(one, [&server, kind](const httplib::Request &request, httplib::Response &response) {
        // Deletions name the vessel in the query, while creates and changes name it in the body.
        const std::string vesselId = ownedQueryVessel(server, request);
        MaintenanceLog::remove(server.db(), kind, vesselId, request.matches[1]);
        // Answers 200 with an empty object rather than a 204, so a client can parse each reply of
        // these routes as JSON.
        Server::sendJson(response, Json::Value::object());
    });
}

/** A year of the calendar as the path writes it, 1 to 9999; a 400 otherwise. */
std::int64_t budgetYear(const std::string &text)
{
    // The route lets only digits through but not how many, so the error test matters for a number
    // too long for 64 bits. "0" fails on the lower bound and "10000" on the upper, while "0012" is
    // read as 12.
    std::int64_t year = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
    if (error != std::errc() || end != text.data() + text.size() || year < 1 || year > 9999)
        throw HttpError::badRequest("Année invalide.");
    return year;
}

/** The budget body's amount: a number from 0 to what a boat can cost; a 400 otherwise. */
double budgetAmount(const Json::Value &body)
{
    // "contains" has to be asked first, because the body is const and reading a missing key from
    // it isn't allowed. Zero is a valid budget.
    if (!body.contains("amount") || !body["amount"].is_number() || body["amount"].get<double>() < 0)
        throw HttpError::badRequest("Le budget doit être un montant positif ou nul.");
    // Written as "not at most" so that a value that can't be compared, a NaN, would be refused
    // too; the test for negative numbers lets one pass. The limit itself is accepted.
    if (!(body["amount"].get<double>() <= MaintenanceLog::kMaxEuros))
        throw HttpError::badRequest("Budget hors des limites.");
    return body["amount"].get<double>();
}

void registerBudgets(Server &server)
{
    // The year's total and the amounts by family are stored in separate tables, and neither route
    // touches the other's. The pattern here ends after the year, so a path with a family goes only
    // to the second route.
    server.http().Put(kMaintenancePath + "/budgets/([0-9]+)",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        const auto [body, vesselId] = ownedBody(server, request);
        const std::int64_t year = budgetYear(request.matches[1]);
        const double amount = budgetAmount(body);
        // Taken once, so the time in the reply is exactly the one stored.
        const std::int64_t now = Database::nowMs();
        // One row per vessel and year: sending 1500 and then 1800 for the same year leaves a
        // single row of 1800, so a client can safely repeat the call.
        server.db().execute("INSERT INTO maintenance_budgets (vessel_id, year, amount, updated_ms) VALUES (?, ?, ?, ?)"
                            " ON CONFLICT (vessel_id, year) DO UPDATE SET amount = excluded.amount,"
                            " updated_ms = excluded.updated_ms",
                            {vesselId, year, amount, now});
        Server::sendJson(response, {{"budget", {{"year", year}, {"amount", amount}, {"updatedAt", now}}}});
    });
    server.http().Put(kMaintenancePath + "/budgets/([0-9]+)/([^/]+)",
                      [&server](const httplib::Request &request, httplib::Response &response) {
        const auto [body, vesselId] = ownedBody(server, request);
        const std::int64_t year = budgetYear(request.matches[1]);
        const std::string family = request.matches[2];
        // The accepted families are this fixed list, compared exactly and with case. The amount is
        // read only after a match, so an unknown family is a 404 even when its amount is wrong
        // too, whereas a bad year has already been refused.
        for (const char *known : {"port", "insurance", "maintenance", "taxes", "optimization", "other"}) {
            if (family == known) {
                const double amount = budgetAmount(body);
                const std::int64_t now = Database::nowMs();
                server.db().execute(
                    "INSERT INTO maintenance_budget_lines (vessel_id, year, family, amount, updated_ms)"
                    " VALUES (?, ?, ?, ?, ?) ON CONFLICT (vessel_id, year, family) DO UPDATE SET"
                    " amount = excluded.amount, updated_ms = excluded.updated_ms",
                    {vesselId, year, family, amount, now});
                Server::sendJson(response, {{"budgetLine",
                                             {{"year", year}, {"family", family}, {"amount", amount}, {"updatedAt", now}}}});
                // Needed to leave the handler: after the loop, the code takes the family as
                // unknown and throws.
                return;
            }
        }
        throw HttpError::notFound("Famille de dépenses inconnue.");
    });
}

// Takes the body in pieces as it arrives and writes them to the store, so the document isn't
// gathered in memory. The checks on size, completeness and type come after the last piece, and
// only a document that passes them all is committed and given its row.
void uploadDocument(Server &server, const MediaStore &store, const httplib::Request &request,
                    httplib::Response &response, const httplib::ContentReader &reader)
{
    // Ownership is settled before the first byte of the body is read or a file is started.
    const std::string vesselId = ownedQueryVessel(server, request);
    const std::string id = "md-" + Crypto::randomHex(8);
    MediaStore::Upload file(store, id);
    std::int64_t size = 0;
    std::string head;
    // A body over the limit is read to its end and dropped, so that the client gets the refusal.
    const bool complete = reader([&](const char *data, std::size_t length) {
        // Keeps the first 8 bytes for telling the type, however the body is cut up: pieces of 5
        // and 10 bytes add 5 and then min(10, 3) = 3.
        if (head.size() < 8)
            head.append(data, std::min(length, 8 - head.size()));
        // Counts the dropped bytes too, since the size is what reveals the excess afterwards. A
        // body of exactly the limit is still written whole.
        size += std::int64_t(length);
        if (size <= MaintenanceLog::kDocumentLimit)
            file.append(data, length);
        // Returning false would stop the reading before the end.
        return true;
    });
    // Tested before `complete`, so a body refused for its size gets its 413 even if the reader
    // also reports a failure. The second condition covers a body the listener refused itself,
    // under the limit set at registration.
    if (size > MaintenanceLog::kDocumentLimit || HttpListener::bodyRefused())
        throw HttpError(413, "payload_too_large", "Document trop volumineux (12 Mo au plus).");
    if (!complete)
        throw HttpError::badRequest("Envoi interrompu.");
    if (size == 0)
        throw HttpError::badRequest("Document vide.");
    // The type is the one the bytes show, whatever the request said.
    const std::string mime = MaintenanceLog::documentType(head);
    if (mime.empty())
        throw HttpError(415, "unsupported_media_type", "Document non pris en charge : PDF, JPEG ou PNG uniquement.");
    // Only reached once every check has passed. It also comes before the insert, so no row names a
    // document whose file isn't in place yet.
    file.commit();
    server.db().execute(
        "INSERT INTO maintenance_documents (id, vessel_id, mime, bytes, created_ms, seeded) VALUES (?, ?, ?, ?, ?, 0)",
        {id, vesselId, mime, size, Database::nowMs()});
    Server::sendJson(response,
                     {{"document", {{"url", MaintenanceLog::documentUrl(vesselId, id)}, {"contentType", mime}, {"size", size}}}},
                     201);
}

// The id alone isn't enough: the query also asks for the vessel, so a document of another vessel
// gets the same 404 as one that doesn't exist.
void serveDocument(Server &server, const MediaStore &store, const httplib::Request &request,
                   httplib::Response &response)
{
    const std::string vesselId = ownedQueryVessel(server, request);
    const std::string id = request.matches[1];
    const auto row = server.db().queryOne(
        "SELECT mime, seeded FROM maintenance_documents WHERE id = ? AND vessel_id = ?", {id, vesselId});
    // The demo's seeded document is made here, so that the media folder holds only what was sent.
    const bool seeded = row && row->integer(1) == 1;
    // Asked only for a stored document; a seeded one has no file to measure.
    const auto size = row && !seeded ? store.size(id) : std::nullopt;
    // Catches both a missing row and a row whose file is gone. Past this point `row` is set, and
    // `size` is set unless the document is seeded, which is what the last line relies on.
    if (!seeded && !size)
        throw HttpError::notFound("Pièce jointe introuvable.");
    // The browser must keep to the type sent, shared caches must not store the document, and it is
    // downloaded rather than opened in the page.
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Cache-Control", "private");
    response.set_header("Content-Disposition", "attachment");
    response.set_content(seeded ? MaintenanceLog::samplePdf() : store.read(id, 0, *size), row->text(0));
}

/**
 * Deletes a document that no invoice names, as a form cancelled after its upload asks: 204, or
 * 409 while an invoice still names it.
 */
void deleteDocument(Server &server, const MediaStore &store, const httplib::Request &request, httplib::Response &response)
{
    const std::string vesselId = ownedQueryVessel(server, request);
    const std::string id = request.matches[1];
    // The test for use and the deletion belong together: between two separate steps, an invoice
    // could start to name the document. Either refusal throws out of the lambda, before anything
    // is deleted.
    server.db().transaction([&] {
        const auto row = server.db().queryOne("SELECT seeded FROM maintenance_documents WHERE id = ? AND vessel_id = ?",
                                              {id, vesselId});
        if (!row)
            throw HttpError::notFound("Pièce jointe introuvable.");
        if (MaintenanceLog::documentInUse(server.db(), vesselId, id))
            throw HttpError(409, "document_in_use", "Pièce jointe utilisée par une facture.");
        server.db().execute("DELETE FROM maintenance_documents WHERE id = ? AND vessel_id = ?", {id, vesselId});
        // A seeded document has only its row, as its bytes are generated when asked for.
        if (row->integer(0) == 0) {
            std::error_code ignored; // a file already gone is as good as removed
            // The overload with an error code doesn't throw for a file it can't remove, so such a
            // failure doesn't break off the transaction.
            std::filesystem::remove(store.pathOf(id), ignored);
        }
    });
    response.status = 204;
}

} // namespace

void registerMaintenanceEndpoints(Server &server)
{
    server.http().Get(kMaintenancePath, [&server](const httplib::Request &request, httplib::Response &response) {
        const std::string vesselId = ownedQueryVessel(server, request);
        // The snapshot is already JSON text, so it is sent as it is instead of through sendJson.
        response.set_content(MaintenanceLog::snapshot(server.db(), vesselId), "application/json; charset=utf-8");
    });
    registerRecords(server, Kind::Ticket, "tickets");
    registerRecords(server, Kind::Event, "events");
    registerRecords(server, Kind::Invoice, "invoices");
    registerRecords(server, Kind::Shopping, "shopping-items");
    registerBudgets(server);

    // Documents share the media folder: their ids ("md-…") are apart from the media's own.
    auto store = std::make_shared<MediaStore>(server.options().mediaDir);
    const std::string documents = kMaintenancePath + "/documents";
    // Gives the listener the same limit uploadDocument applies while counting, so the two must
    // change together. A refusal made there is what bodyRefused() reports.
    server.http().limitBody("POST", documents, std::size_t(MaintenanceLog::kDocumentLimit));
    // Taking a ContentReader makes the library hand over the body as a stream; request.body isn't
    // filled for this route.
    server.http().Post(documents, [&server, store](const httplib::Request &request, httplib::Response &response,
                                                   const httplib::ContentReader &reader) {
        uploadDocument(server, *store, request, response, reader);
    });
    server.http().Get(documents + "/([^/]+)",
                      [&server, store](const httplib::Request &request, httplib::Response &response) {
        serveDocument(server, *store, request, response);
    });
    server.http().Delete(documents + "/([^/]+)",
                         [&server, store](const httplib::Request &request, httplib::Response &response) {
        deleteDocument(server, *store, request, response);
    });
    if (server.options().testHooks) {
        // {vesselId} → {ids}: the documents stored for the vessel, whether or not an invoice names them.
        server.http().Post("/__test/maintenance-documents", [&server](const httplib::Request &request, httplib::Response &response) {
            const Json::Value body = Json::parseObject(request.body);
            Json::Value ids = Json::Value::array();
            // Sorted by id, so the list comes in the same order each time for the same documents.
            for (const SqlRow &row : server.db().query("SELECT id FROM maintenance_documents WHERE vessel_id = ? ORDER BY id",
                                                       {Json::text(body, "vesselId")}))
                ids.push_back(row.text(0));
            Server::sendJson(response, {{"ids", std::move(ids)}});
        });
    }
}
