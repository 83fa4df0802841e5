#pragma once

#include "Core/TrackPost.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class APIClient;

/**
 * The published moments of one vessel as the server lists them, for the life of the process
 * (nothing on disk). The list belongs to `loadedVesselId`: readers ask for a vessel's moments
 * through postsFor(), so another vessel's list never shows as this one's, and a moment posted
 * for a vessel other than the loaded one is left to that vessel's next fetch. Main thread only.
 */
class TrackPostStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)

public:
    explicit TrackPostStore(APIClient &client, QObject *parent = nullptr);
    [[nodiscard]] static TrackPostStore &shared();

    [[nodiscard]] const std::vector<TrackPost> &posts() const { return m_posts; }
    /** The moments of `vesselId`: the list when it is that vessel's, else none. */
    [[nodiscard]] std::vector<TrackPost> postsFor(const QString &vesselId) const;
    [[nodiscard]] const std::optional<QString> &loadedVesselId() const { return m_loadedVesselId; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }

    /** Fetches the vessel's moments unless they are already here (a non-empty list of that vessel) or `force`. */
    QCoro::Task<> load(QString vesselId, bool force);
    /** Fetches the vessel's moments silently: a failure changes nothing. */
    QCoro::Task<> refresh(QString vesselId);
    /** Deletes the moment on the server, then from the list; a failure sets `error`. */
    QCoro::Task<> remove(QString vesselId, QString postId);
    /** Puts a moment just posted for `vesselId` into the list when the list is that vessel's, replacing one with its id. */
    void insert(const QString &vesselId, const TrackPost &post);
    /** Forgets the list and the loaded vessel (sign-out). */
    void clear();

Q_SIGNALS:
    void postsChanged();
    void isLoadingChanged();
    void errorChanged();

private:
    void setPosts(std::vector<TrackPost> posts);
    /** The list of another vessel (or none) always notifies, even when both lists are empty. */
    void adopt(std::optional<QString> vesselId, std::vector<TrackPost> posts);
    void setLoading(bool value);
    void setError(std::optional<QString> text);

    APIClient &m_client;
    std::vector<TrackPost> m_posts;
    std::optional<QString> m_loadedVesselId;
    bool m_isLoading = false;
    std::optional<QString> m_error;
};
