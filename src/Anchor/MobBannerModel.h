#pragma once

#include "Anchor/MobRecords.h"
#include "Core/Clock.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class MobJournal;

/**
 * The texts of the red man-overboard banner, worked out again every second on the clock and at
 * every change of the journal or of the boat: the fall position, the bearing and distance back,
 * the elapsed time, the drift and its sources; and its three actions. Main thread.
 */
class MobBannerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the MOB button's model")
    Q_PROPERTY(bool hasPosition READ hasPosition NOTIFY changed)
    Q_PROPERTY(QString latitudeText READ latitudeText NOTIFY changed)
    Q_PROPERTY(QString longitudeText READ longitudeText NOTIFY changed)
    Q_PROPERTY(QString bearingText READ bearingText NOTIFY changed)
    Q_PROPERTY(QString distanceText READ distanceText NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed)
    Q_PROPERTY(bool showsMayday READ showsMayday NOTIFY changed)
    Q_PROPERTY(QString driftText READ driftText NOTIFY changed)
    Q_PROPERTY(QString headingText READ headingText NOTIFY changed)
    Q_PROPERTY(QString sourcesText READ sourcesText NOTIFY changed)
    Q_PROPERTY(QString sarTitle READ sarTitle NOTIFY changed)
    Q_PROPERTY(bool sarEnabled READ sarEnabled NOTIFY changed)
    Q_PROPERTY(bool closeEnabled READ closeEnabled NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool confirmsRecovery READ confirmsRecovery NOTIFY changed)

public:
    struct Services
    {
        MobJournal &journal;
        Clock &clock;
        std::function<std::optional<AnchorPoint>()> boat;
    };

    explicit MobBannerModel(Services services, QObject *parent = nullptr);
    ~MobBannerModel() override;

    [[nodiscard]] bool hasPosition() const;
    [[nodiscard]] QString latitudeText() const;
    [[nodiscard]] QString longitudeText() const;
    [[nodiscard]] QString bearingText() const;
    [[nodiscard]] QString distanceText() const;
    [[nodiscard]] QString elapsedText() const;
    [[nodiscard]] bool showsMayday() const;
    [[nodiscard]] QString driftText() const;
    [[nodiscard]] QString headingText() const;
    [[nodiscard]] QString sourcesText() const;
    [[nodiscard]] QString sarTitle() const;
    [[nodiscard]] bool sarEnabled() const;
    [[nodiscard]] bool closeEnabled() const;
    [[nodiscard]] bool pending() const;
    [[nodiscard]] QString error() const;

    Q_INVOKABLE void toggleSar();
    /** "Fausse alerte". */
    Q_INVOKABLE void falseAlarm();
    /** "Récupéré": asks to confirm first, as ending any alarm does; nothing ends yet. */
    Q_INVOKABLE void recovered();
    /** The confirmation of "Récupéré" is shown, until confirmed, cancelled or the alert ends. */
    [[nodiscard]] bool confirmsRecovery() const { return m_confirmsRecovery; }
    /**
     * The confirmation's "Récupéré" (the dialog closes itself first): the alert asked about ends
     * with a recovery; nothing when "Récupéré" was not pressed for the alert that stands.
     */
    Q_INVOKABLE void confirmRecovery();
    /** The confirmation closes ("Annuler", the backdrop, or before its confirm): the alert goes on. */
    Q_INVOKABLE void cancelRecovery();

Q_SIGNALS:
    void changed();

private:
    void refresh();
    [[nodiscard]] double elapsedMs() const;
    [[nodiscard]] std::optional<AnchorPoint> target() const;

    Services m_services;
    std::optional<MobJournalEntry> m_active;
    /** The journal's age of the alert, never the wall clock's difference: a step moves neither. */
    double m_elapsedMs = 0;
    Clock::TimerId m_timer = 0;
    bool m_confirmsRecovery = false;
    /** The alert "Récupéré" asked about; kept past the dialog's closing, which comes before its confirm. */
    std::optional<QString> m_recoveryAsked;
};
