// The position-source choice, read from and written to a settings file of the test's own.
#include "NMEA/GPS/GPSSourceStore.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

// A setting as found at start and the source it must lead to. An invalid QVariant stands for a key
// that was never written.
struct StoredCase
{
    std::string name;
    QVariant stored;
    GPSSourceStore::Source source;
    friend void PrintTo(const StoredCase &c, std::ostream *os) { *os << c.name; }
};

class GPSSourceStoreStartTest : public ::testing::TestWithParam<StoredCase>
{
};

} // namespace

TEST_P(GPSSourceStoreStartTest, OnlyTheExactTextNmeaSelectsTheFeed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.ini"_s);
    // The temporary QSettings is destroyed at the end of this statement, which writes the value
    // out before the store opens the same path.
    if (GetParam().stored.isValid())
        QSettings(path, QSettings::IniFormat).setValue(QString::fromLatin1(GPSSourceStore::kSourceKey), GetParam().stored);
    GPSSourceStore store(std::make_unique<QSettings>(path, QSettings::IniFormat));
    EXPECT_EQ(store.source(), GetParam().source);
}

// A missing key, another word and the capitals "NMEA" all give Phone, so the comparison is
// case-sensitive and Phone is the fall-back.
INSTANTIATE_TEST_SUITE_P(Stored, GPSSourceStoreStartTest,
                         ::testing::Values(StoredCase{"Missing", QVariant(), GPSSourceStore::Source::Phone},
                                           StoredCase{"Phone", u"phone"_s, GPSSourceStore::Source::Phone},
                                           StoredCase{"Nmea", u"nmea"_s, GPSSourceStore::Source::Nmea},
                                           StoredCase{"UpperCase", u"NMEA"_s, GPSSourceStore::Source::Phone},
                                           StoredCase{"Other", u"gps"_s, GPSSourceStore::Source::Phone}),
                         [](const auto &info) { return info.param.name; });

// Setting the value already held emits no signal: two calls with Nmea give one notification.
TEST(GPSSourceStoreTest, AChangeIsWrittenAndNotifiedOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.ini"_s);
    GPSSourceStore store(std::make_unique<QSettings>(path, QSettings::IniFormat));
    QSignalSpy changed(&store, &GPSSourceStore::sourceChanged);
    store.setSource(GPSSourceStore::Source::Nmea);
    store.setSource(GPSSourceStore::Source::Nmea);
    EXPECT_EQ(changed.count(), 1);
    // A second store on the same path sees Nmea while the first still exists, so the change does
    // not wait for the first store's destruction.
    GPSSourceStore reread(std::make_unique<QSettings>(path, QSettings::IniFormat));
    EXPECT_EQ(reread.source(), GPSSourceStore::Source::Nmea);
    store.setSource(GPSSourceStore::Source::Phone);
    // Going back to Phone writes the word "phone"; the key is not simply removed, although a
    // missing key would read the same.
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(QString::fromLatin1(GPSSourceStore::kSourceKey)), u"phone"_s);
}
