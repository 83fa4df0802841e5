#include "Dashboard/DashboardStore.h"

#include "Dashboard/DashboardRules.h"
#include "Kpis/UiStateSync.h"

#include <QtCore/QSettings>

namespace {

/** Same text, told cheaply when both share one buffer, as repeated reads of one stored value do. */
bool dashboardSameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (!a || !b)
        return !a && !b;
    if (a->size() != b->size())
        return false;
    return a->constData() == b->constData() || *a == *b;
}

DashboardLayout dashboardRead(const std::optional<QString> &text)
{
    std::optional<JSONValue> parsed;
    // A text longer in UTF-16 units than the limit is longer in UTF-8 bytes too.
    if (text && text->size() <= DashboardStore::kLargestText) {
        const QByteArray bytes = text->toUtf8();
        if (bytes.size() <= DashboardStore::kLargestText)
            parsed = JSONValue::from(bytes);
    }
    if (auto layout = DashboardRules::sanitizeLayout(parsed))
        return std::move(*layout);
    return DashboardRules::defaultLayout();
}

} // namespace

DashboardStore::DashboardStore(UiStateSync &uiState, QObject *parent)
    : QObject(parent)
    , m_uiState(uiState)
{
    m_seenText = storedText();
    connect(&m_uiState, &UiStateSync::valuesChanged, this, &DashboardStore::followValues);
}

DashboardStore &DashboardStore::shared()
{
    static DashboardStore *store = new DashboardStore(UiStateSync::shared());
    return *store;
}

void DashboardStore::setUser(const std::optional<QString> &userId)
{
    if (m_userId == userId)
        return;
    m_userId = userId;
    m_seenText = storedText();
    Q_EMIT layoutChanged();
    Q_EMIT activePageIdChanged();
}

QString DashboardStore::userScope() const
{
    return m_userId.value_or(QStringLiteral("anonymous"));
}

QString DashboardStore::layoutKey() const
{
    return kLayoutKeyPrefix + userScope();
}

QString DashboardStore::activeKey() const
{
    return kActiveKeyPrefix + userScope();
}

std::optional<QString> DashboardStore::storedText() const
{
    return m_uiState.value(layoutKey());
}

DashboardLayout DashboardStore::layout() const
{
    const std::optional<QString> text = storedText();
    if (!m_readText || !dashboardSameText(*m_readText, text)) {
        m_readLayout = dashboardRead(text);
        m_readText = text;
        ++m_reads;
    }
    return m_readLayout;
}

void DashboardStore::save(const DashboardLayout &layout)
{
    const QByteArray bytes = layout.encoded();
    if (bytes != "null")
        m_uiState.set(layoutKey(), QString::fromUtf8(bytes));
}

std::optional<QString> DashboardStore::activePageId() const
{
    const QVariant stored = QSettings().value(activeKey());
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString();
}

void DashboardStore::setActivePageId(const std::optional<QString> &pageId)
{
    if (activePageId() == pageId)
        return;
    if (pageId)
        QSettings().setValue(activeKey(), *pageId);
    else
        QSettings().remove(activeKey());
    Q_EMIT activePageIdChanged();
}

void DashboardStore::followValues()
{
    std::optional<QString> text = storedText();
    if (dashboardSameText(text, m_seenText))
        return;
    m_seenText = std::move(text);
    Q_EMIT layoutChanged();
}
