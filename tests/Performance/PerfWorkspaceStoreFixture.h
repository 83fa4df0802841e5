#pragma once

#include "Performance/PerfFiles.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfValidation.h"
#include "Performance/PerfWorkspaceStore.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Core/JSONDecode.h"
#include "Engine/OfflineStore.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroFuture>
#include <QtCore/QDir>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QSignalSpy>

inline constexpr qint64 kPerfStoreNow = 1'800'000'000'000;

/** The example workspace with its polar renamed: a workspace told apart from the example and the account's. */
inline PerfWorkspace namedWorkspace(const QString &name)
{
    PerfWorkspace workspace = PerfMath::newWorkspace(PerfMath::examplePolar());
    workspace.polar.name = name;
    workspace.reference.name = name;
    return workspace;
}

/** Writes a draft file as the store writes it. */
inline void writeDraft(const QString &path, const PerfWorkspace &workspace, qint64 revision, std::optional<bool> dirty)
{
    PerfStored stored;
    stored.workspace = workspace;
    stored.revision = revision;
    stored.dirty = dirty;
    ASSERT_TRUE(AtomicFile::write(path, PerfCoding::encode(stored)));
}

/** The draft file as it lies on disk, unchecked; none when missing or unreadable. */
inline std::optional<PerfStored> readDraft(const QString &path)
{
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes)
        return std::nullopt;
    try {
        return JSONDecode::record<PerfStored>(*bytes);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

/**
 * Lets the file thread finish what it was asked, and its results come back. A draft write that
 * waited for the one before it is handed over when that one's result comes back: a few rounds
 * see it written too.
 */
inline void perfSettle(OfflineStore &offline)
{
    for (int round = 0; round < 3; ++round) {
        TestAsync::await([](OfflineStore &store) -> QCoro::Task<> {
            QFuture<int> done = store.onFileThread([] { return 0; });
            co_await done;
        }(offline));
        TestAsync::spin();
    }
}

/** The store over the stand-in server with the demo account signed in, in virtual time. */
class PerfStoreServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kPerfStoreNow)}});
        const PLUser user = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        ASSERT_EQ(user.vessels.size(), 2u);
        userId = user.id;
        sailing = user.vessels[0].id;
        inPort = user.vessels[1].id;
    }

    [[nodiscard]] QString folder() const { return offline.directory(QStringLiteral("performance")); }

    void settle() { perfSettle(offline); }

    void attach(std::optional<QString> user, const QString &vessel)
    {
        TestAsync::await(store.attach(std::move(user), vessel));
        settle();
    }

    [[nodiscard]] static QString performancePath(const QString &vessel)
    {
        return QStringLiteral("/api/v1/vessels/") + vessel + QStringLiteral("/performance");
    }

    /** The next request of `method` to the vessel's workspace gets `status` and `body`, after `delayMs`. */
    void fault(const QString &vessel, const char *method, int status, const QByteArray &body, int delayMs = 0)
    {
        QJsonObject spec{{QStringLiteral("path"), performancePath(vessel)},
                         {QStringLiteral("method"), QString::fromLatin1(method)}};
        if (status)
            spec[QStringLiteral("status")] = status;
        if (!body.isNull())
            spec[QStringLiteral("body")] = QString::fromUtf8(body);
        if (delayMs)
            spec[QStringLiteral("delayMs")] = delayMs;
        (void)server.callTestHook(QStringLiteral("faults"), spec);
    }

    /** The account's copy as the store takes it: read and validated. */
    PerfWorkspace accountWorkspace(const QString &vessel)
    {
        const PerfRemote remote = JSONDecode::record<PerfRemote>(TestAsync::await(
            client.data(QStringLiteral("vessels/") + APIClient::segment(vessel) + QStringLiteral("/performance"), {}, 20)));
        if (!remote.workspace || remote.workspace->isNull())
            return {};
        return PerfMath::validateWorkspace(JSONDecode::record<PerfWorkspace>(*remote.workspace));
    }

    /** Every reply the client's network manager finished so far. */
    [[nodiscard]] qsizetype requestCount() const { return replies.count(); }

    /** The drafts of the vessel moved aside as unreadable, in the account's folder. */
    [[nodiscard]] QStringList asideFiles(const QString &vessel) const
    {
        const QDir account(PerfFiles::accountFolder(folder(), userId));
        QStringList found;
        for (const QString &name : account.entryList({QStringLiteral("*-unreadable-*.json")}, QDir::Files)) {
            if (name.contains(vessel))
                found << account.filePath(name);
        }
        return found;
    }

    // seeded at kPerfStoreNow: the logbook's sailed morning ends an hour before it, whatever the date of the run
    DevServer server{{QStringLiteral("--test-now-ms"), QString::number(kPerfStoreNow)}};
    TestAsync::VirtualTime time{kPerfStoreNow};
    APIClient client{time.clock()};
    QSignalSpy replies{client.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished};
    QTemporaryDir temporary;
    OfflineStore offline{temporary.filePath(QStringLiteral("offline"))};
    PerfWorkspaceStore store{client, time.clock(), folder(),
                             [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    QString userId;
    QString sailing;
    QString inPort;
};
