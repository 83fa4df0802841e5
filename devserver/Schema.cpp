#include "devserver/Schema.h"

namespace {

// Append new steps at the end with the next version; never edit a step once it has shipped,
// since a database file that already applied it would not see the change.
const Migration kMigrations[] = {
    {1, "accounts", R"sql(
        CREATE TABLE users (
            id            TEXT PRIMARY KEY,
            email         TEXT NOT NULL UNIQUE COLLATE NOCASE,
            password_hash TEXT NOT NULL,
            first_name    TEXT NOT NULL,
            last_name     TEXT NOT NULL,
            display_name  TEXT NOT NULL,
            created_ms    INTEGER NOT NULL
        );
        -- The cookie value is a bearer secret: only its SHA-256 is kept.
        CREATE TABLE sessions (
            token_hash TEXT PRIMARY KEY,
            user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            created_ms INTEGER NOT NULL
        );
        CREATE INDEX sessions_by_user ON sessions(user_id);
        CREATE TABLE vessels (
            id         TEXT PRIMARY KEY,
            owner_id   TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            name       TEXT NOT NULL,
            created_ms INTEGER NOT NULL
        );
        CREATE INDEX vessels_by_owner ON vessels(owner_id);
        -- Kept as is: the owner fetches it back to configure the tracker.
        CREATE TABLE device_keys (
            vessel_id TEXT PRIMARY KEY REFERENCES vessels(id) ON DELETE CASCADE,
            key       TEXT NOT NULL UNIQUE
        );
    )sql"},
    {2, "invitations", R"sql(
        -- Accounts are opened by invitation only. Like the session cookie, the token is a
        -- bearer secret: only its SHA-256 is kept.
        CREATE TABLE invitations (
            token_hash  TEXT PRIMARY KEY,
            email       TEXT COLLATE NOCASE,   -- NULL: any address may use it
            vessel_name TEXT,                  -- NULL: the new account starts without a vessel
            seeded      INTEGER NOT NULL DEFAULT 0,
            created_ms  INTEGER NOT NULL,
            used_ms     INTEGER,               -- NULL while unused
            used_by     TEXT REFERENCES users(id) ON DELETE SET NULL
        );
    )sql"},
    {3, "ais_share", R"sql(
        -- Shared AIS sentences are only counted: nothing reads them back.
        CREATE TABLE ais_share_counts (
            vessel_id  TEXT PRIMARY KEY REFERENCES vessels(id) ON DELETE CASCADE,
            batches    INTEGER NOT NULL,
            lines      INTEGER NOT NULL,
            last_ms    INTEGER NOT NULL
        );
    )sql"},
    {4, "password_resets", R"sql(
        -- A reset token is a bearer secret like the session cookie: only its SHA-256 is kept.
        CREATE TABLE password_resets (
            token_hash TEXT PRIMARY KEY,
            user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            created_ms INTEGER NOT NULL,
            expires_ms INTEGER NOT NULL,
            used_ms    INTEGER
        );
    )sql"},
    {5, "media_and_chat", R"sql(
        -- Media files live on disk under their generated ids; a row describes one file.
        CREATE TABLE media (
            id          TEXT PRIMARY KEY,
            vessel_id   TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            kind        TEXT NOT NULL,   -- "image", "video", "audio" or "file", from the MIME type
            mime        TEXT NOT NULL,
            bytes       INTEGER NOT NULL,
            width       INTEGER,
            height      INTEGER,
            duration_ms INTEGER,
            poster_id   TEXT REFERENCES media(id) ON DELETE SET NULL,
            created_ms  INTEGER NOT NULL
        );
        CREATE TABLE track_posts (
            id          TEXT PRIMARY KEY,
            vessel_id   TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            title       TEXT NOT NULL,
            body        TEXT NOT NULL,
            media_id    TEXT REFERENCES media(id) ON DELETE SET NULL,
            lat         REAL NOT NULL,
            lng         REAL NOT NULL,
            captured_ms INTEGER NOT NULL,
            anchored    INTEGER NOT NULL,
            created_ms  INTEGER NOT NULL
        );
        CREATE INDEX track_posts_by_vessel ON track_posts(vessel_id, captured_ms);
        -- Just enough of a race for its chat: who may read and write there.
        CREATE TABLE regattas (
            id         TEXT PRIMARY KEY,
            name       TEXT NOT NULL,
            created_ms INTEGER NOT NULL
        );
        CREATE TABLE regatta_members (
            regatta_id TEXT NOT NULL REFERENCES regattas(id) ON DELETE CASCADE,
            user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            PRIMARY KEY (regatta_id, user_id)
        );
        -- Each message belongs to one channel: a vessel's or a regatta's.
        CREATE TABLE messages (
            id          TEXT PRIMARY KEY,
            vessel_id   TEXT REFERENCES vessels(id) ON DELETE CASCADE,
            regatta_id  TEXT REFERENCES regattas(id) ON DELETE CASCADE,
            sender_id   TEXT REFERENCES users(id) ON DELETE SET NULL,
            sender_name TEXT NOT NULL,
            sender_role TEXT,
            body        TEXT NOT NULL,
            media_id    TEXT REFERENCES media(id) ON DELETE SET NULL,
            created_ms  INTEGER NOT NULL,
            CHECK ((vessel_id IS NULL) <> (regatta_id IS NULL))
        );
        CREATE INDEX messages_by_vessel ON messages(vessel_id, created_ms);
        CREATE INDEX messages_by_regatta ON messages(regatta_id, created_ms);
        -- The owner reads the link back, so its token is kept as is, like a device key.
        CREATE TABLE chat_shares (
            vessel_id    TEXT PRIMARY KEY REFERENCES vessels(id) ON DELETE CASCADE,
            token        TEXT NOT NULL UNIQUE,
            created_ms   INTEGER NOT NULL,
            last_used_ms INTEGER
        );
    )sql"},
    {6, "sync_documents_and_preferences", R"sql(
        -- One revisioned document per account and kind, replaced whole by each write.
        CREATE TABLE sync_documents (
            user_id  TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            kind     TEXT NOT NULL,
            json     TEXT NOT NULL,
            revision INTEGER NOT NULL,
            PRIMARY KEY (user_id, kind)
        );
        CREATE TABLE preferences (
            user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
            json    TEXT NOT NULL
        );
    )sql"},
    {7, "session_last_use", R"sql(
        -- A session ends after a while without use: each use moves this forward.
        ALTER TABLE sessions ADD COLUMN last_used_ms INTEGER NOT NULL DEFAULT 0;
        UPDATE sessions SET last_used_ms = created_ms;
    )sql"},
    {8, "ais_share_lines", R"sql(
        -- The AIS sentences a vessel relayed, newest kept (the endpoint trims each vessel's share).
        CREATE TABLE ais_share_lines (
            id          INTEGER PRIMARY KEY AUTOINCREMENT,
            vessel_id   TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            line        TEXT NOT NULL,
            received_ms INTEGER NOT NULL
        );
        CREATE INDEX ais_share_lines_by_vessel ON ais_share_lines(vessel_id, id);
    )sql"},
    {10, "logbook", R"sql(
        -- Recorded track points the outings are computed from.
        CREATE TABLE logbook_points (
            vessel_id TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            ts        INTEGER NOT NULL,
            lat       REAL NOT NULL,
            lng       REAL NOT NULL,
            sog       REAL,
            cog       REAL,
            tws       REAL,
            twd       REAL,
            PRIMARY KEY (vessel_id, ts)
        );
        CREATE TABLE logbook_navigations (
            id         TEXT PRIMARY KEY,
            vessel_id  TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            name       TEXT NOT NULL,
            start_ms   INTEGER NOT NULL,
            end_ms     INTEGER NOT NULL,
            created_ms INTEGER NOT NULL,
            updated_ms INTEGER NOT NULL
        );
        CREATE INDEX logbook_navigations_by_vessel ON logbook_navigations(vessel_id, start_ms);
        -- The id is the client's, so a resent entry is found and never stored twice.
        CREATE TABLE logbook_entries (
            id          TEXT PRIMARY KEY,
            vessel_id   TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            category    TEXT NOT NULL,
            action      TEXT NOT NULL,
            occurred_ms INTEGER NOT NULL,
            lat         REAL,
            lng         REAL,
            note        TEXT NOT NULL,
            details     TEXT NOT NULL,
            origin      TEXT NOT NULL,
            revision    INTEGER NOT NULL,
            created_ms  INTEGER NOT NULL,
            updated_ms  INTEGER NOT NULL,
            deleted_ms  INTEGER
        );
        CREATE INDEX logbook_entries_by_vessel ON logbook_entries(vessel_id, occurred_ms);
        -- Every version a correction or a deletion replaced, as the entry's JSON.
        CREATE TABLE logbook_revisions (
            entry_id    TEXT NOT NULL REFERENCES logbook_entries(id) ON DELETE CASCADE,
            revision    INTEGER NOT NULL,
            change      TEXT NOT NULL,
            archived_ms INTEGER NOT NULL,
            reason      TEXT NOT NULL,
            entry       TEXT NOT NULL,
            PRIMARY KEY (entry_id, revision)
        );
        CREATE TABLE logbook_profiles (
            vessel_id TEXT PRIMARY KEY REFERENCES vessels(id) ON DELETE CASCADE,
            profile   TEXT NOT NULL
        );
        CREATE TABLE logbook_voyages (
            vessel_id TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            scope     TEXT NOT NULL,
            sheet     TEXT NOT NULL,
            saved_ms  INTEGER NOT NULL,
            PRIMARY KEY (vessel_id, scope)
        );
    )sql"},
    {11, "chat_changes_and_crew", R"sql(
        -- A vessel chat is read by change time: an edit or a deletion moves updated_ms, and a
        -- deleted message stays as a tombstone so that every reader learns of it.
        ALTER TABLE messages ADD COLUMN updated_ms INTEGER;
        ALTER TABLE messages ADD COLUMN edited_ms INTEGER;
        ALTER TABLE messages ADD COLUMN deleted INTEGER NOT NULL DEFAULT 0;
        CREATE INDEX messages_by_vessel_change ON messages(vessel_id, updated_ms);
        -- Crew members other than the owner may use the vessel's chat.
        CREATE TABLE vessel_crew (
            vessel_id TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            user_id   TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            PRIMARY KEY (vessel_id, user_id)
        );
    )sql"},
    {12, "ingest_points", R"sql(
        -- Points uploaded by a vessel's tracker under its device key, each as its JSON object.
        CREATE TABLE ingest_points (
            id          INTEGER PRIMARY KEY AUTOINCREMENT,
            vessel_id   TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            ts_ms       INTEGER NOT NULL,
            point       TEXT NOT NULL,
            received_ms INTEGER NOT NULL
        );
        CREATE INDEX ingest_points_by_vessel ON ingest_points(vessel_id, ts_ms);
    )sql"},
    {14, "anchor_watches", R"sql(
        -- One running watch per vessel (ended_ms null); ended ones are kept with their journal.
        CREATE TABLE anchor_watches (
            id         TEXT PRIMARY KEY,
            vessel_id  TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            code       TEXT NOT NULL,
            lat        REAL NOT NULL,
            lng        REAL NOT NULL,
            settings   TEXT NOT NULL,
            evaluation TEXT NOT NULL,
            started_ms INTEGER NOT NULL,
            ended_ms   INTEGER
        );
        CREATE INDEX anchor_watches_by_vessel ON anchor_watches(vessel_id, started_ms);
        CREATE TABLE anchor_events (
            id       INTEGER PRIMARY KEY AUTOINCREMENT,
            watch_id TEXT NOT NULL REFERENCES anchor_watches(id) ON DELETE CASCADE,
            ts       INTEGER NOT NULL,
            kind     TEXT NOT NULL,
            detail   TEXT NOT NULL
        );
        CREATE INDEX anchor_events_by_watch ON anchor_events(watch_id, ts);
    )sql"},
    {17, "track_post_client_keys", R"sql(
        -- The key a client sent with a new moment: the same key again gets the moment already stored.
        ALTER TABLE track_posts ADD COLUMN client_key TEXT;
        CREATE UNIQUE INDEX track_posts_by_client_key ON track_posts(vessel_id, client_key)
            WHERE client_key IS NOT NULL;
    )sql"},
    {18, "saved_routes", R"sql(
        -- The account's saved routings, each as the JSON object {request, result} it was sent as.
        CREATE TABLE saved_routes (
            id         TEXT PRIMARY KEY,
            user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            name       TEXT NOT NULL,
            body       TEXT NOT NULL,
            created_ms INTEGER NOT NULL
        );
        CREATE INDEX saved_routes_by_user ON saved_routes(user_id, created_ms);
    )sql"},
    {13, "tracker_configs_and_windy_shares", R"sql(
        -- A vessel's tracker intervals as last set (sleep or live); none until first set.
        CREATE TABLE tracker_configs (
            vessel_id           TEXT PRIMARY KEY REFERENCES vessels(id) ON DELETE CASCADE,
            sample_interval_sec INTEGER NOT NULL,
            send_interval_sec   INTEGER NOT NULL,
            updated_ms          INTEGER NOT NULL
        );
        -- Live shares of a vessel's position; the token is a bearer secret, kept as its SHA-256.
        CREATE TABLE windy_shares (
            token_hash TEXT PRIMARY KEY,
            user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            vessel_id  TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            live_only  INTEGER NOT NULL,
            created_ms INTEGER NOT NULL
        );
    )sql"},
    {19, "message_client_keys", R"sql(
        -- The key a client sent with a new message: the same key again gets the message already stored.
        ALTER TABLE messages ADD COLUMN client_key TEXT;
        CREATE UNIQUE INDEX messages_by_client_key ON messages(vessel_id, client_key)
            WHERE client_key IS NOT NULL;
    )sql"},
    {20, "media_client_keys", R"sql(
        -- The key a client sent with an upload: the same key again gets the file already stored.
        ALTER TABLE media ADD COLUMN client_key TEXT;
        CREATE UNIQUE INDEX media_by_client_key ON media(vessel_id, client_key)
            WHERE client_key IS NOT NULL;
    )sql"},
    {21, "saved_route_changes", R"sql(
        -- When a saved routing was last renamed; its creation time until then.
        ALTER TABLE saved_routes ADD COLUMN updated_ms INTEGER NOT NULL DEFAULT 0;
        UPDATE saved_routes SET updated_ms = created_ms;
    )sql"},
    {22, "windy_route_shares", R"sql(
        -- Shares of a computed route (its points as sent), optionally beside a vessel's live
        -- position; the token is a bearer secret, kept as its SHA-256.
        CREATE TABLE windy_route_shares (
            token_hash       TEXT PRIMARY KEY,
            user_id          TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            vessel_id        TEXT REFERENCES vessels(id) ON DELETE SET NULL,
            name             TEXT NOT NULL,
            marker_minutes   INTEGER NOT NULL,
            incomplete       INTEGER NOT NULL,
            points           TEXT NOT NULL,
            created_ms       INTEGER NOT NULL
        );
    )sql"},
    {23, "maintenance", R"sql(
        -- A vessel's maintenance records (tickets, events, invoices, shopping items), each kept
        -- as the JSON the client reads.
        CREATE TABLE maintenance_records (
            id         TEXT PRIMARY KEY,
            vessel_id  TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            kind       TEXT NOT NULL,
            body       TEXT NOT NULL,
            created_ms INTEGER NOT NULL
        );
        CREATE INDEX maintenance_records_by_vessel ON maintenance_records(vessel_id, kind, created_ms);
        -- The annual budget, and the envelope of each expense family for a year.
        CREATE TABLE maintenance_budgets (
            vessel_id  TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            year       INTEGER NOT NULL,
            amount     REAL NOT NULL,
            updated_ms INTEGER NOT NULL,
            PRIMARY KEY (vessel_id, year)
        );
        CREATE TABLE maintenance_budget_lines (
            vessel_id  TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            year       INTEGER NOT NULL,
            family     TEXT NOT NULL,
            amount     REAL NOT NULL,
            updated_ms INTEGER NOT NULL,
            PRIMARY KEY (vessel_id, year, family)
        );
        -- Invoice documents; their bytes live in the media folder under their id, but for the
        -- demo's seeded one, which the server makes when it is asked for.
        CREATE TABLE maintenance_documents (
            id         TEXT PRIMARY KEY,
            vessel_id  TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            mime       TEXT NOT NULL,
            bytes      INTEGER NOT NULL,
            created_ms INTEGER NOT NULL,
            seeded     INTEGER NOT NULL DEFAULT 0
        );
    )sql"},
    {24, "regatta_races", R"sql(
        -- A regatta is a whole race: its join code, course (JSON as the client wrote it, mark
        -- ids given), notice, times, organiser and public link; each member races one vessel.
        ALTER TABLE regattas ADD COLUMN code TEXT;
        ALTER TABLE regattas ADD COLUMN owner_id TEXT REFERENCES users(id) ON DELETE SET NULL;
        ALTER TABLE regattas ADD COLUMN course TEXT;
        ALTER TABLE regattas ADD COLUMN notice TEXT NOT NULL DEFAULT '';
        ALTER TABLE regattas ADD COLUMN starts_ms INTEGER;
        ALTER TABLE regattas ADD COLUMN ends_ms INTEGER;
        ALTER TABLE regattas ADD COLUMN closed_ms INTEGER;
        -- The owner reads the link back, so its token is kept as is, as a vessel's chat share is.
        ALTER TABLE regattas ADD COLUMN share_token TEXT;
        CREATE UNIQUE INDEX regattas_by_code ON regattas(code) WHERE code IS NOT NULL;
        CREATE UNIQUE INDEX regattas_by_share ON regattas(share_token) WHERE share_token IS NOT NULL;
        ALTER TABLE regatta_members ADD COLUMN vessel_id TEXT REFERENCES vessels(id) ON DELETE SET NULL;
        ALTER TABLE regatta_members ADD COLUMN joined_ms INTEGER NOT NULL DEFAULT 0;
        CREATE INDEX regatta_members_by_user ON regatta_members(user_id);
    )sql"},
    {25, "performance_workspaces", R"sql(
        -- Each vessel's performance workspace as its last save wrote it (JSON), with the
        -- revision that save made; a vessel without a row has none saved yet.
        CREATE TABLE performance_workspaces (
            vessel_id  TEXT PRIMARY KEY REFERENCES vessels(id) ON DELETE CASCADE,
            json       TEXT NOT NULL,
            revision   INTEGER NOT NULL,
            updated_ms INTEGER NOT NULL
        );
    )sql"},
    {26, "vessel_settings", R"sql(
        -- The rest of a tracker's configuration; a column left NULL reads as its default.
        ALTER TABLE tracker_configs ADD COLUMN cache_max_points REAL;
        ALTER TABLE tracker_configs ADD COLUMN recording INTEGER;
        ALTER TABLE tracker_configs ADD COLUMN gnss_mode INTEGER;
        ALTER TABLE tracker_configs ADD COLUMN sms_phone TEXT;
        ALTER TABLE tracker_configs ADD COLUMN revision INTEGER NOT NULL DEFAULT 0;
        -- The bytes a vessel's tracker sent and received over its uploads, per UTC day ("yyyy-mm-dd").
        CREATE TABLE cellular_usage (
            vessel_id TEXT NOT NULL REFERENCES vessels(id) ON DELETE CASCADE,
            day       TEXT NOT NULL,
            tx_bytes  INTEGER NOT NULL,
            rx_bytes  INTEGER NOT NULL,
            PRIMARY KEY (vessel_id, day)
        );
        -- Where a vessel's position comes from, its MMSI and the tracker freshness; none: "auto".
        CREATE TABLE position_configs (
            vessel_id        TEXT PRIMARY KEY REFERENCES vessels(id) ON DELETE CASCADE,
            mmsi             TEXT,
            position_source  TEXT NOT NULL,
            fallback_age_sec REAL NOT NULL,
            primed_ms        INTEGER,
            updated_ms       INTEGER NOT NULL
        );
    )sql"},
    {27, "ingest_point_speeds", R"sql(
        -- Each upload's speed over ground beside its JSON (NULL without a plausible one), and an
        -- index in time order that holds it: the speed records walk weeks of uploads from the
        -- index alone, without reading a single point's text.
        ALTER TABLE ingest_points ADD COLUMN sog REAL;
        UPDATE ingest_points SET sog = CASE WHEN json_valid(point) THEN
            (CASE WHEN json_type(point, '$.sog') IN ('integer', 'real')
                       AND json_extract(point, '$.sog') BETWEEN 0 AND 100
                  THEN json_extract(point, '$.sog') END) END;
        DROP INDEX ingest_points_by_vessel;
        CREATE INDEX ingest_points_by_vessel ON ingest_points(vessel_id, ts_ms, id, sog);
    )sql"},
};

} // namespace

std::span<const Migration> Schema::migrations()
{
    return kMigrations;
}
