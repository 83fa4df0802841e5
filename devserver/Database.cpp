/*
 * Wraps one SQLite connection in typed calls. query and execute take the lock, get a cached
 * statement with its values bound from prepare, step it to its end and let a guard reset it.
 * queryOne and migrate build on these; the mutex is recursive, so they can run inside a
 * transaction that already holds it. SQLite errors in statements and scripts pass through fail,
 * which throws DatabaseError and marks broken constraints. The clock is separate, process-wide
 * state that a test can pin.
 */
#include "devserver/Database.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>

namespace {

bool isConstraintCode(int code)
{
    // Extended codes keep the primary code in their low byte: 2067, a broken UNIQUE rule, is
    // 0x813, and 0x13 is SQLITE_CONSTRAINT.
    return (code & 0xff) == SQLITE_CONSTRAINT;
}

/** Resets a cached statement when the call that used it ends, so it holds no lock or row. */
class ResetOnExit
{
public:
    explicit ResetOnExit(sqlite3_stmt *statement)
        : m_statement(statement)
    {
    }
    ~ResetOnExit()
    {
        sqlite3_reset(m_statement);
        // A reset alone keeps the bound values, so they are cleared separately; otherwise the
        // cache would hold the last call's texts in memory.
        sqlite3_clear_bindings(m_statement);
    }
    ResetOnExit(const ResetOnExit &) = delete;
    ResetOnExit &operator=(const ResetOnExit &) = delete;

private:
    sqlite3_stmt *m_statement;
};

SqlValue column(sqlite3_stmt *statement, int index)
{
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return std::int64_t(sqlite3_column_int64(statement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, index);
    case SQLITE_NULL:
        return nullptr;
    default: {
        // Text and blobs both end here. The text must be fetched before its size, since fetching
        // may convert the value and the size then counts the converted bytes. A zero-length blob
        // gives a null pointer, read as "". Using the size keeps embedded zero bytes.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, index));
        return std::string(text ? text : "", std::size_t(sqlite3_column_bytes(statement, index)));
    }
    }
}

} // namespace

DatabaseError::DatabaseError(const std::string &what, bool constraint)
    : std::runtime_error(what)
    , m_constraint(constraint)
{
}

SqlRow::SqlRow(std::vector<SqlValue> values)
    : m_values(std::move(values))
{
}

const SqlValue &SqlRow::at(std::size_t column) const
{
    if (column >= m_values.size())
        throw DatabaseError("no column " + std::to_string(column) + " in the row");
    return m_values[column];
}

bool SqlRow::isNull(std::size_t column) const
{
    return std::holds_alternative<std::nullptr_t>(at(column));
}

// The reference points into this row and is valid only as long as the row is.
const std::string &SqlRow::text(std::size_t column) const
{
    if (const auto *value = std::get_if<std::string>(&at(column)))
        return *value;
    throw DatabaseError("column " + std::to_string(column) + " is not text");
}

std::int64_t SqlRow::integer(std::size_t column) const
{
    if (const auto *value = std::get_if<std::int64_t>(&at(column)))
        return *value;
    throw DatabaseError("column " + std::to_string(column) + " is not an integer");
}

double SqlRow::real(std::size_t column) const
{
    const SqlValue &value = at(column);
    if (const auto *number = std::get_if<double>(&value))
        return *number;
    // SQLite may store a whole number as an integer, so 3 is accepted and read as 3.0; text and
    // NULL still throw.
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return double(*number);
    throw DatabaseError("column " + std::to_string(column) + " is not a number");
}

