#pragma once

#include "Core/CancelToken.h"
#include "Core/TrackPost.h"

#include <QCoro/QCoroTask>
#include "Engine/MapEngine.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class ChatStore;
class Clock;
class MobJournal;
class QJSEngine;
class QQmlEngine;
class TrackPostStore;

/**
 * Keeps the selected vessel's chat and moments alive for the whole run: a tick a second counts the
 * chat's unread messages (at most 99), marks them read while the drawer is open, reloads the
 * moments every 15 s (then lets the moments outbox send), and draws the moments ("track-posts")
 * and the past man-overboard points ("mob-points") on every attached chart, sent again only when
 * their ids change. A tap on a moment selects it. A chart has one listener however often it is
 * attached; a chart detached, and every chart at sign-out, loses both overlays. Main thread.
 */
class CommunicationLayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)
    Q_PROPERTY(bool showsPostsOnMap READ showsPostsOnMap WRITE setShowsPostsOnMap NOTIFY showsPostsOnMapChanged)
    Q_PROPERTY(bool drawerOpen READ drawerOpen WRITE setDrawerOpen NOTIFY drawerOpenChanged)
    Q_PROPERTY(QString drawerTab READ drawerTab WRITE setDrawerTab NOTIFY drawerTabChanged)
    Q_PROPERTY(bool hasSelectedPost READ hasSelectedPost NOTIFY selectedPostChanged)
    Q_PROPERTY(QString selectedPostTitle READ selectedPostTitle NOTIFY selectedPostChanged)
    Q_PROPERTY(QString selectedPostId READ selectedPostId NOTIFY selectedPostChanged)

public:
    static inline const QString kPostsOverlay = QStringLiteral("track-posts");
    static inline const QString kPointsOverlay = QStringLiteral("mob-points");
    static inline const QString kTabKey = QStringLiteral("pl.communication.tab");
    static constexpr qint64 kPostsIntervalMs = 15'000;
    static constexpr int kUnreadCap = 99;

    struct Services
    {
        Clock &clock;
        MobJournal &journal;
        TrackPostStore &posts;
        std::function<std::optional<QString>()> selectedVesselId;
        /** The vessel's chat store; none in tests without a chat. */
        std::function<ChatStore *(const QString &vesselId)> chat;
        /** Lets the moments outbox send. */
        std::function<void()> flushOutbox;
    };

    explicit CommunicationLayer(Services services, QObject *parent = nullptr);
    ~CommunicationLayer() override;
    /** The program's layer; registers its reset with the account store. */
    [[nodiscard]] static CommunicationLayer &shared();
    /** QML singleton factory: the program's layer, owned by C++. */
    static CommunicationLayer *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] int unreadCount() const { return m_unreadCount; }
    [[nodiscard]] bool showsPostsOnMap() const { return m_showsPostsOnMap; }
    void setShowsPostsOnMap(bool shows);
    [[nodiscard]] bool drawerOpen() const { return m_drawerOpen; }
    void setDrawerOpen(bool open);
    /** "chat" or "carnet", kept in the settings; anything else reads as "chat". */
    [[nodiscard]] QString drawerTab() const;
    void setDrawerTab(const QString &tab);
    [[nodiscard]] const std::optional<TrackPost> &selectedPost() const { return m_selectedPost; }
    void setSelectedPost(std::optional<TrackPost> post);
    [[nodiscard]] bool hasSelectedPost() const { return m_selectedPost.has_value(); }
    [[nodiscard]] QString selectedPostTitle() const { return m_selectedPost ? m_selectedPost->title : QString(); }
    [[nodiscard]] QString selectedPostId() const { return m_selectedPost ? m_selectedPost->id : QString(); }
    [[nodiscard]] const QString &lastKey() const { return m_lastKey; }
    [[nodiscard]] bool isRunning() const { return m_loop.has_value(); }

    /** Draws on `engine` and takes its moment taps; attaching it again replaces its listener. */
    Q_INVOKABLE void attach(MapEngine *engine);
    /** The chart's view went away: its listener goes and both overlays are cleared. */
    Q_INVOKABLE void detach(MapEngine *engine);
    /** Follows the selected vessel and starts the loop (and the MOB journal). */
    Q_INVOKABLE void start();
    Q_INVOKABLE void closeSelectedPost() { setSelectedPost(std::nullopt); }
    /** A chart event: a tap on a moment selects it. */
    void handle(const EngineEvent &event);
    /** One step of the loop. */
    QCoro::Task<> tick();
    /** Sends both overlays to every chart when their ids changed. */
    void render();
    /** Sign-out: stops the loop, forgets the vessel and the moments, clears the charts' overlays. */
    void reset();
    /**
     * Another vessel was selected (or the first, once a session restored at launch has one): a
     * layer drawing on a chart follows it, so a standing MOB alert shows without the drawer.
     */
    void selectedVesselChanged();

Q_SIGNALS:
    void unreadCountChanged();
    void showsPostsOnMapChanged();
    void drawerOpenChanged();
    void drawerTabChanged();
    void selectedPostChanged();

private:
    struct Slot
    {
        QPointer<MapEngine> engine;
        QUuid listener;
    };

    QCoro::Task<> loop(CancelToken cancel);
    void stopLoop();
    [[nodiscard]] ChatStore *chat() const;
    void setUnreadCount(int count);

    Services m_services;
    int m_unreadCount = 0;
    bool m_showsPostsOnMap = true;
    bool m_drawerOpen = false;
    std::optional<TrackPost> m_selectedPost;
    std::vector<Slot> m_engines;
    std::optional<CancelToken> m_loop;
    std::optional<QString> m_vesselId;
    std::optional<qint64> m_lastPostsAt;
    QString m_lastKey;
};
