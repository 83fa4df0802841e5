/*
 * Builds one long JSON object as slices of text that form valid JSON once joined in order. next()
 * drives it: first the account-wide header, then page() call after call, then the closing
 * brackets. Braces open in one call and close in a later one, so the position in the document is
 * kept between calls in m_vessel, m_section, m_sectionOpen, m_offset and m_lastRow. The arrays of
 * a vessel come from the table in sections(), whose order is also their order in the output.
 */
#include "devserver/AccountExport.h"

#include "devserver/Accounts.h"
#include "devserver/HttpError.h"
#include "devserver/Json.h"
#include "devserver/Logbook.h"
#include "devserver/Regattas.h"
#include "devserver/VesselSettings.h"

#include <utility>

AccountExport::AccountExport(std::string userId, WorkspaceReader workspace)
    : m_userId(std::move(userId))
    , m_workspace(std::move(workspace))
{
}

const std::vector<AccountExport::Section> &AccountExport::sections()
{
    // Three rules bind a query to its columns. The SELECT list follows the order of the columns,
    // because cells are read by position; the paging key comes right after them, because page()
    // reads it at index columns.size(); and the placeholders stand for vessel, last key and row
    // limit, in that order. For crew, with two columns, the key is at index 2. logbookRevisions
    // and anchorEvents find the vessel through a join, yet page on the key of their own rows.
    static const std::vector<Section> kSections{
        {"logbookNavigations",
         "SELECT id, name, start_ms, end_ms, created_ms, updated_ms, rowid FROM logbook_navigations WHERE vessel_id = ? "
         "AND rowid > ? ORDER BY rowid LIMIT ?",
         {{"id", 't'}, {"name", 't'}, {"startMs", 'i'}, {"endMs", 'i'}, {"createdMs", 'i'}, {"updatedMs", 'i'}}},
        {"logbookEntries",
         "SELECT id, category, action, occurred_ms, lat, lng, note, details, origin, revision, created_ms, updated_ms, "
         "deleted_ms, rowid FROM logbook_entries WHERE vessel_id = ? AND rowid > ? ORDER BY rowid LIMIT ?",
         {{"id", 't'}, {"category", 't'}, {"action", 't'}, {"occurredAt", 'i'}, {"lat", 'r'}, {"lng", 'r'},
          {"note", 't'}, {"details", 'j'}, {"origin", 't'}, {"revision", 'i'}, {"createdAt", 'i'},
          {"updatedAt", 'i'}, {"deletedAt", 'i'}}},
        {"logbookRevisions",
         "SELECT r.entry_id, r.revision, r.change, r.archived_ms, r.reason, r.entry, r.rowid FROM logbook_revisions r "
         "JOIN logbook_entries e ON e.id = r.entry_id WHERE e.vessel_id = ? AND r.rowid > ? ORDER BY r.rowid LIMIT ?",
         {{"entryId", 't'}, {"revision", 'i'}, {"change", 't'}, {"archivedAt", 'i'}, {"reason", 't'}, {"entry", 'j'}}},
        {"voyageSheets",
         "SELECT scope, sheet, saved_ms, rowid FROM logbook_voyages WHERE vessel_id = ? AND rowid > ? "
         "ORDER BY rowid LIMIT ?",
         {{"scope", 't'}, {"sheet", 'j'}, {"savedAt", 'i'}}},
        {"moments",
         "SELECT id, title, body, media_id, lat, lng, captured_ms, anchored, created_ms, rowid FROM track_posts "
         "WHERE vessel_id = ? AND rowid > ? ORDER BY rowid LIMIT ?",
         {{"id", 't'}, {"title", 't'}, {"body", 't'}, {"mediaId", 't'}, {"lat", 'r'}, {"lng", 'r'},
          {"capturedAt", 'i'}, {"anchorToTrack", 'i'}, {"createdAt", 'i'}}},
        {"maintenance",
         "SELECT id, kind, body, created_ms, rowid FROM maintenance_records WHERE vessel_id = ? "
         "AND rowid > ? ORDER BY rowid LIMIT ?",
         {{"id", 't'}, {"kind", 't'}, {"record", 'j'}, {"createdAt", 'i'}}},
        {"maintenanceBudgets",
         "SELECT year, amount, updated_ms, rowid FROM maintenance_budgets WHERE vessel_id = ? AND rowid > ? "
         "ORDER BY rowid LIMIT ?",
         {{"year", 'i'}, {"amount", 'r'}, {"updatedAt", 'i'}}},
        {"maintenanceBudgetLines",
         "SELECT year, family, amount, updated_ms, rowid FROM maintenance_budget_lines WHERE vessel_id = ? "
         "AND rowid > ? ORDER BY rowid LIMIT ?",
         {{"year", 'i'}, {"family", 't'}, {"amount", 'r'}, {"updatedAt", 'i'}}},
        {"maintenanceDocuments",
         "SELECT id, mime, bytes, created_ms, rowid FROM maintenance_documents WHERE vessel_id = ? AND rowid > ? "
         "ORDER BY rowid LIMIT ?",
         {{"id", 't'}, {"contentType", 't'}, {"size", 'i'}, {"createdAt", 'i'}}},
        // A deleted message is kept as its tombstone, emptied: it says so rather than pass for an empty one.
        {"chatMessages",
         "SELECT id, sender_id, sender_name, sender_role, body, media_id, created_ms, updated_ms, edited_ms, deleted, "
         "rowid FROM messages WHERE vessel_id = ? AND rowid > ? ORDER BY rowid LIMIT ?",
         {{"id", 't'}, {"senderId", 't'}, {"senderName", 't'}, {"senderRole", 't'}, {"body", 't'},
          {"mediaId", 't'}, {"createdAt", 'i'}, {"updatedAt", 'i'}, {"editedAt", 'i'}, {"deleted", 'b'}}},
        // What the vessel's uploads hold, without the bytes: each file's id and kind, type, size and date.
        {"media",
         "SELECT id, kind, mime, bytes, width, height, duration_ms, poster_id, created_ms, rowid FROM media "
         "WHERE vessel_id = ? AND rowid > ? ORDER BY rowid LIMIT ?",
         {{"id", 't'}, {"kind", 't'}, {"mime", 't'}, {"bytes", 'i'}, {"width", 'i'}, {"height", 'i'},
          {"durationMs", 'i'}, {"posterId", 't'}, {"createdAt", 'i'}}},
        // The crew the vessel's chat is open to, by name: no address, no secret of theirs.
        {"crew",
         "SELECT c.user_id, u.display_name, c.rowid FROM vessel_crew c JOIN users u ON u.id = c.user_id "
         "WHERE c.vessel_id = ? AND c.rowid > ? ORDER BY c.rowid LIMIT ?",
         {{"userId", 't'}, {"displayName", 't'}}},
        {"anchorWatches",
         "SELECT id, code, lat, lng, settings, evaluation, started_ms, ended_ms, rowid FROM anchor_watches "
         "WHERE vessel_id = ? AND rowid > ? ORDER BY rowid LIMIT ?",
         {{"id", 't'}, {"code", 't'}, {"lat", 'r'}, {"lng", 'r'}, {"settings", 'j'}, {"evaluation", 'j'},
          {"startedAt", 'i'}, {"endedAt", 'i'}}},
        {"anchorEvents",
         "SELECT e.watch_id, e.ts, e.kind, e.detail, e.id FROM anchor_events e JOIN anchor_watches w "
         "ON w.id = e.watch_id WHERE w.vessel_id = ? AND e.id > ? ORDER BY e.id LIMIT ?",
         {{"watchId", 't'}, {"at", 'i'}, {"kind", 't'}, {"detail", 'j'}}},
        {"cellularUsage",
         "SELECT day, tx_bytes, rx_bytes, rowid FROM cellular_usage WHERE vessel_id = ? AND rowid > ? "
         "ORDER BY rowid LIMIT ?",
         {{"day", 't'}, {"txBytes", 'i'}, {"rxBytes", 'i'}}},
    };
    return kSections;
}

