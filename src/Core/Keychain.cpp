#include "Core/Keychain.h"

#include <QtCore/QEventLoop>
#include <QtCore/QStringDecoder>

#include <qt6keychain/keychain.h>

namespace {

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
    QKeychain::ReadPasswordJob job(QString::fromUtf16(kService));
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
    QKeychain::WritePasswordJob job(QString::fromUtf16(kService));
    job.setKey(key);
    job.setBinaryData(text->toUtf8());
    runJob(job); // a failed write leaves the keychain as it was
}

void Keychain::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(QString::fromUtf16(kService));
    job.setKey(key);
    runJob(job);
}

QString PLStorageKey::device(const QString &vesselId)
{
    return QStringLiteral("pl.deviceKey.") + vesselId;
}
