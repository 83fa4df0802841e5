#pragma once

#include "Chat/ChatRecords.h"
#include "Core/Async.h"
#include "Regatta/RaceModels.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class APIClient;
class AuthStore;
class ChatStore;
class Clock;
class NetworkMonitor;

/**
 * The races of the signed-in account and the outcome of the last operation on them: the
 * list (cached per account in the settings, so that an account never sees another's list),
 * and the membership operations (create, join, edit, leave, close), one at a time behind
 * `busy`, each reporting its failure in French in `error`. At sign-out the list empties and
 * the signed-out account's copy goes. Main thread; observed fields notify only on change.
 */
class RegattaStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectedChanged)

public:
    /** The services a store works with; tests pass their own. */
    struct Services
    {
        APIClient &client;
        Clock &clock;
        AuthStore &auth;
        NetworkMonitor &network;
        /** The chat store of a channel; the program's are ChatStore::shared(). */
        std::function<ChatStore &(const ChatChannel &)> chat;
    };

    /** The settings key of the cached list before the account's id. */
    static constexpr char16_t kRacesKeyPrefix[] = u"pl.regatta.races.";
    static constexpr double kRequestTimeout = 20;
    static inline const QString kNoVesselText = QStringLiteral("Aucun bateau associé");
    static inline const QString kPositionsText = QStringLiteral("Position des bateaux indisponible.");
    static constexpr std::chrono::seconds kPollInterval{3};
    /** How far before the newest point each track request starts again. */
    static constexpr double kTrackOverlapMs = 10'000;
    static inline const QString kOfflineListText = QStringLiteral("Hors ligne : dernière liste connue.");

    /** Reads the signed-in account's cached list and registers the sign-out reset with `auth`. */
    explicit RegattaStore(Services services, QObject *parent = nullptr);
    ~RegattaStore() override;

    /** The program's store, over the shared client, clock, account store and network monitor. */
    [[nodiscard]] static RegattaStore &shared();

    /** The settings key of the cached race list of an account. */
    [[nodiscard]] static QString racesKey(const QString &accountId);

    // State.
    [[nodiscard]] const std::vector<RaceSummary> &races() const { return m_races; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<RaceSummary> &selected() const { return m_selected; }
    [[nodiscard]] bool hasSelection() const { return m_selected.has_value(); }
    [[nodiscard]] const std::optional<RaceState> &state() const { return m_state; }
    [[nodiscard]] const std::vector<RaceTrack> &tracks() const { return m_tracks; }
    /** The newest track point received for the followed race, epoch ms; 0 before the first. */
    [[nodiscard]] double latestTrack() const { return m_latestTrack; }
    /** The `since` of the next track request: ten seconds before the newest point, 0 at first. */
    [[nodiscard]] double trackCursor() const;
    [[nodiscard]] bool isFollowing() const { return m_pollToken.has_value(); }
    /** The replay time, epoch ms; none means live. */
    [[nodiscard]] const std::optional<double> &playbackAt() const { return m_playbackAt; }
    void setPlaybackAt(std::optional<double> at);
    [[nodiscard]] const QSet<QString> &hiddenVessels() const { return m_hiddenVessels; }
    void setHiddenVessels(QSet<QString> vessels);
    /**
     * The chat of the followed race: the chat store of its channel, polling while the race is
     * followed, with its own queue of messages not yet sent. None while nothing is followed.
     */
    [[nodiscard]] ChatStore *chat() const { return m_chat; }
    /** The messages of the followed race's chat, oldest first; none while nothing is followed. */
    [[nodiscard]] const std::vector<ChatEntry> &messages() const;
    /** Posts a message to the followed race's chat; false when nothing is followed or it is not delivered. */
    QCoro::Task<bool> send(QString body);
    /** The colour of a boat as "#rrggbb", from its place among the boats of the state. */
    [[nodiscard]] Q_INVOKABLE QString colorHex(const QString &vesselId) const;

    // The list and the membership operations. Each returns true when its request succeeded.
    /** Reloads the list; on failure keeps the list known and says why (offline included). */
    QCoro::Task<> loadRaces();
    QCoro::Task<bool> create(QString name, double startsAtMs, std::optional<double> endsAtMs, RaceCourse course,
                             QString notice);
    /** The code goes to the server as typed: it decides what it accepts. */
    QCoro::Task<bool> join(QString code);
    QCoro::Task<bool> update(RaceEdit edit);
    QCoro::Task<bool> leave();
    QCoro::Task<bool> closeRace();

    /** Follows `race`; nothing when it is already the one followed. */
    void open(const RaceSummary &race);
    /** Stops following; the list, the error and busy stay. */
    void close();
    /** Forgets the error when it is still `text`: the sheet that showed it has gone. */
    void dropError(const QString &text);
    /** One refresh of the followed race: its state and its tracks from the cursor, both requests together. */
    QCoro::Task<> refresh();
    /**
     * The main-thread half of a refresh of the followed race: raises the newest track time,
     * then publishes the state and the merged tracks, each only when it changed.
     */
    void adoptRefresh(RaceState state, const std::vector<RaceTrack> &received);

Q_SIGNALS:
    void racesChanged();
    void errorChanged();
    void busyChanged();
    void selectedChanged();
    /** The followed race's chat changed hands or its messages changed. */
    void messagesChanged();
    void stateChanged();
    void tracksChanged();
    void playbackAtChanged();
    void hiddenVesselsChanged();

private:
    /** The busy gate: false while another operation runs; else busy, and the error cleared. */
    bool beginRun();
    /** The end of an operation that passed the gate: its failure becomes `error`; true without one. */
    bool finishRun(std::exception_ptr failure);
    QCoro::Task<> createBody(RaceCreateBody body, Generation::Ticket account, Generation::Ticket selection);
    QCoro::Task<> joinBody(QString code, QString vesselId, Generation::Ticket account, Generation::Ticket selection);
    QCoro::Task<> updateBody(QString id, RaceEdit edit, Generation::Ticket account);
    QCoro::Task<> leaveBody(QString id, Generation::Ticket account);
    QCoro::Task<> closeBody(QString id, Generation::Ticket account);
    /** A race made or joined goes first in the list and is followed, unless the user opened or closed one meanwhile. */
    void adoptMembership(const RaceSummary &race, Generation::Ticket selection);
    QCoro::Task<> pollLoop(CancelToken token);
    void upsert(const RaceSummary &race);
    void resetForSignOut();
    [[nodiscard]] QString accountId() const;
    void writeCache(const QString &accountId);

    void setRaces(std::vector<RaceSummary> races);
    void setError(std::optional<QString> error);
    void setBusy(bool busy);
    void setSelected(std::optional<RaceSummary> selected);

    Services m_services;
    std::vector<RaceSummary> m_races;
    std::optional<QString> m_error;
    bool m_busy = false;
    std::optional<RaceSummary> m_selected;
    ChatStore *m_chat = nullptr;
    std::optional<RaceState> m_state;
    std::vector<RaceTrack> m_tracks;
    double m_latestTrack = 0;
    std::optional<double> m_playbackAt;
    QSet<QString> m_hiddenVessels;
    /** The token of the state and track loop while a race is followed. */
    std::optional<CancelToken> m_pollToken;
    /** Bumped at sign-out: a reply for the account left is not adopted. */
    Generation m_account;
    /** Bumped whenever the followed race changes (open, close): a reply for another race is dropped. */
    Generation m_selection;
};
