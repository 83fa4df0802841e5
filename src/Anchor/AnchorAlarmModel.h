#pragma once

#include "Anchor/AnchorPanelRules.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqml.h>

class AnchorWatch;

/**
 * The full-screen anchor alarm over the watch: whether it is up (until minimised for that
 * alarm), the card of the local evaluation's alarm, and its buttons. Main thread.
 */
class AnchorAlarmModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool hasCard READ hasCard NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString figure READ figure NOTIFY changed)
    Q_PROPERTY(QString unit READ unit NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString since READ since NOTIFY changed)
    Q_PROPERTY(bool showsReanchor READ showsReanchor NOTIFY changed)
    Q_PROPERTY(QString silenceLabel READ silenceLabel NOTIFY changed)
    Q_PROPERTY(bool canSilence READ canSilence NOTIFY changed)
    /** A sound this computer cannot play is not offered to be silenced. */
    Q_PROPERTY(bool offersSilence READ offersSilence NOTIFY changed)
    Q_PROPERTY(QString soundText READ soundText NOTIFY changed)

public:
    /** Over the program's watch. */
    explicit AnchorAlarmModel(QObject *parent = nullptr);
    explicit AnchorAlarmModel(AnchorWatch &watch, QObject *parent = nullptr);

    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool hasCard() const;
    /** "outside", "gps_lost" or "wind"; empty without a card. */
    [[nodiscard]] QString kind() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString figure() const;
    [[nodiscard]] QString unit() const;
    [[nodiscard]] QString detail() const;
    [[nodiscard]] QString since() const;
    [[nodiscard]] bool showsReanchor() const;
    [[nodiscard]] QString silenceLabel() const;
    [[nodiscard]] bool canSilence() const;
    [[nodiscard]] bool offersSilence() const;
    /** "Son indisponible" while the alarm or the warning should sound and cannot be heard; else empty. */
    [[nodiscard]] QString soundText() const;

    Q_INVOKABLE void silence();
    Q_INVOKABLE void reanchor();
    /** "Voir la carte", or the screen dismissed otherwise: hidden until the alarm changes. */
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void end();

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] std::optional<AnchorPanelRules::AlarmCard> card() const;

    QPointer<AnchorWatch> m_watch;
};
