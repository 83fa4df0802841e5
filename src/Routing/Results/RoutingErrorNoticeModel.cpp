/*
 * Holds the routing error on display and derives its texts on demand, so they can't lag behind the
 * error set last; without an error the lists and lines are empty.
 */
#include "Routing/Results/RoutingErrorNoticeModel.h"

#include "Routing/Results/RoutingNoticeTexts.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

void RoutingErrorNoticeModel::show(std::optional<RoutingErrorDescription> error)
{
    // Showing an equal error, or none when there is none, emits nothing.
    if (error == m_error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

QStringList RoutingErrorNoticeModel::suggestions() const
{
    return m_error ? RoutingNoticeTexts::suggestionLines(m_error->suggestions) : QStringList();
}

QString RoutingErrorNoticeModel::codeLine() const
{
    return m_error ? RoutingNoticeTexts::codeLine(m_error->code) : QString();
}

QString RoutingErrorNoticeModel::serverLine() const
{
    return m_error ? RoutingNoticeTexts::serverLine(m_error->technicalMessage) : QString();
}

QString RoutingErrorNoticeModel::copyLabel(bool copied) const
{
    return RoutingNoticeTexts::copyLabel(copied);
}

void RoutingErrorNoticeModel::copyReference() const
{
    // This check must come first: the dereference of the error and its reference below relies on
    // it.
    if (!hasReference())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(*m_error->reference);
    }
}
