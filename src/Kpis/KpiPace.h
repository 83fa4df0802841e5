#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

/**
 * The beat at which a screen's tiles read the engine again, in place of each of the engine's
 * changes: a screen that shows its readings beside other per-second figures has them all
 * change together, so its window is drawn once a second rather than at each arrival of data.
 * Owned by the screen's model. Main thread.
 */
class KpiPace : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen model's beat.")

public:
    using QObject::QObject;

    /** Tells the tiles following this pace to read the engine now. */
    void tell() { Q_EMIT beat(); }

Q_SIGNALS:
    void beat();
};
