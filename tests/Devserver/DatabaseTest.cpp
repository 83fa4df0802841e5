/*
 * Tests the Database wrapper around SQLite: bound parameters, errors, nested transactions and
 * migrations. The fixture gives each test a new database with an empty boats table, while the
 * migration test opens one file twice to act out a restart.
 */
#include "devserver/Database.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DatabaseTest : public ::testing::Test
{
protected:
    // The UNIQUE name serves the duplicate test, and the nullable length serves the isNull check.
    void SetUp() override { db.executeScript("CREATE TABLE boats (name TEXT NOT NULL UNIQUE, length REAL)"); }

    // COUNT returns a row even for an empty table, so the result can be read without a check.
    [[nodiscard]] std::int64_t boatCount() { return db.queryOne("SELECT COUNT(*) FROM boats")->integer(0); }

    Database db;
};

} // namespace

TEST_F(DatabaseTest, ParametersTravelAsDataNeverAsSql)
{
    // Pasted into the SQL, this text would close the value and drop the table. Bound as a
    // parameter it is just an odd name, and the count at the end shows that the table is still
    // there.
    const std::string hostile = "x'); DROP TABLE boats; --";
    db.execute("INSERT INTO boats (name, length) VALUES (?, ?)", {hostile, 9.5});
    const auto row = db.queryOne("SELECT name, length FROM boats WHERE name = ?", {hostile});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(0), hostile);
    EXPECT_DOUBLE_EQ(row->real(1), 9.5);
    EXPECT_EQ(boatCount(), 1);
}

TEST_F(DatabaseTest, MisuseIsReportedNotIgnored)
{
    // A placeholder without a value throws instead of being stored as NULL.
    EXPECT_THROW(db.execute("INSERT INTO boats (name) VALUES (?)", {}), DatabaseError);
    // One call runs one statement: text after the semicolon is an error and not skipped.
    EXPECT_THROW(db.execute("INSERT INTO boats (name) VALUES (?); DELETE FROM boats", {"a"}), DatabaseError);
    db.execute("INSERT INTO boats (name) VALUES (?)", {"Alizé"});
    // Caught by hand, because the error itself must be asked whether a constraint caused it.
    try {
        db.execute("INSERT INTO boats (name) VALUES (?)", {"Alizé"});
        FAIL() << "a duplicate name was accepted";
    } catch (const DatabaseError &error) {
        EXPECT_TRUE(error.isConstraint());
    }
    const auto row = db.queryOne("SELECT name, length FROM boats");
    EXPECT_TRUE(row->isNull(1));
    // The name is text, and reading it as an integer throws rather than giving 0.
    EXPECT_THROW((void)row->integer(0), DatabaseError);
}

TEST_F(DatabaseTest, TransactionKeepsAllOrNothing)
{
    db.transaction([&] { db.execute("INSERT INTO boats (name) VALUES (?)", {"kept"}); });
    // The exception undoes the insert and still reaches the caller.
    EXPECT_THROW(db.transaction([&] {
        db.execute("INSERT INTO boats (name) VALUES (?)", {"dropped"});
        throw std::runtime_error("abandon");
    }),
                 std::runtime_error);
    EXPECT_EQ(boatCount(), 1);

    // An inner unit that fails is undone alone when the outer one carries on.
    db.transaction([&] {
        db.execute("INSERT INTO boats (name) VALUES (?)", {"outer"});
        try {
            db.transaction([&] {
                db.execute("INSERT INTO boats (name) VALUES (?)", {"inner"});
                throw std::runtime_error("inner fails");
            });
        } catch (const std::runtime_error &) {
        }
    });
    EXPECT_EQ(boatCount(), 2);
    EXPECT_FALSE(db.queryOne("SELECT 1 FROM boats WHERE name = ?", {"inner"}));
}

TEST(DatabaseFileTest, MigrationsRunOnceAcrossRestarts)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("server.sqlite")).toStdString();
    const Migration first[] = {
        {1, "boats", "CREATE TABLE boats (name TEXT)"},
        {2, "seed", "INSERT INTO boats (name) VALUES ('Alizé')"},
    };
    const Migration later[] = {first[0], first[1], {3, "crews", "CREATE TABLE crews (name TEXT)"}};
    {
        // The inner scope closes the file before it is opened again below.
        Database db(path);
        db.migrate(first);
    }
    Database db(path);
    db.migrate(later); // 1 and 2 would fail or duplicate the row if they ran again
    EXPECT_EQ(db.queryOne("SELECT COUNT(*) FROM boats")->integer(0), 1);
    EXPECT_EQ(db.queryOne("SELECT COUNT(*) FROM schema_migrations")->integer(0), 3);
    // It holds password hashes and device keys: its owner alone may read it.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(path)),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}
