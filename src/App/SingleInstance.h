#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QLocalServer;

/**
 * One running program per user: the first instance listens on a local socket in the
 * user's runtime folder; a later one hands it the links it was started with and quits.
 * Each link travels as one UTF-8 line. Main thread.
 */
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaximumLinkBytes = 8192;

    /** Listens on `socketPath` (a full path) once listen() is called. */
    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    /** The socket of this user: "pelorinlink.sock" in $XDG_RUNTIME_DIR, else in the temp folder with the uid. */
    [[nodiscard]] static QString defaultSocketPath();

    /** Becomes the running instance, replacing a socket left by one that died; false when that fails. */
    bool listen();
    /**
     * Sends `links` to the instance listening on `socketPath`; false when none answers, true
     * when it took them (even an empty list: the caller then only quits).
     */
    [[nodiscard]] static bool forward(const QString &socketPath, const QStringList &links);

Q_SIGNALS:
    /** Another instance was started: the window should come to the front. */
    void activationRequested();
    /** A link another instance was started with, trimmed, never empty. */
    void linkReceived(const QString &link);

private:
    void accept();

    QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
};
