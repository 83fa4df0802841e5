/*
 * Turns a KPI id, a size, a scale and an optional colour into what a reading on the map displays.
 * Values are pulled by refresh(), which runs when the id or pace changes and on the signal of one
 * source at a time: the engine, or the pace that replaces it. It caches the engine's display and
 * emits changed() when that differs. Label, colour and sizes are computed on each read, and the
 * two drag helpers keep no state.
 */
#include "Navigation/FloatingReadingModel.h"

#include "Design/Color.h"
#include "Kpis/KpiCatalog.h"
#include "Kpis/KpiEngine.h"
#include "Navigation/MapReadingRules.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QSizeF>
#include <QtCore/QVariantMap>

#include <cmath>

FloatingReadingModel::FloatingReadingModel(QObject *parent)
    : FloatingReadingModel(PreferencesStore::shared(), parent)
{
}

FloatingReadingModel::FloatingReadingModel(PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    // The connection is kept so that setPace() can drop it when another source takes over.
    m_engineConnection = connect(&KpiEngine::shared(), &KpiEngine::displaysChanged, this, &FloatingReadingModel::refresh);
    // Preferences affect the colour, which is read afresh each time, so announcing a change is
    // enough and the cached display stays as it is.
    connect(&m_preferences, &PreferencesStore::settingsChanged, this, &FloatingReadingModel::changed);
}

void FloatingReadingModel::setKpi(const QString &kpi)
{
    if (m_kpi == kpi)
        return;
    m_kpi = kpi;
    Q_EMIT inputChanged();
    refresh();
}

void FloatingReadingModel::setPace(KpiPace *pace)
{
    if (pace == m_pace)
        return;
    // Without this the old source would go on calling refresh() beside the new one, and a paced
    // reading would still follow each engine change.
    disconnect(m_engineConnection);
    m_pace = pace;
    m_engineConnection = pace ? connect(pace, &KpiPace::beat, this, &FloatingReadingModel::refresh)
                              : connect(&KpiEngine::shared(), &KpiEngine::displaysChanged, this, &FloatingReadingModel::refresh);
    Q_EMIT inputChanged();
    refresh();
}

void FloatingReadingModel::setOwnColor(const QString &color)
{
    if (m_ownColor == color)
        return;
    m_ownColor = color;
    Q_EMIT inputChanged();
    // ownColor is announced by inputChanged() but the resulting color by changed(), so both are
    // needed.
    Q_EMIT changed();
}

void FloatingReadingModel::setReadingSize(double size)
{
    if (m_size == size)
        return;
    m_size = size;
    Q_EMIT inputChanged();
}

void FloatingReadingModel::setScale(double scale)
{
    if (m_scale == scale)
        return;
    m_scale = scale;
    Q_EMIT inputChanged();
}

QString FloatingReadingModel::label() const
{
    const std::optional<KpiDefinition> definition = KpiCatalog::definition(m_kpi);
    return definition ? definition->label : m_kpi.toUpper();
}

QString FloatingReadingModel::unitText() const
{
    if (!m_display.unit.isEmpty())
        return m_display.unit;
    const std::optional<KpiDefinition> definition = KpiCatalog::definition(m_kpi);
    return definition ? definition->unit : QString();
}

QColor FloatingReadingModel::color() const
{
    return Color::fromHex(m_ownColor.isEmpty() ? kpiColor() : m_ownColor);
}

QString FloatingReadingModel::kpiColor() const
{
    const auto found = m_preferences.settings().find(QStringLiteral("kpiColors"));
    if (found != m_preferences.settings().end()) {
        // A KPI without an entry, or whose entry is not text, falls through to the default colour.
        if (const JSONValue *member = found->second[m_kpi]) {
            if (const std::optional<QString> text = member->asString())
                return *text;
        }
    }
    return kDefaultColor;
}

double FloatingReadingModel::typeSize() const
{
    return std::max(MapReadingRules::displayed(m_size, m_scale), MapReadingRules::kMinDisplayed);
}

QList<NavSizePreset> FloatingReadingModel::presets() const
{
    QList<NavSizePreset> list;
    // A preset counts as checked when the size is less than 1 away: 36.5 still checks "M", while
    // 37 checks none.
    for (const auto &[label, size] : {std::pair{"S", 24}, {"M", 36}, {"L", 52}, {"XL", 76}})
        list.append({.label = QString::fromLatin1(label), .size = size, .checked = std::abs(size - m_size) < 1});
    return list;
}

QPointF FloatingReadingModel::snap(QPointF translation, QPointF position, QSizeF map)
{
    // Works on one axis in points. With fraction 0.4, length 1000 and t 97 the centre lands at
    // 497, 3 from the middle, so the result is 100, which puts it exactly at 500. With t 90 it is
    // 10 away and t is returned unchanged.
    auto axis = [](double t, double fraction, double length) {
        const double centre = fraction * length + t;
        const double distance = std::abs(centre - length / 2);
        // A distance that is not a number does not snap.
        return distance <= kSnapDistance ? length / 2 - fraction * length : t;
    };
    return {axis(translation.x(), position.x(), map.width()), axis(translation.y(), position.y(), map.height())};
}

QPointF FloatingReadingModel::moved(QPointF translation, QPointF position, QSizeF map)
{
    const QPointF t = snap(translation, position, map);
    // Converts points back to fractions: 0.4 plus 100 / 1000 gives 0.5. The lower bound of 1
    // avoids dividing by zero while the map has no size.
    return {position.x() + t.x() / std::max(map.width(), 1.0), position.y() + t.y() / std::max(map.height(), 1.0)};
}

void FloatingReadingModel::refresh()
{
    const KpiDisplay display = m_kpi.isEmpty() ? KpiDisplay{} : KpiEngine::shared().display(m_kpi);
    if (display == m_display)
        return;
    m_display = display;
    Q_EMIT changed();
}
