#pragma once

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookStore.h"
#include "Shared/PreferencesStore.h"

#include <QCoro/QCoroTask>

#include <stdexcept>

/** The account's latest outing as the logbook tools open it. */
struct LogbookToolOuting
{
    PLUser user;
    QString vessel;
    LogbookOuting outing;
};

/**
 * Signs in, attaches the tool's logbook store (its settings and caches under `folder`) to the
 * account's first vessel and makes the history model of that vessel's latest outing. `Tool`
 * holds `client`, `preferences`, `store` and `history`.
 */
template<typename Tool>
QCoro::Task<LogbookToolOuting> openLatestOuting(Tool &tool, QString email, QString password, QString folder)
{
    LogbookToolOuting opened;
    opened.user = co_await tool.client.login(email, password);
    if (opened.user.vessels.empty())
        throw std::runtime_error("the account has no vessel");
    opened.vessel = opened.user.vessels.front().id;
    tool.preferences = std::make_unique<PreferencesStore>(tool.client, Clock::shared(), folder + QStringLiteral("/preferences"));
    tool.store = std::make_unique<LogbookStore>(
        LogbookStore::Services{tool.client, Clock::shared(), *tool.preferences, folder + QStringLiteral("/logbook")});
    co_await tool.store->attach(opened.vessel);
    const std::vector<LogbookOuting> days = tool.store->days();
    if (days.empty())
        throw std::runtime_error("the vessel's logbook has no outing");
    opened.outing = days.back();
    tool.history = std::make_unique<LogbookHistoryModel>(
        opened.outing, LogbookHistoryModel::Services{tool.client, *tool.store, folder + QStringLiteral("/logbook")});
    tool.history->setVesselId(opened.vessel);
    co_return opened;
}

/** The tool's outbox and the outing's journal model, their files under `folder`. `Tool` also holds `network`, `outbox` and `journal`. */
template<typename Tool>
void makeOutingJournal(Tool &tool, const LogbookOuting &outing, const QString &folder)
{
    tool.outbox = std::make_unique<LogbookOutbox>(
        LogbookOutbox::Services{tool.client, Clock::shared(), tool.network, folder + QStringLiteral("/outbox")});
    tool.journal = std::make_unique<LogbookJournalModel>(
        outing, LogbookJournalModel::Services{tool.client, *tool.outbox, *tool.store, Clock::shared(),
                                              folder + QStringLiteral("/logbook")});
}
