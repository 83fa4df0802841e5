#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include "Regatta/RaceNoticeLine.h"
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class APIClient;
class ChatStore;
class ChatThreadModel;
class Clock;
class MediaImageCache;
class RegattaStore;

Q_MOC_INCLUDE("Chat/ChatThreadModel.h")

/**
 * The race chat sheet: the followed race's messages as the chat's thread rows (text only, every
 * message drawn alike), its instructions above them, and the draft sent to the fleet through
 * the store, "Chat indisponible." when a send or the chat's poll fails. Opens no connection of
 * its own. Main thread only.
 */
class RaceChatSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the race screen")
    Q_PROPERTY(ChatThreadModel *thread READ thread NOTIFY threadChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY noticeChanged)
    Q_PROPERTY(QList<RaceNoticeLine> noticeLines READ noticeLines NOTIFY noticeChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    static inline const QString kUnavailableText = QStringLiteral("Chat indisponible.");

    RaceChatSheetModel(RegattaStore &store, APIClient &client, MediaImageCache &cache, Clock &clock, QObject *parent = nullptr);
    ~RaceChatSheetModel() override;

    /** The thread of the followed race's chat; none while nothing is followed. */
    [[nodiscard]] ChatThreadModel *thread() const;
    [[nodiscard]] int count() const;
    [[nodiscard]] bool hasNotice() const { return !m_notice.isEmpty(); }
    [[nodiscard]] const QList<RaceNoticeLine> &noticeLines() const { return m_noticeLines; }
    [[nodiscard]] const QString &draft() const { return m_draft; }
    void setDraft(const QString &draft);
    [[nodiscard]] bool sending() const { return m_sending; }
    [[nodiscard]] bool canSend() const { return !m_sending && !m_draft.trimmed().isEmpty(); }
    /** The send's failure, else "Chat indisponible." while the chat's poll fails; empty otherwise. */
    [[nodiscard]] QString error() const;

    /** Sends the draft trimmed at both ends; emptied once the fleet has it, kept otherwise. */
    Q_INVOKABLE void send();
    /** Opens a link of the instructions outside, when it is one the program opens. */
    Q_INVOKABLE bool openLink(const QString &link) const;

Q_SIGNALS:
    void threadChanged();
    void countChanged();
    void noticeChanged();
    void changed();

private:
    void followChat();
    void readNotice();

    RegattaStore &m_store;
    APIClient &m_client;
    MediaImageCache &m_cache;
    Clock &m_clock;
    ChatStore *m_chat = nullptr;
    std::unique_ptr<ChatThreadModel> m_thread;
    QString m_notice;
    QList<RaceNoticeLine> m_noticeLines;
    QString m_draft;
    bool m_sending = false;
    std::optional<QString> m_error;
};
