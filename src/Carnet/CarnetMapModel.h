#pragma once

#include "Carnet/MomentCard.h"
#include "Core/CancelToken.h"
#include "Core/TrackPost.h"
#include "Engine/GeoFeature.h"
#include "Engine/MapEngine.h"

#include <QCoro/QCoroTask>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class APIClient;
class Clock;
class MediaImageCache;
class TrackPostOutbox;
class TrackPostStore;

/**
 * The moments on a map: draws the selected vessel's published moments as the overlay
 * "track-posts", refreshes them every 15 s while attached (then asks the outbox to send), and
 * opens the detail of a moment tapped on the map, whose "Supprimer" deletes it after
 * confirmation. Main thread.
 */
class CarnetMapModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString vesselId READ vesselId WRITE setVesselId NOTIFY vesselIdChanged)
    Q_PROPERTY(MomentCard *selectedCard READ selectedCard NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectionChanged)
    Q_PROPERTY(bool confirmsDelete READ confirmsDelete NOTIFY confirmationChanged)

public:
    static inline const QString kOverlayId = QStringLiteral("track-posts");
    static constexpr int kOverlayZ = 65;
    static constexpr qint64 kRefreshIntervalMs = 15'000;

    struct Services
    {
        TrackPostStore &store;
        TrackPostOutbox &outbox;
        Clock &clock;
        APIClient &client;
        MediaImageCache &cache;
    };

    explicit CarnetMapModel(QObject *parent = nullptr);
    explicit CarnetMapModel(Services services, QObject *parent = nullptr);
    ~CarnetMapModel() override;

    [[nodiscard]] MapEngine *engine() const { return m_engine.data(); }
    void setEngine(MapEngine *engine);
    [[nodiscard]] const QString &vesselId() const { return m_vesselId; }
    void setVesselId(const QString &vesselId);

    /** The overlay's features: one point per moment, its id the moment's. */
    [[nodiscard]] static std::vector<GeoFeature> features(const std::vector<TrackPost> &posts);
    /** A page event: a tap on a moment's point selects it; "ready" draws the overlay again. */
    void handle(const EngineEvent &event);

    [[nodiscard]] const std::optional<TrackPost> &selectedPost() const { return m_selected; }
    [[nodiscard]] MomentCard *selectedCard() const { return m_card; }
    [[nodiscard]] bool hasSelection() const { return m_selected.has_value(); }
    [[nodiscard]] QString selectedTitle() const;
    [[nodiscard]] bool confirmsDelete() const { return m_confirmsDelete; }

    /** Opens the detail of the vessel's moment `postId` (one selected elsewhere); "" closes it. */
    Q_INVOKABLE void showPost(const QString &postId);
    /** "Fermer" or the sheet's own dismissal. */
    Q_INVOKABLE void closeDetail();
    /** The detail card's "Supprimer": asks for confirmation. */
    Q_INVOKABLE void requestDelete();
    /** "Supprimer" confirmed: the moment is deleted on the server, the sheet closes. */
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void dismissConfirmation();

Q_SIGNALS:
    void engineChanged();
    void vesselIdChanged();
    void selectionChanged();
    void confirmationChanged();

private:
    void draw();
    void select(std::optional<TrackPost> post);
    void startRefreshing();
    QCoro::Task<> refreshLoop(CancelToken cancel);

    Services m_services;
    QPointer<MapEngine> m_engine;
    std::optional<QUuid> m_listener;
    QString m_vesselId;
    std::optional<TrackPost> m_selected;
    MomentCard *m_card = nullptr;
    bool m_confirmsDelete = false;
    CancelToken m_refresh;
};
