#pragma once

#include "Core/APIClient.h"
#include "Core/NetworkMonitor.h"
#include "Engine/EngineScheme.h"
#include "Engine/OfflineStore.h"

#include "EngineTestClient.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

/**
 * An origin server with its own client, an online network monitor, a blob store and a map
 * page folder in private temporary folders; requests go over real loopback connections.
 */
class EngineSchemeFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** One request on a fresh connection, with the right Host and key unless given others. */
    [[nodiscard]] std::optional<EngineRawReply> fetch(const QByteArray &method, const QByteArray &target,
                                                      const QList<QPair<QByteArray, QByteArray>> &headers = {},
                                                      const QByteArray &body = {});
    [[nodiscard]] QByteArray request(const QByteArray &method, const QByteArray &target,
                                     const QList<QPair<QByteArray, QByteArray>> &headers = {},
                                     const QByteArray &body = {}) const;
    /** Writes a file of the map page's folder. */
    void writePageFile(const QString &name, const QByteArray &bytes);
    /** A new origin with the same services under `rules` (shorter limits, fewer connections). */
    void restartWith(const HttpLimits &rules);
    /** The headers a route set: those the server adds to keep or close the connection left out. */
    [[nodiscard]] static QList<QPair<QByteArray, QByteArray>> routeHeaders(const EngineRawReply &reply);

    QTemporaryDir pageDir;
    QTemporaryDir storeDir;
    NetworkMonitor network;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<OfflineStore> offline;
    std::unique_ptr<EngineScheme> scheme;
};
