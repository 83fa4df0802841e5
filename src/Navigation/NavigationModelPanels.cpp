#include "Navigation/NavigationModel.h"

void NavigationModel::setPanel(const std::optional<RailPanel> &panel)
{
    if (m_panel == panel)
        return;
    m_panel = panel;
    Q_EMIT panelChanged();
}

QString NavigationModel::panelId() const
{
    return m_panel ? RailPanels::id(*m_panel) : QString();
}

void NavigationModel::setPanelId(const QString &id)
{
    setPanel(RailPanels::fromId(id));
}

void NavigationModel::togglePanel(RailPanel panel)
{
    setPanel(m_panel == panel ? std::nullopt : std::optional(panel));
    // opening or closing the measuring panel starts from no points; opening another panel
    // keeps them drawn until they are emptied
    if (panel == RailPanel::Measure) {
        setMeasurePoints({});
        renderMeasure();
    }
    // leaving the measuring panel without points removes its overlay
    if (m_panel != RailPanel::Measure)
        renderMeasure();
    if (panel == RailPanel::Weather && m_panel == RailPanel::Weather)
        setShowWeather(true);
}

void NavigationModel::togglePanel(const QString &id)
{
    if (const std::optional<RailPanel> panel = RailPanels::fromId(id))
        togglePanel(*panel);
}

void NavigationModel::closePanel()
{
    if (m_panel == RailPanel::Measure)
        setMeasurePoints({});
    setPanel(std::nullopt);
    renderMeasure();
}
