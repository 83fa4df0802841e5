/*
 * Presents a chat store's thread as list rows for a view. Each change of the store's messages
 * rebuilds the rows, which are compared with the current ones: the same ids in the same order
 * update in place, anything else resets the model. The models for pictures, sound and films are
 * made when data() first asks for them and kept in maps, so a bubble keeps its state across
 * updates. They are children of this model and live no longer than it does.
 */
#include "Chat/ChatThreadModel.h"

#include "Chat/ChatDateFormat.h"
#include "Chat/ChatStore.h"
#include "Chat/MediaBubbleModel.h"
#include "Chat/MediaPlayback.h"
#include "Core/Clock.h"

#include <QtGui/QImage>

namespace {

/** The width of media in a bubble. */
constexpr double kThreadMediaWidth = 240;

// Gives a null image for absent or undecodable data. Wider pictures are reduced with their
// proportions kept, 1200 by 800 becoming 240 by 160; smaller ones are not enlarged.
QImage threadPreview(const std::optional<QByteArray> &data)
{
    if (!data)
        return {};
    QImage image = QImage::fromData(*data);
    if (image.isNull() || image.width() <= int(kThreadMediaWidth))
        return image;
    return image.scaledToWidth(int(kThreadMediaWidth), Qt::SmoothTransformation);
}

} // namespace

ChatThreadModel::ChatThreadModel(ChatStore &store, APIClient &client, MediaImageCache &cache, Clock &clock,
                                 QObject *parent)
    : QAbstractListModel(parent), m_store(store), m_client(client), m_cache(cache), m_clock(clock)
{
    connect(&m_store, &ChatStore::messagesChanged, this, &ChatThreadModel::reload);
    reload();
}

// The sent state is required because an entry still sending or failed has a local id, which the
// server does not know.
bool ChatThreadModel::canEdit(const ChatEntry &entry, const ChatStore &store)
{
    return entry.own && store.canModerate() && entry.delivery == ChatDelivery::sent();
}

bool ChatThreadModel::canDelete(const ChatEntry &entry, const ChatStore &store)
{
    // Only the author may delete a message; the server refuses anyone else.
    return entry.own && store.canModerate() && entry.delivery == ChatDelivery::sent();
}

