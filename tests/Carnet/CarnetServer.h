#pragma once

#include "Carnet/TrackPostOutbox.h"
#include "Carnet/TrackPostStore.h"
#include "Core/APIClient.h"
#include "Core/NetworkMonitor.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <memory>

/**
 * The devserver, a client signed in as its demo account, the moment store and an outbox in
 * this test's own folder; time is virtual and the tracker's queue count is the test's.
 */
class CarnetServer
{
public:
    CarnetServer();
    ~CarnetServer();

    [[nodiscard]] APIClient &client() { return *m_client; }
    [[nodiscard]] const PLUser &user() const { return m_user; }
    [[nodiscard]] QString vessel(size_t index = 0) const { return m_user.vessels.at(index).id; }
    [[nodiscard]] QString postsPath(const QString &vesselId) const;
    [[nodiscard]] QString mediaPath(const QString &vesselId) const;

    /** An outbox over `folder` (this test's by default) for the signed-in account. */
    [[nodiscard]] std::unique_ptr<TrackPostOutbox> makeOutbox(std::optional<QString> folder = std::nullopt);
    /** The next `count` requests to `path` get `status`. */
    void fault(const QString &path, const QString &method, int status, int count = 1,
               const QString &body = QStringLiteral(R"({"error":"Refusé par le serveur."})"));
    /** Runs one flush of `outbox` to its end. */
    void flushed(TrackPostOutbox &outbox);
    /** The vessel's moments on the server, as its list gives them. */
    [[nodiscard]] std::vector<TrackPost> serverPosts(const QString &vesselId);
    void setOnline(bool online);
    /** Signs the client in as a new account with one vessel; returns the account. */
    PLUser signInAsAnotherAccount();

    TestAsync::VirtualTime time;
    DevServer server;
    NetworkMonitor network;

private:
    std::unique_ptr<APIClient> m_client;

public:
    TrackPostStore store;
    qint64 queuedPositions = 0;
    QString folder;

private:
    PLUser m_user;
};

/** A prepared photo: JPEG bytes of a small image, with its size and preview. */
[[nodiscard]] ChatOutgoingMedia carnetPhoto(int width = 64, int height = 48);
