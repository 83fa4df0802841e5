#include "Dashboard/DashboardStore.h"

#include "Dashboard/DashboardRules.h"
#include "Kpis/UiStateSync.h"
#include "Shared/CacheFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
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

/** The stored text's layout, repaired; none when it holds no usable one. */
std::optional<DashboardLayout> dashboardRead(const std::optional<QString> &text)
{
    std::optional<JSONValue> parsed;
    // A text longer in UTF-16 units than the limit is longer in UTF-8 bytes too.
    if (text && text->size() <= DashboardStore::kLargestText) {
        const QByteArray bytes = text->toUtf8();
        if (bytes.size() <= DashboardStore::kLargestText)
            parsed = JSONValue::from(bytes);
    }
    return DashboardRules::sanitizeLayout(parsed);
}

} // namespace

DashboardStore::DashboardStore(UiStateSync &uiState, QObject *parent)
    : DashboardStore(uiState, CacheFile::dataFolder(QStringLiteral("dashboard")), parent)
{
}

DashboardStore::DashboardStore(UiStateSync &uiState, QString asideFolder, QObject *parent)
    : QObject(parent)
    , m_uiState(uiState)
    , m_asideFolder(std::move(asideFolder))
{
    m_seenText = storedText();
    connect(&m_uiState, &UiStateSync::valuesChanged, this, &DashboardStore::followValues);
    updateError();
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
    updateError();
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
        std::optional<DashboardLayout> read = dashboardRead(text);
        m_readText = text;
        // An empty text holds nothing worth keeping.
        m_readUnusable = !read && text && !text->isEmpty();
        m_readKept = m_readUnusable && keepAside();
        m_readLayout = read ? std::move(*read) : DashboardRules::defaultLayout();
        ++m_reads;
    }
    return m_readLayout;
}

void DashboardStore::save(const DashboardLayout &layout)
{
    const QByteArray bytes = layout.encoded();
    if (bytes == "null")
        return;
    (void)DashboardStore::layout(); // what the stored text read as, before it is replaced
    if (m_readUnusable && !m_readKept) {
        // The copy is tried again: the text it would save is the only one left.
        m_readKept = keepAside();
        updateError();
        if (!m_readKept)
            return;
    }
    m_uiState.set(layoutKey(), QString::fromUtf8(bytes));
}

QString DashboardStore::asidePath(const QString &text) const
{
    // Named by its content, so a text read again (a restart, a pull) is kept once.
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return m_asideFolder + u'/' + CacheFile::safeName(userScope()) + QStringLiteral(".unreadable-")
           + QString::fromLatin1(digest) + QStringLiteral(".json");
}

bool DashboardStore::keepAside() const
{
    const QString path = asidePath(**m_readText);
    return QFileInfo::exists(path) || CacheFile::write(path, m_readText->value().toUtf8());
}

void DashboardStore::updateError()
{
    const std::optional<QString> text = storedText();
    std::optional<QString> shown;
    if (text && !text->isEmpty()) { // nothing stored needs no parse
        (void)layout();
        if (m_readUnusable)
            shown = m_readKept ? kSetAsideText : kNotSetAsideText;
    }
    if (shown == m_error)
        return;
    m_error = std::move(shown);
    Q_EMIT errorChanged();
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
    updateError();
}
