#pragma once

#include "devserver/Database.h"
#include "devserver/Json.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/**
 * The account's own data as one JSON document, written a slice at a time: the user, the
 * preferences, the sync documents, the saved routes, the regattas the user races in and what
 * the user wrote in their chats, the Windy route shares (without their links), then each owned
 * vessel with its tracker and position settings, its performance workspace, its logbook
 * (profile, navigations, entries and their archived revisions, voyage sheets), moments,
 * maintenance (records, budgets and their lines, documents), chat messages (a deleted one as
 * its tombstone, flagged), the description of its media files, its crew, anchor watches with
 * their events and the cellular data its uploads carried. Tables are read in pages of kPageRows rows, so a large account is never held whole.
 * Not thread-safe: one per reply.
 */
class AccountExport
{
public:
    static constexpr std::int64_t kPageRows = 500;

    /** Reads a vessel's performance workspace as its own endpoint answers it ({workspace, revision}). */
    using WorkspaceReader = std::function<Json::Value(const std::string &vesselId)>;

    AccountExport(std::string userId, WorkspaceReader workspace);

    /** Reads the user and the vessels: throws HttpError (401) when the user is gone, before any byte is sent. */
    void start(Database &db);
    /** The next slice of the document; empty once `finished()`. */
    [[nodiscard]] std::string next(Database &db);
    [[nodiscard]] bool finished() const { return m_finished; }

private:
    /** One array of a vessel: a paged query of named columns. */
    struct Section
    {
        const char *key;
        Sql sql; ///< selects the columns of `columns`, then the rowid, for (vessel_id, after rowid, limit)
        std::vector<std::pair<const char *, char>> columns; ///< name and kind: t text, i integer, r real, j JSON text, b flag
    };
    [[nodiscard]] static const std::vector<Section> &sections();
    [[nodiscard]] std::string header(Database &db);
    [[nodiscard]] std::string page(Database &db);
    static void appendRow(std::string &text, const SqlRow &row, const Section &section);

    std::string m_userId;
    WorkspaceReader m_workspace;
    std::vector<std::pair<std::string, std::string>> m_vessels; ///< id, name
    bool m_started = false;
    std::string m_pending;
    bool m_finished = false;
    std::size_t m_vessel = 0;
    std::size_t m_section = 0;
    std::int64_t m_offset = 0;
    std::int64_t m_lastRow = 0; ///< the rowid the next page starts after
    bool m_sectionOpen = false;
};
