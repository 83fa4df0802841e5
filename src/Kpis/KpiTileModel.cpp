#include "Kpis/KpiTileModel.h"

#include "Design/PLFont.h"
#include "Design/Theme.h"
#include "Design/ThemeStore.h"
#include "Kpis/KpiColors.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiTileHeader.h"

#include <QtGui/QFontMetricsF>

using namespace Qt::StringLiterals;

KpiTileModel::KpiTileModel(QObject *parent)
    : QObject(parent)
{
    connect(&Theme::shared(), &Theme::paletteChanged, this, &KpiTileModel::changed);
    connect(&ThemeStore::shared(), &ThemeStore::preferenceChanged, this, &KpiTileModel::changed);
}

void KpiTileModel::setEngine(KpiEngine *engine)
{
    if (engine == m_engine)
        return;
    disconnect(m_engineConnection);
    m_engine = engine;
    Q_EMIT engineChanged();
    refresh();
}

KpiEngine &KpiTileModel::engine() const
{
    return m_engine ? *m_engine : KpiEngine::shared();
}

void KpiTileModel::setKpiId(const QString &id)
{
    if (id == m_kpiId)
        return;
    m_kpiId = id;
    Q_EMIT kpiIdChanged();
    refresh();
}

void KpiTileModel::setColorOverride(const QString &hex)
{
    if (hex == m_colorOverride)
        return;
    m_colorOverride = hex;
    Q_EMIT colorOverrideChanged();
    Q_EMIT changed();
}

void KpiTileModel::setPace(KpiPace *pace)
{
    if (pace == m_pace)
        return;
    disconnect(m_engineConnection);
    m_pace = pace;
    Q_EMIT paceChanged();
    refresh();
}

void KpiTileModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    refresh();
}

void KpiTileModel::componentComplete()
{
    m_complete = true;
    refresh();
}

void KpiTileModel::refresh()
{
    // Bindings are all set by then: the program's engine is not made for a tile given another.
    if (!m_complete)
        return;
    if (!m_engineConnection) {
        m_engineConnection = m_pace ? connect(m_pace, &KpiPace::beat, this, &KpiTileModel::refresh)
                                    : connect(&engine(), &KpiEngine::displaysChanged, this, &KpiTileModel::refresh);
    }
    // A change in a hidden tile would still have the whole window drawn again.
    if (!m_shown)
        return;
    KpiDisplay display = engine().display(m_kpiId);
    if (display == m_display)
        return; // nothing drawn changes: the tile is not drawn again
    m_display = std::move(display);
    Q_EMIT changed();
}

void KpiTileModel::activate()
{
    engine().activate();
}

QString KpiTileModel::trendGlyph() const
{
    if (!m_display.trend)
        return {};
    switch (*m_display.trend) {
    case KpiTrend::up:
        return QStringLiteral("▲");
    case KpiTrend::down:
        return QStringLiteral("▼");
    case KpiTrend::left:
        return QStringLiteral("◀");
    case KpiTrend::right:
        return QStringLiteral("▶");
    }
    return {};
}

QString KpiTileModel::trendLabel() const
{
    return m_display.trend ? KpiColors::trendLabel(*m_display.trend) : QString();
}

QColor KpiTileModel::trendColor() const
{
    return KpiColors::trend(m_display.trend.value_or(KpiTrend::up), m_display.speedTrend, Theme::shared().palette());
}

QString KpiTileModel::side() const
{
    if (!m_display.side)
        return {};
    return *m_display.side == KpiDisplay::Side::port ? QStringLiteral("port") : QStringLiteral("starboard");
}

QColor KpiTileModel::valueColor() const
{
    if (m_display.isOld())
        return Theme::shared().palette().inkMuted;
    const auto scheme = Theme::shared().isDark() ? ThemeStore::ColorScheme::Dark : ThemeStore::ColorScheme::Light;
    return KpiColors::color(m_colorOverride.isEmpty() ? m_display.colorHex : m_colorOverride, scheme,
                            Theme::shared().palette());
}

QColor KpiTileModel::portColor() const
{
    return Theme::shared().palette().portSide;
}

QColor KpiTileModel::starboardColor() const
{
    return Theme::shared().palette().starboardSide;
}

QString KpiTileModel::accessibleText() const
{
    QString text = m_display.label + u' ' + m_display.valueWithSuffix() + u' ' + m_display.unit;
    if (m_display.age)
        text += u", mesurée "_s + *m_display.age;
    return text;
}

QVariantMap KpiTileModel::headerFit(double available, double labelWidth, double trendWidth, double unitWidth,
                                    bool compact) const
{
    const QString label = m_display.label;
    const double floor = label.isEmpty() ? 0 : QFontMetricsF(labelFont(compact)).horizontalAdvance(label.left(1) + u'…');
    const KpiTileHeader::Fit fit = KpiTileHeader::fit(available, labelWidth, trendWidth, unitWidth, floor);
    return {{QStringLiteral("labelWidth"), fit.labelWidth},
            {QStringLiteral("trend"), fit.trend},
            {QStringLiteral("unit"), fit.unit}};
}

QFont KpiTileModel::labelFont(bool compact) const
{
    QFont font = PLFont::ui(compact ? 9 : 12, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}
