/*
 * Shows the race's instructions as parsed lines and lets an allowed user edit their raw text.
 * readNotice refreshes the lines from the store's state, while the draft is filled only by
 * startEditing and setDraft, so instructions arriving during an edit do not overwrite typed text.
 * publish goes through the store, whose busy and error signals are passed on as changed.
 */
#include "Regatta/UI/RaceInfoSheetModel.h"

#include "Core/Async.h"
#include "Regatta/RegattaStore.h"

#include <QtCore/QPointer>

RaceInfoSheetModel::RaceInfoSheetModel(RegattaStore &store, bool canEdit, QObject *parent)
    : QObject(parent), m_store(store), m_canEdit(canEdit)
{
    connect(&m_store, &RegattaStore::stateChanged, this, &RaceInfoSheetModel::readNotice);
    connect(&m_store, &RegattaStore::errorChanged, this, &RaceInfoSheetModel::changed);
    connect(&m_store, &RegattaStore::busyChanged, this, &RaceInfoSheetModel::changed);
    readNotice();
}

QList<RaceNoticeLine> RaceInfoSheetModel::shownLines(const QString &notice)
{
    QList<RaceNoticeLine> shown;
    const std::vector<RaceNotice::Line> lines = RaceNotice::lines(notice);
    shown.reserve(qsizetype(lines.size()));
    for (const RaceNotice::Line &line : lines)
        shown.append({.text = line.richText, .centred = line.centred});
    return shown;
}

void RaceInfoSheetModel::readNotice()
{
    const std::optional<RaceState> &state = m_store.state();
    std::optional<QString> notice = state ? state->regatta.notice : std::nullopt;
    // The optionals are compared, so a missing notice and an empty one count as different.
    if (notice == m_notice)
        return;
    m_notice = std::move(notice);
    // isShownInSheet must refuse a missing notice, because the text is dereferenced when it
    // agrees.
    m_lines = RaceNotice::isShownInSheet(m_notice) ? shownLines(*m_notice) : QList<RaceNoticeLine>();
    Q_EMIT changed();
}

void RaceInfoSheetModel::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT changed();
}

bool RaceInfoSheetModel::hasNotice() const
{
    return RaceNotice::isShownInSheet(m_notice);
}

QString RaceInfoSheetModel::error() const
{
    // The store's error can come from other writes, so it is shown only while the editor is open.
    return m_editing ? m_store.errorText() : QString();
}

bool RaceInfoSheetModel::busy() const
{
    return m_store.busy();
}

void RaceInfoSheetModel::startEditing()
{
    if (!m_canEdit)
        return;
    // Takes the raw markup, not the drawn lines, and replaces any draft left by an earlier cancel.
    m_draft = m_notice.value_or(QString());
    m_editing = true;
    Q_EMIT changed();
}

void RaceInfoSheetModel::cancel()
{
    if (!m_editing)
        return;
    m_editing = false;
    Q_EMIT changed();
}

void RaceInfoSheetModel::publish()
{
    if (!m_canEdit || !m_editing || m_store.busy())
        return;
    RaceEdit edit;
    // Only the notice is set. An emptied draft is sent as an empty text, not as an absent one.
    edit.notice = m_draft.trimmed();
    Async::spawn([](QPointer<RaceInfoSheetModel> self, RegattaStore *store, RaceEdit body) -> QCoro::Task<> {
        const bool accepted = co_await store->update(std::move(body));
        // The user may have cancelled, or the sheet may be gone, by the time the store answers.
        // After a refusal the editor stays open with its draft.
        if (self && accepted && self->m_editing) {
            self->m_editing = false;
            Q_EMIT self->changed();
        }
    }(QPointer<RaceInfoSheetModel>(this), &m_store, std::move(edit)));
}

bool RaceInfoSheetModel::openLink(const QString &link) const
{
    return RaceNotice::openLink(link);
}