namespace {

/** One cell as JSON text: a stored JSON document goes in as it is when it reads, else as a text. */
void appendCell(std::string &text, const SqlRow &row, std::size_t column, char kind)
{
    // Tested before the kind, so a missing value is null whatever its kind and stays distinct from
    // a stored 0, false or empty text.
    if (row.isNull(column)) {
        text += "null";
        return;
    }
    switch (kind) {
    case 'i': text += std::to_string(row.integer(column)); return;
    case 'r': text += Json::write(Json::Value(row.real(column))); return;
    case 'b': text += row.integer(column) != 0 ? "true" : "false"; return;
    case 'j':
        // the records are the server's own JSON: checked, never parsed into a tree and written again
        if (Json::Value::accept(row.text(column))) {
            text += row.text(column);
            return;
        }
        [[fallthrough]];
    default: text += Json::write(Json::Value(row.text(column)));
    }
}

/** The stored JSON text of a row, or `fallback` when it does not read. */
Json::Value storedJson(const std::optional<SqlRow> &row, Json::Value fallback)
{
    if (!row)
        return fallback;
    // Exceptions are off, so bad text gives a discarded value to test instead of a throw that
    // would end the export.
    Json::Value parsed = Json::Value::parse(row->text(0), nullptr, false);
    return parsed.is_discarded() ? fallback : parsed;
}

} // namespace

