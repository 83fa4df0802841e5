/*
 * Follows whichever chat the regatta store currently holds and keeps a thread model built on it,
 * swapping both when the store hands out another chat. The instructions are read separately, from
 * the race state. Sending runs as a coroutine on the store; the draft, the sending flag and the
 * last failure are kept here and announced together through changed.
 */
#include "Regatta/UI/RaceChatSheetModel.h"

#include "Chat/ChatStore.h"
#include "Chat/ChatThreadModel.h"
#include "Core/Async.h"
#include "Regatta/RegattaStore.h"
#include "Regatta/UI/RaceInfoSheetModel.h"
#include "Regatta/UI/RaceNotice.h"

#include <QtCore/QPointer>

RaceChatSheetModel::RaceChatSheetModel(RegattaStore &store, APIClient &client, MediaImageCache &cache, Clock &clock,
                                       QObject *parent)
    : QObject(parent), m_store(store), m_client(client), m_cache(cache), m_clock(clock)
{
    connect(&m_store, &RegattaStore::messagesChanged, this, &RaceChatSheetModel::followChat);
    connect(&m_store, &RegattaStore::stateChanged, this, &RaceChatSheetModel::readNotice);
    followChat();
    readNotice();
}

// Defined here because the header only forward-declares ChatThreadModel, and unique_ptr needs the
// full type to delete it.
RaceChatSheetModel::~RaceChatSheetModel() = default;

ChatThreadModel *RaceChatSheetModel::thread() const
{
    return m_thread.get();
}

int RaceChatSheetModel::count() const
{
    return m_thread ? m_thread->count() : 0;
}

void RaceChatSheetModel::followChat()
{
    ChatStore *chat = m_store.chat();
    // messagesChanged also arrives while the chat stays the same; rebuilding the thread then would
    // throw its rows away for nothing.
    if (chat == m_chat)
        return;
    // The chat is not owned here. Without this, errors of the chat left behind would still raise
    // changed.
    if (m_chat)
        disconnect(m_chat, nullptr, this, nullptr);
    m_chat = chat;
    m_thread.reset(chat ? new ChatThreadModel(*chat, m_client, m_cache, m_clock) : nullptr);
    if (m_thread)
        connect(m_thread.get(), &ChatThreadModel::countChanged, this, &RaceChatSheetModel::countChanged);
    if (m_chat)
        connect(m_chat, &ChatStore::errorChanged, this, &RaceChatSheetModel::changed);
    // Emitted only once chat, thread and connections are all in place, so a reader woken by one
    // signal finds the others' values already up to date.
    Q_EMIT threadChanged();
    Q_EMIT countChanged();
    Q_EMIT changed();
}

void RaceChatSheetModel::readNotice()
{
    // shown as stored, spaces alone included
    const std::optional<RaceState> &state = m_store.state();
    const QString notice = state ? state->regatta.notice.value_or(QString()) : QString();
    if (notice == m_notice)
        return;
    m_notice = notice;
    m_noticeLines = notice.isEmpty() ? QList<RaceNoticeLine>() : RaceInfoSheetModel::shownLines(notice);
    Q_EMIT noticeChanged();
}

void RaceChatSheetModel::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT changed();
}

QString RaceChatSheetModel::error() const
{
    // A failed send takes precedence and stays until the next send clears it.
    if (m_error)
        return *m_error;
    return m_chat && m_chat->error() ? kUnavailableText : QString();
}

void RaceChatSheetModel::send()
{
    const QString text = m_draft.trimmed();
    if (text.isEmpty() || m_sending)
        return;
    // with no race followed there is no fleet to send to: the draft stays as typed
    if (!m_store.chat())
        return;
    // Set before the coroutine starts, so a second call during the wait returns early and the
    // message goes out once.
    m_sending = true;
    m_error.reset();
    Q_EMIT changed();
    // The sheet may be destroyed while the send is awaited, hence the QPointer. Everything is
    // passed as an argument because captures would die with the temporary lambda at the first
    // suspension.
    Async::spawn([](QPointer<RaceChatSheetModel> self, RegattaStore *store, QString body) -> QCoro::Task<> {
        const bool sent = co_await store->send(std::move(body));
        if (!self)
            co_return;
        if (sent)
            self->m_draft.clear();
        else
            self->m_error = kUnavailableText;
        self->m_sending = false;
        Q_EMIT self->changed();
    }(QPointer<RaceChatSheetModel>(this), &m_store, text));
}

bool RaceChatSheetModel::openLink(const QString &link) const
{
    return RaceNotice::openLink(link);
}
