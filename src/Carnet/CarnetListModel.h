#pragma once

#include "Carnet/MomentCard.h"
#include "Carnet/MomentEntry.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class APIClient;
class MediaImageCache;
class NetworkMonitor;
class TrackPostOutbox;
class TrackPostStore;

/**
 * The moments list of one vessel: its published moments (only when the store holds that
 * vessel's list) and its waiting ones, newest first, grouped by day; the waiting banner counts
 * this vessel's waiting moments only. Asks the outbox to send when shown, when the
 * application becomes active and when the network comes back; keeps the delete and abandon
 * confirmations on the moment they were opened for. Main thread.
 */
class CarnetListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString vesselId READ vesselId WRITE setVesselId NOTIFY vesselIdChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY entriesChanged)
    Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerSymbol READ bannerSymbol NOTIFY bannerChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(bool confirmsDelete READ confirmsDelete NOTIFY confirmationChanged)
    Q_PROPERTY(bool confirmsAbandon READ confirmsAbandon NOTIFY confirmationChanged)

public:
    enum Role { CardRole = Qt::UserRole + 1, DayLabelRole, DayKeyRole, EntryIdRole };

    struct Services
    {
        TrackPostStore &store;
        TrackPostOutbox &outbox;
        NetworkMonitor &network;
        APIClient &client;
        MediaImageCache &cache;
    };

    explicit CarnetListModel(QObject *parent = nullptr);
    explicit CarnetListModel(Services services, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QString &vesselId() const { return m_vesselId; }
    void setVesselId(const QString &vesselId);
    [[nodiscard]] const std::vector<MomentEntry> &entries() const { return m_entries; }
    [[nodiscard]] std::vector<CarnetList::Day> days() const { return CarnetList::days(m_entries); }
    [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
    [[nodiscard]] int waitingCount() const;
    [[nodiscard]] bool showsBanner() const { return waitingCount() > 0; }
    [[nodiscard]] QString bannerText() const;
    [[nodiscard]] QString bannerSymbol() const;
    [[nodiscard]] QString notice() const;
    [[nodiscard]] bool confirmsDelete() const { return m_showsDelete; }
    [[nodiscard]] bool confirmsAbandon() const { return m_showsAbandon; }

    /** The list came on screen: loads the vessel's moments, then asks the outbox to send. */
    Q_INVOKABLE void appear();
    /** The card's "Supprimer": opens the confirmation that fits the moment. */
    Q_INVOKABLE void requestDelete(const QString &entryId);
    /** "Supprimer" (after the dialog's dismissal, as the dialog reports them): deletes the published moment on the server; the row goes once the server confirmed. */
    Q_INVOKABLE void confirmDelete();
    /** "Abandonner": the waiting moment leaves the outbox at once. */
    Q_INVOKABLE void confirmAbandon();
    /** The dialog closed, by its cancel button or otherwise. */
    Q_INVOKABLE void dismissConfirmation();

Q_SIGNALS:
    void vesselIdChanged();
    void entriesChanged();
    void bannerChanged();
    void noticeChanged();
    void confirmationChanged();

private:
    void rebuild();

    Services m_services;
    QString m_vesselId;
    std::vector<MomentEntry> m_entries;
    std::vector<CarnetList::Day> m_days;
    QHash<QString, MomentCard *> m_cards;
    /** The moments the dialogs were opened for, kept until acted on or another dialog opens. */
    std::optional<TrackPost> m_pendingDelete;
    std::optional<PendingTrackPost> m_waitingDelete;
    bool m_showsDelete = false;
    bool m_showsAbandon = false;
};
