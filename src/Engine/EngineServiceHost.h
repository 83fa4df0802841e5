#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

/**
 * Keeps the hidden services engine alive with the window: the root view holds one, which
 * starts MapEngine::services() when shown. It draws nothing and takes no input.
 */
class EngineServiceHost : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit EngineServiceHost(QQuickItem *parent = nullptr);

protected:
    void componentComplete() override;
};
