#pragma once

#include "Auth/ServerProbe.h"

#include <QCoro/QCoroTask>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqml.h>

class AuthStore;
class Clock;

/**
 * The server settings sheet's state: the address being edited against the address rules,
 * its connection test, saving it (which signs out first) and the return to the built-in
 * default server. Starts from the stored address each time it is made. Main thread.
 */
class ServerSettingsForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY fieldChanged)
    Q_PROPERTY(bool canTest READ canTest NOTIFY probeChanged)
    Q_PROPERTY(bool hasChanged READ hasChanged NOTIFY configChanged)
    Q_PROPERTY(bool isDefault READ isDefault NOTIFY configChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(ProbeState probeState READ probeState NOTIFY probeChanged)
    Q_PROPERTY(QString probeText READ probeText NOTIFY probeChanged)
    Q_PROPERTY(QString currentAddress READ currentAddress NOTIFY configChanged)
    Q_PROPERTY(QString apiRootPath READ apiRootPath NOTIFY configChanged)
    Q_PROPERTY(QString defaultAddress READ defaultAddress CONSTANT)

public:
    enum class ProbeState { Idle, Running, Reachable, Degraded, Failed };
    Q_ENUM(ProbeState)

    /** Over AuthStore::shared() and Clock::shared(). */
    explicit ServerSettingsForm(QObject *parent = nullptr);
    ServerSettingsForm(AuthStore &store, Clock &clock, QObject *parent);

    [[nodiscard]] const QString &field() const { return m_field; }
    /** An edit brings the connection test back to idle. */
    void setField(const QString &field);
    /** The refusal message of the typed address, empty when it is acceptable. */
    [[nodiscard]] QString problem() const;
    [[nodiscard]] bool canTest() const;
    [[nodiscard]] bool hasChanged() const;
    [[nodiscard]] bool isDefault() const;
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    [[nodiscard]] ProbeState probeState() const { return ProbeState(int(m_probe.kind())); }
    [[nodiscard]] QString probeText() const { return m_probe.text(); }
    [[nodiscard]] static QString currentAddress();
    /** The percent-encoded path of the stored server's API root ("/api/v1" without a base path). */
    [[nodiscard]] static QString apiRootPath();
    [[nodiscard]] static QString defaultAddress();

    /** Tests the typed address; nothing when it is refused. */
    Q_INVOKABLE void test();
    /** Signs out, stores the typed address and asks to close; nothing when refused or unchanged. */
    Q_INVOKABLE void save();
    /** Signs out unless the default is stored already, forgets the stored address, refills the field. */
    Q_INVOKABLE void restoreDefault();

Q_SIGNALS:
    void fieldChanged();
    void probeChanged();
    void configChanged();
    void isSavingChanged();
    /** The sheet should close: the new address is stored. */
    void dismissRequested();

private:
    QCoro::Task<> runTest();
    QCoro::Task<> runSave();
    QCoro::Task<> runRestoreDefault();
    void setProbe(ServerProbe probe);
    void setIsSaving(bool saving);

    AuthStore &m_store;
    Clock &m_clock;
    QString m_field;
    ServerProbe m_probe;
    bool m_isSaving = false;
};
