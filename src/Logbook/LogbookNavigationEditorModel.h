#pragma once

#include "Logbook/LogbookJournal.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class LogbookStore;

/**
 * The sheet in which a navigation window is created or edited: its own copy of the name (cut to
 * 80 user-perceived characters) and of the two bounds, the duration line, the store's error,
 * and the save through the store, during which both buttons are off. A save the store accepts
 * closes the sheet; a refused one keeps the draft as typed. Main thread only.
 */
class LogbookNavigationEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the logbook screen for the window it creates or edits.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    /** Epoch milliseconds. */
    Q_PROPERTY(double start READ start WRITE setStart NOTIFY changed)
    Q_PROPERTY(double end READ end WRITE setEnd NOTIFY changed)
    Q_PROPERTY(QString durationLine READ durationLine NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)

public:
    /** A new window over the last 24 hours before `nowMs`, or `editing`'s own name and bounds. */
    LogbookNavigationEditorModel(LogbookStore &store, std::optional<LogbookOuting> editing, qint64 nowMs,
                                 QObject *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] const QString &name() const { return m_name; }
    /** Keeps the first 80 user-perceived characters. */
    void setName(const QString &name);
    [[nodiscard]] double start() const { return double(m_start); }
    void setStart(double epochMs);
    [[nodiscard]] double end() const { return double(m_end); }
    void setEnd(double epochMs);
    /** Empty unless the end is after the start. */
    [[nodiscard]] QString durationLine() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString confirmLabel() const;

    /** Hands the draft to the store; nothing while a save runs. */
    Q_INVOKABLE void save();
    /** Closes the sheet, unless a save runs. */
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    /** The sheet goes: cancelled, or saved. */
    void closed();

private:
    LogbookStore &m_store;
    const std::optional<LogbookOuting> m_editing;
    QString m_name;
    qint64 m_start = 0;
    qint64 m_end = 0;
    bool m_saving = false;
    /** The error the last refused save of this sheet left in the store; empty after a success. */
    QString m_ownError;
};
