/*
 * Merges the store's published moments with the outbox's waiting and refused ones into one list of
 * rows. A change in either source leads to rebuild(), which replaces m_entries, m_days and m_cards
 * together inside a model reset, so data() can look one up from another. Sending, track and
 * network changes touch only the banner. Deleting takes two steps: requestDelete() keeps a copy of
 * the moment, and confirmDelete() or confirmAbandon() acts on that copy.
 */
#include "Carnet/CarnetListModel.h"

#include "Carnet/MomentCard.h"
#include "Carnet/TrackPostOutbox.h"
#include "Carnet/TrackPostStore.h"
#include "Chat/MediaImageCache.h"
#include "Core/APIClient.h"
#include "Core/NetworkMonitor.h"

#include <QtGui/QGuiApplication>

CarnetListModel::CarnetListModel(QObject *parent)
    : CarnetListModel(Services{TrackPostStore::shared(), TrackPostOutbox::shared(), NetworkMonitor::shared(),
                               APIClient::shared(), MediaImageCache::shared()},
                      parent)
{
}

CarnetListModel::CarnetListModel(Services services, QObject *parent)
    : QAbstractListModel(parent)
    , m_services(services)
{
    TrackPostOutbox &outbox = m_services.outbox;
    connect(&m_services.store, &TrackPostStore::postsChanged, this, &CarnetListModel::rebuild);
    connect(&outbox, &TrackPostOutbox::pendingChanged, this, &CarnetListModel::rebuild);
    connect(&outbox, &TrackPostOutbox::isSendingChanged, this, &CarnetListModel::bannerChanged);
    connect(&outbox, &TrackPostOutbox::isWaitingForTrackChanged, this, &CarnetListModel::bannerChanged);
    connect(&outbox, &TrackPostOutbox::noticeChanged, this, &CarnetListModel::noticeChanged);
    connect(&m_services.network, &NetworkMonitor::isOnlineChanged, this, [this] {
        // bannerText() depends on the network state, so both directions signal; only coming back
        // online asks for a send.
        Q_EMIT bannerChanged();
        if (m_services.network.isOnline())
            m_services.outbox.flush();
    });
    // Without a GUI application the cast gives null and this trigger is left out.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                m_services.outbox.flush();
        });
    }
}

int CarnetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CarnetListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return {};
    const MomentEntry &entry = m_entries[size_t(index.row())];
    switch (role) {
    case CardRole:
        return QVariant::fromValue(m_cards.value(entry.id()));
    case EntryIdRole:
        return entry.id();
    case DayLabelRole:
    case DayKeyRole:
        // The day is found by searching m_days for the entry's id; an entry that is in no day
        // gives an empty value.
        for (const CarnetList::Day &day : m_days) {
            for (const MomentEntry &member : day.entries) {
                if (member.id() == entry.id())
                    return role == DayKeyRole ? day.key : day.label.toUpper();
            }
        }
        return {};
    default:
        return {};
    }
}

QHash<int, QByteArray> CarnetListModel::roleNames() const
{
    return {{CardRole, "card"}, {DayLabelRole, "dayLabel"}, {DayKeyRole, "dayKey"}, {EntryIdRole, "entryId"}};
}

void CarnetListModel::setVesselId(const QString &vesselId)
{
    if (vesselId == m_vesselId)
        return;
    m_vesselId = vesselId;
    // Listeners run while the rows are still the previous vessel's; the new ones come with
    // rebuild().
    Q_EMIT vesselIdChanged();
    rebuild();
}

// Refused moments are rows too but are not counted: two waiting and one refused give 2.
int CarnetListModel::waitingCount() const
{
    return int(m_services.outbox.pendingFor(m_vesselId).size());
}

QString CarnetListModel::bannerText() const
{
    return CarnetList::waitingMessage(m_services.outbox.isSending(), waitingCount(), m_services.network.isOnline(),
                                      m_services.outbox.isWaitingForTrack());
}