// Writes the object by hand: column names go in unescaped and have to be plain text without quotes
// or backslashes. The paging key, which follows the named columns in the row, is left out.
void AccountExport::appendRow(std::string &text, const SqlRow &row, const Section &section)
{
    text += '{';
    for (std::size_t c = 0; c < section.columns.size(); ++c) {
        if (c > 0)
            text += ',';
        text += '"';
        text += section.columns[c].first;
        text += "\":";
        appendCell(text, row, c, section.columns[c].second);
    }
    text += '}';
}

// The order of the checks matters: the header waiting in m_pending goes out first, then one page
// per call, then the closing text. An account without vessels gives two slices, the header and
// "]}". No slice is empty before the end, because page() writes at least a row or a bracket.
std::string AccountExport::next(Database &db)
{
    if (m_finished)
        return {};
    // A caller that wants the 401 before it begins its reply calls start() itself; otherwise the
    // throw comes out of the first next().
    if (!m_started)
        start(db);
    if (!m_pending.empty())
        return std::exchange(m_pending, std::string());
    if (m_vessel >= m_vessels.size()) {
        m_finished = true;
        return "]}";
    }
    return page(db);
}

// To be run once per export: header() appends to m_vessels, so a second run would list the vessels
// twice.
void AccountExport::start(Database &db)
{
    m_started = true;
    m_pending = header(db);
}

std::string AccountExport::header(Database &db)
{
    const auto user = Accounts::findUser(db, m_userId);
    if (!user)
        throw HttpError::unauthorized();
    // The list of vessels is fixed here, and page() walks this copy by index until the end.
    for (const SqlRow &row : db.query("SELECT id, name FROM vessels WHERE owner_id = ? ORDER BY created_ms, id", {m_userId}))
        m_vessels.emplace_back(row.text(0), row.text(1));
    Json::Value head = {{"user", Accounts::toJson(*user)}};
    head["preferences"] = storedJson(db.queryOne("SELECT json FROM preferences WHERE user_id = ?", {m_userId}), nullptr);
    Json::Value documents = Json::Value::array();
    for (const SqlRow &row : db.query("SELECT kind, json, revision FROM sync_documents WHERE user_id = ? ORDER BY kind",
                                      {m_userId})) {
        // A document that does not parse is exported as its raw text in a string, so its content
        // is still handed over. Routes and share points below follow the same rule.
        Json::Value parsed = Json::Value::parse(row.text(1), nullptr, false);
        documents.push_back({{"kind", row.text(0)},
                             {"revision", row.integer(2)},
                             {"json", parsed.is_discarded() ? Json::Value(row.text(1)) : parsed}});
    }
    head["syncDocuments"] = std::move(documents);
    Json::Value routes = Json::Value::array();
    for (const SqlRow &row : db.query("SELECT id, name, body, created_ms FROM saved_routes WHERE user_id = ? "
                                      "ORDER BY created_ms, id",
                                      {m_userId})) {
        Json::Value parsed = Json::Value::parse(row.text(2), nullptr, false);
        routes.push_back({{"id", row.text(0)},
                          {"name", row.text(1)},
                          {"route", parsed.is_discarded() ? Json::Value(row.text(2)) : parsed},
                          {"createdAt", row.integer(3)}});
    }
    head["savedRoutes"] = std::move(routes);
    // Each race as the user's list shows it, with its course and notice.
    Json::Value regattas = Json::Value::array();
    const std::int64_t now = Database::nowMs();
    for (const SqlRow &row : db.query("SELECT r.id FROM regattas r JOIN regatta_members m ON m.regatta_id = r.id "
                                      "WHERE m.user_id = ? ORDER BY r.created_ms, r.id",
                                      {m_userId})) {
        if (const auto race = Regattas::find(db, row.text(0))) {
            // The summary is merged over the detail: where both have a key, the summary's value
            // wins.
            Json::Value regatta = Regattas::detail(*race, now);
            regatta.update(Regattas::summary(db, *race, m_userId));
            regattas.push_back(std::move(regatta));
        }
    }
    head["regattas"] = std::move(regattas);
    // What the user wrote in the races' chats.
    Json::Value regattaMessages = Json::Value::array();
    // Selected by sender, so what other members wrote in the same races stays out.
    for (const SqlRow &row : db.query("SELECT id, regatta_id, sender_name, body, created_ms, deleted FROM messages "
                                      "WHERE regatta_id IS NOT NULL AND sender_id = ? ORDER BY created_ms, rowid",
                                      {m_userId})) {
        regattaMessages.push_back({{"id", row.text(0)},
                                   {"regattaId", row.text(1)},
                                   {"senderName", row.text(2)},
                                   {"body", row.text(3)},
                                   {"createdAt", row.integer(4)},
                                   {"deleted", row.integer(5) != 0}});
    }
    head["regattaMessages"] = std::move(regattaMessages);
    // A shared route without its link: the token in it is the share's bearer secret.
    Json::Value routeShares = Json::Value::array();
    for (const SqlRow &row : db.query("SELECT name, vessel_id, marker_minutes, incomplete, points, created_ms "
                                      "FROM windy_route_shares WHERE user_id = ? ORDER BY created_ms, rowid",
                                      {m_userId})) {
        Json::Value points = Json::Value::parse(row.text(4), nullptr, false);
        // A share without a vessel keeps its null here.
        routeShares.push_back({{"name", row.text(0)},
                               {"liveVesselId", row.isNull(1) ? Json::Value() : Json::Value(row.text(1))},
                               {"markerIntervalMinutes", row.integer(2)},
                               {"incomplete", row.integer(3) != 0},
                               {"points", points.is_discarded() ? Json::Value(row.text(4)) : points},
                               {"createdAt", row.integer(5)}});
    }
    head["windyRouteShares"] = std::move(routeShares);
    // A shared live position without its link, for the same reason.
    Json::Value liveShares = Json::Value::array();
    for (const SqlRow &row : db.query("SELECT vessel_id, live_only, created_ms FROM windy_shares WHERE user_id = ? "
                                      "ORDER BY created_ms, rowid",
                                      {m_userId})) {
        liveShares.push_back(
            {{"vesselId", row.text(0)}, {"liveOnly", row.integer(1) != 0}, {"createdAt", row.integer(2)}});
    }
    head["windyLiveShares"] = std::move(liveShares);
    std::string text = Json::write(head);
    // This drops the closing brace. The head already has members, so the comma that comes next is
    // valid JSON.
    text.pop_back(); // the object goes on with the vessels
    return text + ",\"vessels\":[";
}

