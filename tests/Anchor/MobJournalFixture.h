#pragma once

#include "Anchor/MobJournal.h"
#include "Core/APIClient.h"
#include "Shared/MobTargetStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

/**
 * The devserver with a client signed in as its demo account, virtual time started near now, a
 * boat state the test sets, weather answers the test sets, and journals built on them over
 * one outbox folder (a new journal is a restarted program).
 */
class MobJournalFixture : public ::testing::Test
{
protected:
    MobJournalFixture();
    ~MobJournalFixture() override;

    [[nodiscard]] std::unique_ptr<MobJournal> makeJournal();
    /** The next `count` requests to `path` get `status` (0: the real answer) after `delayMs`. */
    void fault(const QString &path, const QString &method, int status, int count = 1, int delayMs = 0,
               const QString &body = QStringLiteral(R"({"error":"Refusé par le serveur."})"));
    /** Switches the server to virtual time: a fault's delay holds its request until release(). */
    void holdRequests();
    void release(int ms);
    /** The number of requests the server holds. */
    [[nodiscard]] int held();
    [[nodiscard]] QString entriesPath() const;
    /** The vessel's man-overboard entries on the server, archived ones included. */
    [[nodiscard]] std::vector<MobJournalEntry> serverEntries();
    /** Posts an entry straight to the server: a "mob" as the button writes it unless told another origin. */
    MobJournalEntry postEntry(const QString &action, double occurredAt, const QString &origin = {}, MobDetails details = {});
    /** Moves virtual time on by whole seconds, letting each tick's poll finish. */
    void step(MobJournal &journal, int seconds);

    /** Half a minute before the next whole hour, so the poll window moves on after 30 s. */
    TestAsync::VirtualTime time{(QDateTime::currentMSecsSinceEpoch() / 3'600'000 + 1) * 3'600'000 - 30'000};
    DevServer server;
    std::unique_ptr<APIClient> client;
    PLUser user;
    std::optional<QString> userId;
    std::optional<QString> selected;
    BoatState boat;
    MobWeather::Vectors weather;
    int weatherCalls = 0;
    QTemporaryDir folder;
    /** Where the journals publish the alert's target; none when null. */
    MobTargetStore *target = nullptr;
};
