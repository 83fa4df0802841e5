#pragma once

#include "Navigation/NavConnections.h"
#include "Navigation/NavTracePoint.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "Navigation/NavigationModel.h"

/** The texts and rules of the replay bar. Pure. */
namespace ReplayBarRules {

/** "REPLAY EN PAUSE", or "REPLAY ×" and the speed with a decimal comma ("REPLAY ×1,5"). */
[[nodiscard]] QString stateLabel(bool playing, double speed);
/** The shown point's time of day ("HH:mm:ss"); "—" outside the points or for a time below 1. */
[[nodiscard]] QString clock(const std::vector<NavTracePoint> &points, int index);
/** The slider's value as a point index: rounded, halves away from zero. */
[[nodiscard]] int index(double sliderValue);
/** [{value, label}] of the three speeds: ×1, ×1,5, ×2. */
[[nodiscard]] QVariantList speedChoices();

} // namespace ReplayBarRules

/** The replay bar over the navigation model: its texts, and the controls' writes. Main thread. */
class ReplayBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString stateLabel READ stateLabel NOTIFY changed)
    Q_PROPERTY(QString clock READ clock NOTIFY changed)
    /** Play and the slider need two points. */
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY changed)
    Q_PROPERTY(int lastIndex READ lastIndex NOTIFY changed)
    Q_PROPERTY(QVariantList speedChoices READ speedChoices CONSTANT)

public:
    explicit ReplayBarModel(QObject *parent = nullptr);

    [[nodiscard]] NavigationModel *model() const { return m_model.data(); }
    void setModel(NavigationModel *model);
    [[nodiscard]] QString stateLabel() const;
    [[nodiscard]] QString clock() const;
    [[nodiscard]] bool canPlay() const;
    [[nodiscard]] int lastIndex() const;
    [[nodiscard]] static QVariantList speedChoices() { return ReplayBarRules::speedChoices(); }

    Q_INVOKABLE void togglePlaying();
    /** A move of the slider: pauses first, then shows the point under it. */
    Q_INVOKABLE void seek(double sliderValue);

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    QPointer<NavigationModel> m_model;
    NavConnections m_connections;
};
