#include "Core/Keychain.h"

#include <QtCore/QEventLoop>
#include <QtCore/QStringDecoder>

#include <qt6keychain/keychain.h>

#include <set>
#include <utility>

namespace {

QString &serviceName()
{
    static QString name = QStringLiteral("com.pelorinlink.app");
    return name;
}

/** Under a tests' service: the keys this process stored there, for removeTestItems(). */
struct TestItems
{
    bool recording = false;
    std::set<QString> keys;
};

TestItems &testItems()
{
    static TestItems items;
    return items;
}

/** Runs a keychain job to its end; the Secret Service answers over D-Bus, so we wait in a local loop. */
bool runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished) // a job may fail at once, before it reaches the Secret Service
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError;
}

} // namespace

std::optional<QString> Keychain::get(const QString &key)
{
    QKeychain::ReadPasswordJob job(Keychain::service());
    job.setKey(key);
    if (!runJob(job))
        return std::nullopt;
    const QByteArray data = job.binaryData();
    if (data.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
}

void Keychain::set(const std::optional<QString> &text, const QString &key)
{
    if (!text || text->isEmpty()) {
        remove(key);
        return;
    }
    QKeychain::WritePasswordJob job(Keychain::service());
    job.setKey(key);
    job.setBinaryData(text->toUtf8());
    runJob(job); // a failed write leaves the keychain as it was
    if (testItems().recording)
        testItems().keys.insert(key);
}

void Keychain::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(Keychain::service());
    job.setKey(key);
    runJob(job);
    testItems().keys.erase(key);
}

QString Keychain::service()
{
    return serviceName();
}

void Keychain::useServiceForTests(const QString &service)
{
    serviceName() = service;
    testItems().recording = true;
}

void Keychain::removeTestItems()
{
    const std::set<QString> keys = std::exchange(testItems().keys, {});
    for (const QString &key : keys)
        remove(key);
}

QString PLStorageKey::device(const QString &vesselId)
{
    return QStringLiteral("pl.deviceKey.") + vesselId;
}