std::vector<ChatThreadModel::Row> ChatThreadModel::build() const
{
    const QDate today = m_clock.now().toLocalTime().date();
    std::vector<Row> rows;
    rows.reserve(m_store.messages().size());
    // Starts as an invalid date, which differs from any real one, so the first message opens a
    // day. The thread must be sorted by time, or the same day would be opened more than once.
    QDate previous;
    for (const ChatEntry &entry : m_store.messages()) {
        const QDate day = ChatDateFormat::dayOf(entry.createdAt());
        Row row{entry, day != previous, {}};
        if (row.startsDay)
            row.dayLabel = ChatDateFormat::dayLabel(day, today);
        previous = day;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Updates in place when it can, as a reset makes views rebuild their items. A delivered message
// changes from its local id to the server's, so it takes the reset path.
void ChatThreadModel::reload()
{
    std::vector<Row> rows = build();
    const bool sameIds = rows.size() == m_rows.size()
        && std::equal(rows.begin(), rows.end(), m_rows.begin(),
                      [](const Row &a, const Row &b) { return a.entry.id == b.entry.id; });
    if (sameIds) {
        for (size_t i = 0; i < rows.size(); ++i) {
            // The label is compared as well: "today" is read at each rebuild, so after midnight a
            // label can change while its entry does not.
            const bool changed = !(rows[i].entry == m_rows[i].entry) || rows[i].dayLabel != m_rows[i].dayLabel
                || rows[i].startsDay != m_rows[i].startsDay;
            m_rows[i] = std::move(rows[i]);
            if (changed) {
                if (m_rows[i].entry.message.media) {
                    // Media models are cached by entry id, so an existing one is given the new
                    // medium here; otherwise it would go on showing the old one.
                    if (auto found = m_media.find(m_rows[i].entry.id); found != m_media.end())
                        found->second->setMedia(*m_rows[i].entry.message.media);
                }
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
        }
    } else {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        Q_EMIT countChanged();
    }
    // Compared apart from the rows, after they are in place, so a listener already reads the new
    // thread. Deleting the last message changes it too, and an empty thread gives an empty id.
    const QString last = m_rows.empty() ? QString() : m_rows.back().entry.id;
    if (last != m_lastEntryId) {
        m_lastEntryId = last;
        Q_EMIT lastEntryIdChanged();
    }
}

int ChatThreadModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString ChatThreadModel::lastEntryId() const
{
    return m_lastEntryId;
}

// The pointer leads into the current rows and is valid until the next reload.
const ChatEntry *ChatThreadModel::entry(const QString &id) const
{
    for (const Row &row : m_rows) {
        if (row.entry.id == id)
            return &row.entry;
    }
    return nullptr;
}

// Covers pictures and films, so a film has both this model and the one from videoModel(). The
// const_cast lets the const data() create it with this object as parent.
MediaBubbleModel *ChatThreadModel::mediaModel(const ChatEntry &entry) const
{
    if (!entry.message.media || entry.message.media->kind == u"audio")
        return nullptr;
    auto &slot = m_media[entry.id];
    if (!slot) {
        auto *made = new MediaBubbleModel(*entry.message.media, kThreadMediaWidth, m_client, m_cache,
                                          const_cast<ChatThreadModel *>(this));
        slot = made;
    }
    return slot;
}

AudioBubbleModel *ChatThreadModel::audioModel(const ChatEntry &entry) const
{
    if (!entry.message.media || entry.message.media->kind != u"audio")
        return nullptr;
    // Keyed by address rather than entry id: entries with the same sound share one player model,
    // and a changed address gets a new one.
    auto &slot = m_audio[entry.message.media->url];
    if (!slot)
        slot = new AudioBubbleModel(*entry.message.media, m_client, const_cast<ChatThreadModel *>(this));
    return slot;
}

VideoViewerModel *ChatThreadModel::videoModel(const ChatEntry &entry) const
{
    if (!entry.message.media || !entry.message.media->isVideo())
        return nullptr;
    auto &slot = m_video[entry.message.media->url];
    if (!slot)
        slot = new VideoViewerModel(*entry.message.media, m_client, const_cast<ChatThreadModel *>(this));
    return slot;
}

QVariant ChatThreadModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    const ChatEntry &entry = row.entry;
    switch (role) {
    case EntryIdRole: return entry.id;
    case IsMineRole: return entry.isMine;
    case SenderNameRole: return entry.message.senderName;
    case BodyRole: return entry.body();
    case TimeTextRole: return ChatDateFormat::hour(entry.createdAt());
    case IsSendingRole: return entry.delivery.isPending();
    case FailureRole: return entry.delivery.failure().value_or(QString());
    case EditedRole: return entry.editedAt.has_value();
    case CanEditRole: return canEdit(entry, m_store);
    case CanDeleteRole: return canDelete(entry, m_store);
    case StartsDayRole: return row.startsDay;
    case DayLabelRole: return row.dayLabel;
    case MediaModelRole: return QVariant::fromValue(mediaModel(entry));
    case AudioModelRole: return QVariant::fromValue(audioModel(entry));
    case VideoModelRole: return QVariant::fromValue(videoModel(entry));
    // The local preview serves until the message carries a medium from the server; from then on
    // the media model takes over. The picture is decoded at each request, here and for its size.
    case PreviewImageRole: return entry.message.media ? QImage() : threadPreview(entry.localPreview);
    case PreviewSizeRole: return entry.message.media ? QSize() : threadPreview(entry.localPreview).size();
    case ActionsLabelRole: return QString(QStringLiteral("Actions du message de ") + entry.message.senderName);
    default: return {};
    }
}

QHash<int, QByteArray> ChatThreadModel::roleNames() const
{
    return {
        {EntryIdRole, "entryId"},
        {IsMineRole, "isMine"},
        {SenderNameRole, "senderName"},
        {BodyRole, "body"},
        {TimeTextRole, "timeText"},
        {IsSendingRole, "isSending"},
        {FailureRole, "failure"},
        {EditedRole, "edited"},
        {CanEditRole, "canEdit"},
        {CanDeleteRole, "canDelete"},
        {StartsDayRole, "startsDay"},
        {DayLabelRole, "dayLabel"},
        {MediaModelRole, "mediaModel"},
        {AudioModelRole, "audioModel"},
        {VideoModelRole, "videoModel"},
        {PreviewImageRole, "previewImage"},
        {PreviewSizeRole, "previewSize"},
        {ActionsLabelRole, "actionsLabel"},
    };
}
