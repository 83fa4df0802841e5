#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/**
 * SQL text fixed at compile time. Only a string literal converts to it, so no statement can
 * ever be built from input: values always travel as bound parameters ("?").
 */
class Sql
{
public:
    template<std::size_t N>
    consteval Sql(const char (&text)[N]) // implicit on purpose: call sites pass the literal
        : m_text(text)
    {
    }

    [[nodiscard]] const char *text() const { return m_text; }

private:
    const char *m_text;
};

/** One step of the schema: applied once, in version order, and recorded in the database. */
struct Migration
{
    int version;
    const char *name;
    Sql script;
};

/** A failed statement; `isConstraint()` tells a broken UNIQUE, FOREIGN KEY or CHECK rule. */
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const std::string &what, bool constraint = false);
    [[nodiscard]] bool isConstraint() const { return m_constraint; }

private:
    bool m_constraint;
};

/** A value bound to a parameter or read from a column; nullptr is SQL NULL. */
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

/** One result row; the getters throw DatabaseError when the column holds another type. */
class SqlRow
{
public:
    explicit SqlRow(std::vector<SqlValue> values);

    [[nodiscard]] std::size_t size() const { return m_values.size(); }
    [[nodiscard]] bool isNull(std::size_t column) const;
    [[nodiscard]] const std::string &text(std::size_t column) const;
    [[nodiscard]] std::int64_t integer(std::size_t column) const;
    [[nodiscard]] double real(std::size_t column) const;

private:
    const SqlValue &at(std::size_t column) const;
    std::vector<SqlValue> m_values;
};

/**
 * One SQLite connection shared by every request thread: statements are prepared once,
 * take their values as bound parameters only, and run one at a time under a lock.
 */
class Database
{
public:
    /** Wall time in Unix epoch milliseconds, as every table stores it; the test clock's time once a test set it. */
    [[nodiscard]] static std::int64_t nowMs();
    /** Makes nowMs() answer `ms` from now on (the test hooks' virtual clock). */
    static void setTestNowMs(std::int64_t ms);
    /** The text, or SQL NULL when there is none. */
    [[nodiscard]] static SqlValue orNull(const std::optional<std::string> &text);

    /** Opens or creates the file at `path` (readable by its owner only), or a private in-memory database when empty. */
    explicit Database(const std::string &path = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /** Every row of a query; `params` fill its "?" in order and must match their count. */
    [[nodiscard]] std::vector<SqlRow> query(Sql sql, std::initializer_list<SqlValue> params = {});
    /** The first row of a query, or nullopt when it has none. */
    [[nodiscard]] std::optional<SqlRow> queryOne(Sql sql, std::initializer_list<SqlValue> params = {});
    /** Runs a statement that returns no rows; gives the number of rows it changed. */
    int execute(Sql sql, std::initializer_list<SqlValue> params = {});

    /**
     * Runs `work` as one unit: everything it wrote is kept, or nothing when it throws (the
     * exception goes on). Other threads wait meanwhile; nested calls nest as savepoints.
     */
    template<typename Work>
    std::invoke_result_t<Work> transaction(Work &&work)
    {
        std::lock_guard lock(m_mutex);
        executeScript("SAVEPOINT unit");
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
                work();
                executeScript("RELEASE unit");
            } else {
                auto result = work();
                executeScript("RELEASE unit");
                return result;
            }
        } catch (...) {
            executeScript("ROLLBACK TO unit");
            executeScript("RELEASE unit");
            throw;
        }
    }

    /** Applies, in order, each migration not yet recorded, each one in its own transaction. */
    void migrate(std::span<const Migration> migrations);

    /** Runs constant SQL of one or more statements without parameters (schemas, pragmas). */
    void executeScript(Sql script);

private:
    sqlite3_stmt *prepare(Sql sql, std::initializer_list<SqlValue> params);
    [[noreturn]] void fail(const std::string &context) const;

    sqlite3 *m_db = nullptr;
    std::recursive_mutex m_mutex;
    std::unordered_map<const char *, sqlite3_stmt *> m_statements; // keyed by the literal, whose address never changes
};
