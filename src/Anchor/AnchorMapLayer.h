#pragma once

#include "Engine/MapEngine.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqml.h>

class AnchorWatch;

/**
 * The anchor watch drawn on a map: setting `engine` attaches the watch to it (its circle,
 * track and anchor, and the anchor placed and dragged there), which also starts the watch
 * of the selected vessel.
 */
class AnchorMapLayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)

public:
    explicit AnchorMapLayer(QObject *parent = nullptr);
    AnchorMapLayer(AnchorWatch &watch, QObject *parent = nullptr);

    [[nodiscard]] MapEngine *engine() const { return m_engine; }
    void setEngine(MapEngine *engine);

Q_SIGNALS:
    void engineChanged();

private:
    QPointer<AnchorWatch> m_watch;
    QPointer<MapEngine> m_engine;
};