std::string AccountExport::page(Database &db)
{
    const auto &[vesselId, name] = m_vessels[m_vessel];
    std::string text;
    // True once per vessel: m_sectionOpen stays true from the first page of section 0 to its last,
    // and by then m_section has moved to 1. The head loses its closing brace so that the sections
    // can follow as further members.
    if (m_section == 0 && !m_sectionOpen && m_offset == 0) {
        const std::int64_t now = Database::nowMs();
        // An empty workspace reader is tested first, since calling an empty std::function throws;
        // the performance is then null.
        Json::Value head = {{"id", vesselId},
                            {"name", name},
                            {"trackerConfig", VesselSettings::trackerConfig(db, vesselId)},
                            {"positionConfig", VesselSettings::positionConfig(db, m_userId, vesselId, now)},
                            {"performance", m_workspace ? m_workspace(vesselId) : Json::Value()},
                            {"logbookProfile", Logbook::profile(db, vesselId)}};
        text = Json::write(head);
        text.pop_back();
        if (m_vessel > 0)
            text.insert(0, ",");
    }
    const Section &section = sections()[m_section];
    if (!m_sectionOpen) {
        text += ",\"" + std::string(section.key) + "\":[";
        m_sectionOpen = true;
    }
    // Pages follow the row ids: each starts where the last ended, never re-reading what it skips.
    const auto rows = db.query(section.sql, {vesselId, m_lastRow, kPageRows});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows of earlier pages count too: row 501 is i = 0 of its page, but m_offset is 500, so
        // it still gets its comma.
        if (m_offset > 0 || i > 0)
            text += ',';
        appendRow(text, rows[i], section);
    }
    m_offset += std::int64_t(rows.size());
    // An empty page has no last row to read, so the key stays as it was.
    if (!rows.empty())
        m_lastRow = rows.back().integer(section.columns.size());
    // A short page marks the end of the section. 1200 rows come as 500, 500 and 200, and the third
    // page closes the array; 1000 rows need a third query that finds nothing and writes just the
    // bracket. A section without rows gives its key and [] in a single call. Offset and key go
    // back to 0 because the next section reads another table.
    if (std::int64_t(rows.size()) < kPageRows) {
        text += ']';
        m_sectionOpen = false;
        m_offset = 0;
        m_lastRow = 0;
        // After the last section the vessel's own brace closes, and the next call starts the
        // following vessel or ends the document.
        if (++m_section == sections().size()) {
            text += '}';
            m_section = 0;
            ++m_vessel;
        }
    }
    return text;
}
