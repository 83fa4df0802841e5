#pragma once

#include "Core/APIClient.h"
#include "Core/NetworkMonitor.h"
#include "Logbook/LogbookEntry.h"
#include "Logbook/LogbookJournal.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonObject>

#include <memory>

/**
 * The devserver and a client signed in as its demo account (two vessels), for the outbox
 * and store tests; time is virtual. Faults are scripted on exact paths through the server's
 * test hook, and the server's own clock can hold a request until the test releases it.
 */
class LogbookServer
{
public:
    LogbookServer();
    ~LogbookServer();

    [[nodiscard]] APIClient &client() { return *m_client; }
    [[nodiscard]] const QString &userId() const { return m_user.id; }
    [[nodiscard]] QString vessel(size_t index = 0) const { return m_user.vessels.at(index).id; }
    [[nodiscard]] QString entriesPath(const QString &vesselId) const;
    [[nodiscard]] QString journalPath(const QString &vesselId) const;
    [[nodiscard]] QString postsPath(const QString &vesselId) const;

    /** The next `count` requests to `path` get `status` (0: the real answer) after `delayMs`. */
    void fault(const QString &path, const QString &method, int status, int count = 1, int delayMs = 0,
               const QString &body = QStringLiteral(R"({"error":"Refusé par le serveur."})"));
    /** The next `count` calls of `method` to `path` break off before their body: the connection is lost. */
    void cut(const QString &path, const QString &method, int count = 1);
    /** The vessel's journal and moments both break off once: the server cannot be reached. */
    void cutJournalAndPosts(const QString &vesselId);
    /** Switches the server to virtual time: a fault's delay holds its request until release(). */
    void holdRequests();
    void release(int ms);
    /** Runs the event loop until the server holds `count` delayed requests. */
    void awaitHeld(int count);
    /** Signs the client in again (after a 401 ended its session). */
    void signInAgain();
    /** The ids of the vessel's entries on the server in the window, repeated ids included. */
    [[nodiscard]] QStringList serverEntryIds(const QString &vesselId, qint64 from = 0, qint64 to = 4'000'000'000'000);

    TestAsync::VirtualTime time;
    DevServer server;
    NetworkMonitor network;

private:
    std::unique_ptr<APIClient> m_client;
    PLUser m_user;
};

/** The last six hours of real time as a navigation window of that id and name (the demo track lies within). */
[[nodiscard]] LogbookOuting logbookRecentNavigation(const QString &id, const QString &name);
/** An observation note at `at`. */
[[nodiscard]] LogbookEntryDraft logbookNoteDraft(qint64 at, const QString &note);

/** A test's own folder name, so tests of one process never share files. */
[[nodiscard]] QString logbookTestFolder();
