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
};

} // namespace

std::span<const Migration> Schema::migrations()
{
    return kMigrations;
}
