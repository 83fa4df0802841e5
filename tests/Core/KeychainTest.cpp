// Runs against the real Secret Service that the test command starts (gnome-keyring in a
// private D-Bus session). Keys are unique per test: tests run in parallel processes.

#include "Core/Keychain.h"

#include <QtCore/QEventLoop>
#include <QtCore/QUuid>

#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

namespace {
class KeychainTest : public ::testing::Test
{
protected:
    // Gives test.<uuid>.<name>. With an empty name it ends in a dot and serves as a prefix for
    // another key.
    QString key(const char *name) const
    {
        return QStringLiteral("test.") + m_prefix + u'.' + QString::fromLatin1(name);
    }
    // GoogleTest builds a new fixture object for each test, so each test draws its own UUID.
    QString m_prefix = QUuid::createUuid().toString(QUuid::WithoutBraces);
};
} // namespace

TEST_F(KeychainTest, RoundTripAndOverwrite)
{
    const QString k = key("session");
    Keychain::set(QStringLiteral("pelorin_session=abc"), k);
    EXPECT_EQ(Keychain::get(k), QStringLiteral("pelorin_session=abc"));
    Keychain::set(QStringLiteral("pelorin_session=déf"), k);
    EXPECT_EQ(Keychain::get(k), QStringLiteral("pelorin_session=déf"));
    Keychain::remove(k);
    EXPECT_EQ(Keychain::get(k), std::nullopt);
}

TEST_F(KeychainTest, EmptyOrNoneDeletes)
{
    const QString k = key("user");
    Keychain::set(QStringLiteral("x"), k);
    Keychain::set(QString(), k);
    EXPECT_EQ(Keychain::get(k), std::nullopt);
    // Stored again so that the std::nullopt below has an entry to delete; otherwise the last check
    // would pass on the earlier deletion.
    Keychain::set(QStringLiteral("x"), k);
    Keychain::set(std::nullopt, k);
    EXPECT_EQ(Keychain::get(k), std::nullopt);
}

TEST_F(KeychainTest, DeletingAMissingKeyIsQuiet)
{
    Keychain::remove(key("missing"));
    EXPECT_EQ(Keychain::get(key("missing")), std::nullopt);
}

TEST_F(KeychainTest, KeysDifferByExactText)
{
    // 42 and 042 are equal as numbers, so the two entries stay apart only if the device id is kept
    // as text, leading zero included.
    const QString a = key("") + PLStorageKey::device(QStringLiteral("42"));
    const QString b = key("") + PLStorageKey::device(QStringLiteral("042"));
    Keychain::set(QStringLiteral("k42"), a);
    Keychain::set(QStringLiteral("k042"), b);
    EXPECT_EQ(Keychain::get(a), QStringLiteral("k42"));
    EXPECT_EQ(Keychain::get(b), QStringLiteral("k042"));
    Keychain::remove(a);
    Keychain::remove(b);
    EXPECT_EQ(PLStorageKey::device(QStringLiteral("042")), QStringLiteral("pl.deviceKey.042"));
}

TEST_F(KeychainTest, InvalidUtf8ReadsAsNone)
{
    const QString k = key("binary");
    // Written through QKeychain itself, because Keychain::set() is given text here and these bytes
    // are not valid text.
    QKeychain::WritePasswordJob job(Keychain::service());
    // The job lives on the stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setKey(k);
    // The bytes 0xFF and 0xFE never occur in UTF-8, so decoding has to fail.
    job.setBinaryData(QByteArray("\xff\xfe\x80", 3));
    QEventLoop loop;
    // Connected before start(), so the end of the job cannot be missed and leave the loop running.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    ASSERT_EQ(job.error(), QKeychain::NoError) << job.errorString().toStdString();
    EXPECT_EQ(Keychain::get(k), std::nullopt);
    Keychain::remove(k);
}
