#pragma once

#include "Anchor/MobBannerModel.h"
#include "Anchor/MobHold.h"
#include "Anchor/MobRecords.h"
#include "Engine/MapEngine.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class Clock;
class MobJournal;

/**
 * The man-overboard button of a chart: its hold, and the active episode drawn as the overlay
 * "mob-active" on the chart's engine, redrawn whenever the estimate, the search display or the
 * active alert changes. A tap on a past MOB point asks whether to remove it. The overlay and the
 * chart listener go with the button (and the overlay with the alert at sign-out). Main thread.
 */
class MobButtonModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(MobHold *hold READ hold CONSTANT)
    Q_PROPERTY(MobBannerModel *banner READ banner CONSTANT)
    Q_PROPERTY(bool disabled READ disabled NOTIFY stateChanged)
    Q_PROPERTY(bool alertActive READ alertActive NOTIFY stateChanged)
    Q_PROPERTY(bool confirmsDeletion READ confirmsDeletion NOTIFY stateChanged)

public:
    static inline const QString kOverlayId = QStringLiteral("mob-active");

    struct Services
    {
        MobJournal &journal;
        Clock &clock;
        std::function<std::optional<AnchorPoint>()> boat;
        /** The other things a chart shows with it (the anchor watch). */
        std::function<void(MapEngine *)> attachChart;
        /** Where the armed anchor watch's anchor is, whose symbol the labels keep clear of; none without. */
        std::function<std::optional<AnchorPoint>()> anchor = {};
    };

    /** The program's: the shared journal, clock and anchor watch. */
    explicit MobButtonModel(QObject *parent = nullptr);
    explicit MobButtonModel(Services services, QObject *parent = nullptr);
    ~MobButtonModel() override;

    [[nodiscard]] MapEngine *engine() const { return m_engine.data(); }
    void setEngine(MapEngine *engine);
    [[nodiscard]] MobHold *hold() { return &m_hold; }
    /** The banner shown while an alert stands, on the same journal. */
    [[nodiscard]] MobBannerModel *banner() { return &m_banner; }
    [[nodiscard]] bool disabled() const;
    [[nodiscard]] bool alertActive() const;
    [[nodiscard]] bool confirmsDeletion() const;

    /** The accessibility action: raises the alert at once unless disabled. */
    Q_INVOKABLE void activate();
    /** "Retirer": removes the past point asked about. */
    Q_INVOKABLE void confirmDeletion();
    /** "Annuler" or the dialog closed. */
    Q_INVOKABLE void cancelDeletion();

    /** A chart event: a tap on a past MOB point asks to remove it (not while an alert is active). */
    void handle(const EngineEvent &event);
    /** Sends "mob-active" as it stands now, or clears it without an alert and estimate. */
    void render();

Q_SIGNALS:
    void engineChanged();
    void stateChanged();

private:
    void detach();
    void journalChanged();

    Services m_services;
    MobHold m_hold;
    MobBannerModel m_banner;
    QPointer<MapEngine> m_engine;
    std::optional<QUuid> m_listener;
    std::optional<MobJournalEntry> m_lastActive;
    /** The point the dialog asks about: the dialog clears the question before it confirms. */
    std::optional<MobJournalEntry> m_asked;
};