QString CarnetListModel::bannerSymbol() const
{
    return CarnetList::waitingSymbol(m_services.outbox.isSending());
}

QString CarnetListModel::notice() const
{
    return m_services.outbox.noticeText();
}

void CarnetListModel::appear()
{
    const QPointer<CarnetListModel> self(this);
    // The lambda captures nothing: the pointer and the vessel id are parameters copied into the
    // coroutine, whereas captures would go with the temporary lambda at the first wait. The store
    // is passed by reference and must outlive the load.
    Async::spawn([](QPointer<CarnetListModel> model, TrackPostStore &store, QString vesselId) -> QCoro::Task<> {
        co_await store.load(vesselId, false);
        if (model)
            model->m_services.outbox.flush();
    }(self, m_services.store, m_vesselId));
}

void CarnetListModel::requestDelete(const QString &entryId)
{
    if (m_showsDelete || m_showsAbandon)
        return;
    for (const MomentEntry &entry : m_entries) {
        if (entry.id() != entryId)
            continue;
        m_pendingDelete.reset();
        m_waitingDelete.reset();
        if (const auto *post = std::get_if<TrackPost>(&entry.payload))
            m_pendingDelete = *post, m_showsDelete = true;
        else
            m_waitingDelete = std::get<PendingTrackPost>(entry.payload), m_showsAbandon = true;
        Q_EMIT confirmationChanged();
        return;
    }
}

void CarnetListModel::confirmDelete()
{
    // The dialog may already have been dismissed, which clears the flags but not the kept moment.
    // Taking it out with exchange makes a second call do nothing.
    const std::optional<TrackPost> post = std::exchange(m_pendingDelete, std::nullopt);
    dismissConfirmation();
    if (post)
        Async::spawn(m_services.store.remove(m_vesselId, post->id));
}

void CarnetListModel::confirmAbandon()
{
    const std::optional<PendingTrackPost> post = std::exchange(m_waitingDelete, std::nullopt);
    dismissConfirmation();
    if (post)
        m_services.outbox.discard(*post);
}

void CarnetListModel::dismissConfirmation()
{
    if (!m_showsDelete && !m_showsAbandon)
        return;
    m_showsDelete = false;
    m_showsAbandon = false;
    Q_EMIT confirmationChanged();
}

void CarnetListModel::rebuild()
{
    // Moments the server refused stay in the list beside those waiting, until abandoned.
    std::vector<PendingTrackPost> waiting = m_services.outbox.pendingFor(m_vesselId);
    for (const auto &refused : m_services.outbox.refusedFor(m_vesselId))
        waiting.push_back(refused.item);
    std::vector<MomentEntry> entries = CarnetList::entries(m_services.store.postsFor(m_vesselId), waiting);
    // Equal rows skip the reset, so views keep their delegates. The banner can still differ: a
    // moment going from waiting to refused with the same content can leave the rows equal while
    // waitingCount() drops from 1 to 0.
    if (entries == m_entries) {
        Q_EMIT bannerChanged();
        return;
    }
    beginResetModel();
    m_entries = std::move(entries);
    m_days = CarnetList::days(m_entries);
    QHash<QString, MomentCard *> cards;
    for (const MomentEntry &entry : m_entries) {
        // take() leaves in m_cards only the cards no longer needed. Going from cards a and b to
        // entries b and c, b is updated, c is created and a is deleted below.
        MomentCard *card = m_cards.take(entry.id());
        if (card)
            card->setEntry(entry);
        else
            card = new MomentCard(entry, m_services.client, m_services.cache, this);
        cards.insert(entry.id(), card);
    }
    // Deferred, because delegates may hold these cards until they handle the reset.
    for (MomentCard *gone : std::as_const(m_cards))
        gone->deleteLater();
    m_cards = std::move(cards);
    endResetModel();
    Q_EMIT entriesChanged();
    Q_EMIT bannerChanged();
}
