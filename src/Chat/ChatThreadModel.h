#pragma once

#include "Chat/ChatRecords.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QDate>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>

class APIClient;
class AudioBubbleModel;
class ChatStore;
class Clock;
class MediaBubbleModel;
class MediaImageCache;
class VideoViewerModel;

/**
 * The thread of a conversation: one row per message of the store, in its order, each with its
 * day heading when it opens a day, its footer texts and the actions it offers. "Modifier" and
 * "Supprimer" go to the user's own delivered messages of the vessel channel only. The media
 * models of a message are kept by id, so a voice note keeps playing while the list changes.
 * Main thread.
 */
class ChatThreadModel : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ChatThreadModel)
    QML_UNCREATABLE("Made by the conversation.")
    Q_PROPERTY(QString lastEntryId READ lastEntryId NOTIFY lastEntryIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        IsMineRole,
        SenderNameRole,
        BodyRole,
        TimeTextRole,
        IsSendingRole,
        FailureRole,
        EditedRole,
        CanEditRole,
        CanDeleteRole,
        StartsDayRole,
        DayLabelRole,
        MediaModelRole,
        AudioModelRole,
        VideoModelRole,
        PreviewImageRole,
        PreviewSizeRole,
        ActionsLabelRole,
    };

    ChatThreadModel(ChatStore &store, APIClient &client, MediaImageCache &cache, Clock &clock,
                    QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] QString lastEntryId() const;
    [[nodiscard]] const ChatEntry *entry(const QString &id) const;
    /** Whether the user may edit / delete this entry. */
    [[nodiscard]] static bool canEdit(const ChatEntry &entry, const ChatStore &store);
    [[nodiscard]] static bool canDelete(const ChatEntry &entry, const ChatStore &store);
    /** Reads the store again (also when the day changed). */
    void reload();

Q_SIGNALS:
    void lastEntryIdChanged();
    void countChanged();

private:
    struct Row
    {
        ChatEntry entry;
        bool startsDay = false;
        QString dayLabel;
    };
    [[nodiscard]] std::vector<Row> build() const;
    [[nodiscard]] MediaBubbleModel *mediaModel(const ChatEntry &entry) const;
    [[nodiscard]] AudioBubbleModel *audioModel(const ChatEntry &entry) const;
    [[nodiscard]] VideoViewerModel *videoModel(const ChatEntry &entry) const;

    ChatStore &m_store;
    APIClient &m_client;
    MediaImageCache &m_cache;
    Clock &m_clock;
    std::vector<Row> m_rows;
    QString m_lastEntryId;
    mutable std::map<QString, MediaBubbleModel *> m_media;
    mutable std::map<QString, AudioBubbleModel *> m_audio;
    mutable std::map<QString, VideoViewerModel *> m_video;
};
