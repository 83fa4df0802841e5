#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class MapEngine;

/**
 * The object the page sees on the web channel as "bridge": the engine's calls go out as
 * callRequested(id, name, arguments as JSON text); the page answers with reply() and posts its
 * messages with post(), both as JSON text. Texts keep the values' exact JSON form both ways.
 */
class MapEngineBridge : public QObject
{
    Q_OBJECT

public:
    explicit MapEngineBridge(MapEngine *engine);

    Q_INVOKABLE void post(const QString &message);
    Q_INVOKABLE void reply(const QString &reply);

Q_SIGNALS:
    void callRequested(double id, const QString &name, const QString &arguments);

private:
    QPointer<MapEngine> m_engine;
};
