/*
 * Keeps the dashboard's tile placement up to date for a view and carries a drag or resize from
 * first movement to release. The setters store an input and call relayout, which places the
 * instruments and derives rows and cell size. During a gesture, dragTo and resizeTo change only a
 * preview laid over the placement, and release hands back the resulting place and drops the
 * preview. The placement itself changes only through relayout, so the caller has to bring the new
 * place back in with setInstruments.
 */
#include "Dashboard/DashboardGridLayout.h"

#include "Dashboard/DashboardGridGeometry.h"
#include "Dashboard/InstrumentItem.h"

#include <algorithm>

namespace Grid = DashboardGridGeometry;

DashboardGridLayout::DashboardGridLayout(QObject *parent)
    : QObject(parent)
{
    // Gives the rows and cell size values that match the initial state before a setter is called.
    relayout();
}

void DashboardGridLayout::setInstruments(const QVariantList &instruments)
{
    if (m_instruments == instruments)
        return;
    m_instruments = instruments;
    // Sent before the new layout exists: a directly connected handler still reads the old
    // rectangles here, and placementChanged tells when the new ones are ready.
    Q_EMIT instrumentsChanged();
    relayout();
}

void DashboardGridLayout::setColumns(int columns)
{
    // Bounded before the comparison, so a request beyond the limit changes nothing when the limit
    // is already in use.
    columns = std::clamp(columns, 1, DashboardRules::kStoredColumns);
    if (m_columns == columns)
        return;
    m_columns = columns;
    Q_EMIT columnsChanged();
    relayout();
}

void DashboardGridLayout::setViewport(QSizeF viewport)
{
    if (m_viewport == viewport)
        return;
    m_viewport = viewport;
    Q_EMIT viewportChanged();
    relayout();
}

double DashboardGridLayout::contentHeight() const
{
    return Grid::contentHeight(m_cell, m_columns, m_rows);
}

void DashboardGridLayout::relayout()
{
    std::vector<DashboardInstrument> items;
    items.reserve(size_t(m_instruments.size()));
    for (const QVariant &value : m_instruments) {
        // An entry that cannot be read is left out and gets no tile; the others are still placed.
        if (auto item = InstrumentVariant::read(value.toMap()))
            items.push_back(std::move(*item));
    }
    m_placed = DashboardRules::place(items, m_columns);
    // A preview of an instrument no longer on the page ends with it.
    if (m_preview && !m_placed.contains(m_previewId))
        m_preview.reset();
    // The preview counts towards the rows, so the grid grows while a tile is held below the last
    // one. The cell size depends on this count and must follow it.
    m_rows = Grid::rowCount(Grid::withPreview(m_placed, m_previewId, m_preview));
    m_cell = Grid::cellSize(m_viewport, m_columns, m_rows);
    ++m_revision;
    Q_EMIT placementChanged();
}

QRectF DashboardGridLayout::rectOf(const QString &id) const
{
    if (m_preview && id == m_previewId)
        return Grid::rect(*m_preview, m_cell, m_columns);
    const auto it = m_placed.constFind(id);
    return it == m_placed.cend() ? QRectF() : Grid::rect(*it, m_cell, m_columns);
}

QSizeF DashboardGridLayout::pitch() const
{
    return {m_cell.width() + Grid::gap(m_columns), m_cell.height() + Grid::gap(m_columns)};
}

void DashboardGridLayout::setPreview(const QString &id, std::optional<CardPosition> preview)
{
    if (m_previewId == id && m_preview == preview)
        return;
    m_previewId = id;
    m_preview = preview;
    // Only rows and cell size are renewed; the other tiles keep their cells during the gesture.
    m_rows = Grid::rowCount(Grid::withPreview(m_placed, m_previewId, m_preview));
    m_cell = Grid::cellSize(m_viewport, m_columns, m_rows);
    ++m_revision;
    Q_EMIT placementChanged();
}

void DashboardGridLayout::dragTo(const QString &id, double dx, double dy)
{
    const auto start = m_placed.constFind(id);
    if (start == m_placed.cend())
        return;
    // Measured from the stored place, not from the preview, so dx and dy must be the whole
    // translation since the gesture began. Adding up single movements on the preview would lose
    // those shorter than half a cell.
    const CardPosition candidate = Grid::moved(*start, dx, dy, pitch());
    // An earlier preview is handed on only if it belongs to this tile; otherwise a candidate that
    // does not fit would give it another tile's place.
    setPreview(id, Grid::nextPreview(id, candidate, m_placed, m_columns, m_previewId == id ? m_preview : std::nullopt));
}

void DashboardGridLayout::resizeTo(const QString &id, double dx, double dy)
{
    const auto start = m_placed.constFind(id);
    if (start == m_placed.cend())
        return;
    const CardPosition candidate = Grid::resized(*start, dx, dy, pitch());
    setPreview(id, Grid::nextPreview(id, candidate, m_placed, m_columns, m_previewId == id ? m_preview : std::nullopt));
}

QVariantMap DashboardGridLayout::release(const QString &id)
{
    QVariantMap place;
    const auto start = m_placed.constFind(id);
    // The map stays empty when there is nothing to store: no preview for this tile, a tile that
    // has left the page, or a preview back at its starting place.
    if (m_preview && m_previewId == id && start != m_placed.cend() && !(*m_preview == *start))
        place = {{QStringLiteral("x"), m_preview->x},
                 {QStringLiteral("y"), m_preview->y},
                 {QStringLiteral("w"), m_preview->w},
                 {QStringLiteral("h"), m_preview->h}};
    // Must come after the map is filled, as it clears the preview the values are read from. It
    // ends the preview whichever tile it belonged to.
    setPreview({}, std::nullopt);
    return place;
}

QVariantMap DashboardGridLayout::withDefaultSize(const QVariantMap &instrument) const
{
    auto item = InstrumentVariant::read(instrument);
    if (!item)
        return {};
    const auto [w, h] = InstrumentTypes::defaultSize(item->type);
    item->w = w;
    item->h = h;
    // Set anew in both cases, so a type that is not a dial loses an automatic height it had
    // before.
    item->autoHeight = InstrumentTypes::isDial(item->type) ? std::optional(true) : std::nullopt;
    return InstrumentVariant::write(*item);
}
