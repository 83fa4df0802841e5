// The remembered NMEA sources over a settings file of the test's own.
#include "NMEA/GPS/NMEASourcePreferences.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Saved = NMEASourceCandidate::Saved;

namespace {

class NMEASourcePreferencesTest : public ::testing::Test
{
protected:
    NMEASourceCandidate candidate(const QString &host, quint16 port = 10110,
                                  NMEATransport transport = NMEATransport::TCP, int rate = 0)
    {
        NMEASourceCandidate c;
        c.transport = transport;
        c.host = host;
        c.port = port;
        c.messagesPerSecond = rate;
        return c;
    }
    QStringList recentHosts()
    {
        QStringList hosts;
        for (const Saved &s : NMEASourcePreferences::recent(m_settings))
            hosts.append(s.host);
        return hosts;
    }

    QTemporaryDir m_dir;
    QSettings m_settings{m_dir.filePath(u"settings.ini"_s), QSettings::IniFormat};
};

} // namespace

TEST_F(NMEASourcePreferencesTest, RememberMovesASourceToTheFrontOnce)
{
    for (const char *host : {"10.0.0.1", "10.0.0.2", "10.0.0.3"})
        NMEASourcePreferences::remember(m_settings, candidate(QString::fromLatin1(host)));
    NMEASourcePreferences::remember(m_settings, candidate(u"10.0.0.1"_s, 10110, NMEATransport::TCP, 42));
    EXPECT_EQ(recentHosts(), (QStringList{u"10.0.0.1"_s, u"10.0.0.3"_s, u"10.0.0.2"_s}));
    EXPECT_EQ(NMEASourcePreferences::saved(m_settings), (Saved{NMEATransport::TCP, u"10.0.0.1"_s, 10110}));
}

TEST_F(NMEASourcePreferencesTest, KeepsTheSixMostRecent)
{
    for (int i = 1; i <= 7; ++i)
        NMEASourcePreferences::remember(m_settings, candidate(u"10.0.0.%1"_s.arg(i)));
    EXPECT_EQ(recentHosts(), (QStringList{u"10.0.0.7"_s, u"10.0.0.6"_s, u"10.0.0.5"_s, u"10.0.0.4"_s,
                                          u"10.0.0.3"_s, u"10.0.0.2"_s}));
}

TEST_F(NMEASourcePreferencesTest, TransportsAreDistinctEntries)
{
    NMEASourcePreferences::remember(m_settings, candidate(u"10.0.0.1"_s, 10110, NMEATransport::UDP));
    NMEASourcePreferences::remember(m_settings, candidate(u"10.0.0.1"_s, 10110, NMEATransport::TCP));
    EXPECT_EQ(NMEASourcePreferences::recent(m_settings).size(), 2u);
}

TEST_F(NMEASourcePreferencesTest, ForgetLeavesTheSavedSource)
{
    NMEASourcePreferences::remember(m_settings, candidate(u"10.0.0.1"_s));
    NMEASourcePreferences::forget(m_settings, Saved{NMEATransport::TCP, u"10.0.0.9"_s, 10110});
    EXPECT_EQ(recentHosts(), QStringList{u"10.0.0.1"_s});
    NMEASourcePreferences::forget(m_settings, Saved{NMEATransport::TCP, u"10.0.0.1"_s, 10110});
    EXPECT_TRUE(recentHosts().isEmpty());
    EXPECT_EQ(m_settings.value(QString::fromLatin1(NMEASourcePreferences::kRecentKey)).toByteArray(), "[]");
    EXPECT_TRUE(NMEASourcePreferences::saved(m_settings));
}

TEST_F(NMEASourcePreferencesTest, UnreadableDataReadsAsNothingAndIsKept)
{
    m_settings.setValue(QString::fromLatin1(NMEASourcePreferences::kSavedKey), QByteArray("{\"host\":1}"));
    m_settings.setValue(QString::fromLatin1(NMEASourcePreferences::kRecentKey), QByteArray("not json"));
    EXPECT_FALSE(NMEASourcePreferences::saved(m_settings));
    EXPECT_TRUE(NMEASourcePreferences::recent(m_settings).empty());
    EXPECT_TRUE(m_settings.contains(QString::fromLatin1(NMEASourcePreferences::kSavedKey)));
    NMEASourcePreferences::remember(m_settings, candidate(u"10.0.0.1"_s));
    EXPECT_EQ(recentHosts(), QStringList{u"10.0.0.1"_s});
}

TEST_F(NMEASourcePreferencesTest, WritingNoneRemovesTheSavedSource)
{
    NMEASourcePreferences::setSaved(m_settings, Saved{NMEATransport::UDP, u"10.0.0.1"_s, 10110});
    EXPECT_EQ(NMEASourcePreferences::saved(m_settings)->transport, NMEATransport::UDP);
    NMEASourcePreferences::setSaved(m_settings, std::nullopt);
    EXPECT_FALSE(m_settings.contains(QString::fromLatin1(NMEASourcePreferences::kSavedKey)));
}
