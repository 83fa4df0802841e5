/*
 * Holds the draft of one outing while its name and bounds are edited, then hands it to the store.
 * The setters touch the draft alone; save copies it into a coroutine, and m_saving blocks a second
 * save or a cancel until the store answers. The changed signal also covers the error text, which
 * is read from the store and not kept here. m_ownError remembers the text left by this sheet's
 * refused save, so that cancel asks the store to dismiss that text and no other.
 */
#include "Logbook/LogbookNavigationEditorModel.h"

#include "Core/Async.h"
#include "Logbook/LogbookScreenTexts.h"
#include "Logbook/LogbookStore.h"

#include <QtCore/QPointer>

#include <cmath>

LogbookNavigationEditorModel::LogbookNavigationEditorModel(LogbookStore &store, std::optional<LogbookOuting> editing,
                                                           qint64 nowMs, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_editing(std::move(editing))
{
    if (m_editing) {
        m_name = LogbookScreenTexts::editorName(m_editing->name.value_or(LogbookScreenTexts::kDefaultName));
        m_start = m_editing->startTs;
        m_end = m_editing->endTs;
    } else {
        m_name = LogbookScreenTexts::kDefaultName;
        m_end = nowMs;
        m_start = nowMs - LogbookScreenTexts::kDefaultSpanMs;
    }
    // error() reads the store at each call, so the store's signal is passed on; without it the
    // view would keep showing the old text.
    connect(&store, &LogbookStore::errorChanged, this, &LogbookNavigationEditorModel::changed);
}

QString LogbookNavigationEditorModel::title() const
{
    return m_editing ? QStringLiteral("Modifier la navigation") : QStringLiteral("Créer une navigation");
}

void LogbookNavigationEditorModel::setName(const QString &name)
{
    // the field shows the cut name again even when it equals the one held
    m_name = LogbookScreenTexts::editorName(name);
    Q_EMIT changed();
}

void LogbookNavigationEditorModel::setStart(double epochMs)
{
    // The finite test comes first because NaN or infinity has no integer to round to. Comparing
    // after rounding means that 1000.4 set over a held 1000 changes nothing and emits nothing.
    if (!std::isfinite(epochMs) || qint64(std::llround(epochMs)) == m_start)
        return;
    m_start = std::llround(epochMs);
    Q_EMIT changed();
}

void LogbookNavigationEditorModel::setEnd(double epochMs)
{
    if (!std::isfinite(epochMs) || qint64(std::llround(epochMs)) == m_end)
        return;
    m_end = std::llround(epochMs);
    Q_EMIT changed();
}

QString LogbookNavigationEditorModel::durationLine() const
{
    return LogbookScreenTexts::durationLine(m_start, m_end);
}

QString LogbookNavigationEditorModel::error() const
{
    return m_store.errorText();
}

QString LogbookNavigationEditorModel::confirmLabel() const
{
    if (m_saving)
        return QStringLiteral("Calcul en cours…");
    return m_editing ? QStringLiteral("Enregistrer") : QStringLiteral("Créer et calculer");
}

void LogbookNavigationEditorModel::save()
{
    if (m_saving)
        return;
    m_saving = true;
    Q_EMIT changed();
    // the store outlives the sheet; the sheet may go while the request runs
    Async::spawn([](QPointer<LogbookNavigationEditorModel> self, LogbookStore &store, std::optional<LogbookOuting> editing,
                    QString name, qint64 start, qint64 end) -> QCoro::Task<> {
        // The lambda captures nothing: name and bounds are parameters, which live in the
        // coroutine's frame across the wait. Edits made meanwhile do not reach this request.
        const bool saved = co_await store.saveNavigation(std::move(editing), std::move(name),
                                                         QDateTime::fromMSecsSinceEpoch(start),
                                                         QDateTime::fromMSecsSinceEpoch(end));
        if (!self)
            co_return;
        self->m_saving = false;
        // what this sheet's refused save left in the store goes with the sheet if it is cancelled
        self->m_ownError = saved ? QString() : store.errorText();
        Q_EMIT self->changed();
        if (saved)
            Q_EMIT self->closed();
    }(this, m_store, m_editing, m_name, m_start, m_end));
}

void LogbookNavigationEditorModel::cancel()
{
    if (m_saving)
        return;
    // An error the sheet did not cause (a failed load or deletion) stays for the screen.
    if (!m_ownError.isEmpty())
        m_store.dismissError(m_ownError);
    Q_EMIT closed();
}
