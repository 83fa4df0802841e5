/*
 * Stores the flags that the routing screen's views share. Most setters go through one helper,
 * which keeps the new value and emits the property's signal only when it differs from the old one.
 * The GPX setter instead replaces three related fields in one step and emits once for all of them,
 * even when nothing differs.
 */
#include "Routing/UI/RoutingScreenState.h"

namespace {

// The field is written before the signal goes out, so a slot that reads the property back already
// gets the new value.
template<typename T, typename Signal>
void assign(RoutingScreenState *state, T &field, T value, Signal changed)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(state->*changed)();
}

} // namespace

RoutingScreenState::RoutingScreenState(QObject *parent)
    : QObject(parent)
{
}

void RoutingScreenState::setComparisonOpen(bool open)
{
    assign(this, m_comparisonOpen, open, &RoutingScreenState::comparisonOpenChanged);
}

void RoutingScreenState::setRoadbookOpen(bool open)
{
    assign(this, m_roadbookOpen, open, &RoutingScreenState::roadbookOpenChanged);
}

void RoutingScreenState::setPreferences(const QString &page)
{
    assign(this, m_preferences, page, &RoutingScreenState::preferencesChanged);
}

void RoutingScreenState::setWindyInstallOpen(bool open)
{
    assign(this, m_windyInstallOpen, open, &RoutingScreenState::windyInstallOpenChanged);
}

// An empty document makes hasGpxDocument false, but the name and count still become whatever the
// caller passes.
void RoutingScreenState::setGpx(std::optional<RoutingTextFile> document, const QString &fileName, int pointCount)
{
    m_gpxDocument = std::move(document);
    m_gpxFileName = fileName;
    m_gpxPointCount = pointCount;
    Q_EMIT gpxDocumentChanged();
}

void RoutingScreenState::setExportingGpx(bool exporting)
{
    assign(this, m_exportingGpx, exporting, &RoutingScreenState::exportingGpxChanged);
}

void RoutingScreenState::setListCollapsed(bool collapsed)
{
    assign(this, m_listCollapsed, collapsed, &RoutingScreenState::listCollapsedChanged);
}

void RoutingScreenState::setAnalysisCollapsed(bool collapsed)
{
    assign(this, m_analysisCollapsed, collapsed, &RoutingScreenState::analysisCollapsedChanged);
}
