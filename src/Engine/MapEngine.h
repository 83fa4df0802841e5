#pragma once

#include "Core/Clock.h"
#include "Core/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <functional>
#include <stdexcept>

/** A call the map page could not take or answer; the text is French and may be shown. */
class MapEngineError : public std::runtime_error
{
public:
    explicit MapEngineError(const QString &message);
    [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
};

/**
 * One map of the program, created by name: the map page in a web view and the bridge that
 * carries calls to it. It is ready once the page has loaded and answered its start-up call.
 * The hidden shared engine services() answers the calls that need no visible map. Main
 * thread only.
 */
class MapEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)

public:
    /** Carries one call to the page: the page function's name and its argument object. */
    using PageCall = std::function<QCoro::Task<JSONValue>(QString function, JSONValue arguments)>;

    explicit MapEngine(QString name, QObject *parent = nullptr);

    /** The hidden engine named "services", created on first use and kept for the process. */
    [[nodiscard]] static MapEngine &services();

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] bool isReady() const { return m_isReady; }

    /** Set by the bridge: true once the page answered its start-up call, false while it (re)loads. */
    void setReady(bool isReady);
    /** Installs the bridge that carries page calls; none leaves raw() failing. */
    void setPageCall(PageCall call) { m_pageCall = std::move(call); }

    /**
     * Waits until the engine is ready, at most `limit` on `clock`; true when it is ready,
     * false when the limit passed first (or the engine went away).
     */
    QCoro::Task<bool> ready(Clock &clock, Clock::Duration limit);

    /** Calls the page function `function` with `arguments` and returns its reply; throws MapEngineError. */
    QCoro::Task<JSONValue> raw(QString function, JSONValue arguments);

Q_SIGNALS:
    void isReadyChanged();

private:
    QString m_name;
    bool m_isReady = false;
    PageCall m_pageCall;
};