Database::Database(const std::string &path)
{
    const std::string target = path.empty() ? std::string(":memory:") : path;
    if (sqlite3_open_v2(target.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which carries the reason and must be
        // closed. The message is copied first because closing frees it.
        const std::string reason = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw DatabaseError("cannot open the database " + target + ": " + reason);
    }
    if (!path.empty()) {
        // It holds password hashes, session digests and device keys.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // SQLite keeps this setting per connection, not in the file, so each opening has to turn it
    // on.
    executeScript("PRAGMA foreign_keys = ON");
}

Database::~Database()
{
    // Statements go first: sqlite3_close refuses to close a connection that still has any.
    for (auto &[text, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

std::vector<SqlRow> Database::query(Sql sql, std::initializer_list<SqlValue> params)
{
    std::lock_guard lock(m_mutex);
    sqlite3_stmt *statement = prepare(sql, params);
    const ResetOnExit reset(statement);
    std::vector<SqlRow> rows;
    const int columns = sqlite3_column_count(statement);
    for (;;) {
        const int code = sqlite3_step(statement);
        if (code == SQLITE_DONE)
            return rows;
        // fail builds its message before the exception unwinds, so it reads the error before the
        // guard resets the statement.
        if (code != SQLITE_ROW)
            fail(sql.text());
        std::vector<SqlValue> values;
        values.reserve(std::size_t(columns));
        for (int i = 0; i < columns; ++i)
            values.push_back(column(statement, i));
        rows.emplace_back(std::move(values));
    }
}

std::optional<SqlRow> Database::queryOne(Sql sql, std::initializer_list<SqlValue> params)
{
    // The whole result is read before its first row is kept, so a query that matches many rows
    // costs as much here as in query.
    auto rows = query(sql, params);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

int Database::execute(Sql sql, std::initializer_list<SqlValue> params)
{
    std::lock_guard lock(m_mutex);
    sqlite3_stmt *statement = prepare(sql, params);
    const ResetOnExit reset(statement);
    int code = sqlite3_step(statement);
    // A statement with a RETURNING clause yields rows; they are stepped over and dropped so that
    // it runs to its end.
    while (code == SQLITE_ROW)
        code = sqlite3_step(statement);
    if (code != SQLITE_DONE)
        fail(sql.text());
    // Read under the same lock, or another thread's write could replace the count. Statements
    // other than INSERT, UPDATE and DELETE leave the previous count in place.
    return sqlite3_changes(m_db);
}

void Database::executeScript(Sql script)
{
    std::lock_guard lock(m_mutex);
    // Execution stops at the first failing statement; those before it stay applied unless a
    // surrounding transaction rolls them back.
    if (sqlite3_exec(m_db, script.text(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(script.text());
}

void Database::migrate(std::span<const Migration> migrations)
{
    executeScript("CREATE TABLE IF NOT EXISTS schema_migrations ("
                  " version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_ms INTEGER NOT NULL)");
    for (const Migration &migration : migrations) {
        // The check, the script and the record share one transaction: a script that fails leaves
        // no row behind and is tried again at the next call. The return inside skips this
        // migration only. Migrations run in the order of the span, which is not sorted here.
        transaction([&] {
            if (queryOne("SELECT 1 FROM schema_migrations WHERE version = ?", {migration.version}))
                return;
            executeScript(migration.script);
            execute("INSERT INTO schema_migrations (version, name, applied_ms) VALUES (?, ?, ?)",
                    {migration.version, std::string(migration.name), Database::nowMs()});
        });
    }
}

sqlite3_stmt *Database::prepare(Sql sql, std::initializer_list<SqlValue> params)
{
    // A reference into the map: a new text gets a null entry, which the prepare call below fills
    // in place. The failure paths erase the entry, so that no null or finalized statement stays
    // cached.
    sqlite3_stmt *&statement = m_statements[sql.text()];
    if (!statement) {
        const char *tail = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.text(), -1, SQLITE_PREPARE_PERSISTENT, &statement, &tail) != SQLITE_OK) {
            m_statements.erase(sql.text());
            fail(sql.text());
        }
        // SQLite compiles only the first statement and points `tail` at the rest. Refusing
        // leftovers keeps a second statement from being silently ignored.
        if (tail && *tail != '\0') {
            sqlite3_finalize(statement);
            m_statements.erase(sql.text());
            throw DatabaseError(std::string("one statement at a time: ") + sql.text());
        }
    }
    // SQLite would treat a parameter left unbound as NULL, so a wrong count is caught here.
    if (std::size_t(sqlite3_bind_parameter_count(statement)) != params.size())
        throw DatabaseError(std::string("wrong number of parameters for: ") + sql.text());
    // SQLite numbers parameters from 1.
    int index = 1;
    for (const SqlValue &param : params) {
        // Text is bound as SQLITE_TRANSIENT: SQLite copies it, so the cached statement never
        // points into the caller's list.
        const int code = std::visit(
            [&](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>)
                    return sqlite3_bind_null(statement, index);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    return sqlite3_bind_int64(statement, index, value);
                else if constexpr (std::is_same_v<T, double>)
                    return sqlite3_bind_double(statement, index, value);
                else
                    return sqlite3_bind_text(statement, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
            },
            param);
        if (code != SQLITE_OK)
            fail(sql.text());
        ++index;
    }
    return statement;
}

void Database::fail(const std::string &context) const
{
    // The code and message describe the connection's latest call, so callers hold the lock and
    // come here before making another.
    const int code = sqlite3_extended_errcode(m_db);
    throw DatabaseError(std::string(sqlite3_errmsg(m_db)) + " in: " + context, isConstraintCode(code));
}

namespace {
// The minimum means "no test clock": the real one answers.
std::atomic<std::int64_t> testNowMs{std::numeric_limits<std::int64_t>::min()};
} // namespace

std::int64_t Database::nowMs()
{
    using namespace std::chrono;
    // Loaded once, so the value tested is the value returned. Zero and negative times are valid
    // test times.
    if (const std::int64_t test = testNowMs.load(); test != std::numeric_limits<std::int64_t>::min())
        return test;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Database::setTestNowMs(std::int64_t ms)
{
    // Storing the minimum int64 value brings the real clock back.
    testNowMs.store(ms);
}

SqlValue Database::orNull(const std::optional<std::string> &text)
{
    // An empty string stays text; only a missing one becomes NULL.
    return text ? SqlValue(*text) : SqlValue(nullptr);
}
