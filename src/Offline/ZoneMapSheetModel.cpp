#include "Offline/ZoneMapSheetModel.h"

#include "Core/Async.h"
#include "Offline/OfflineWeatherModel.h"

#include <cmath>

using namespace Qt::StringLiterals;

ZoneMapSheetModel::ZoneMapSheetModel(QObject *parent)
    : ZoneMapSheetModel(OfflineWeatherModel::shared(), parent)
{
}

ZoneMapSheetModel::ZoneMapSheetModel(OfflineWeatherModel &model, QObject *parent)
    : QObject(parent)
    , m_model(&model)
{
}

void ZoneMapSheetModel::setEngine(MapEngine *engine)
{
    if (m_engine == engine)
        return;
    if (m_editor)
        m_editor->setEngine(engine);
    m_engine = engine;
    Q_EMIT engineChanged();
}

void ZoneMapSheetModel::setHintCover(double cover)
{
    if (!std::isfinite(cover) || cover < 0)
        cover = 0;
    if (cover == m_hintCover)
        return;
    m_hintCover = cover;
    Q_EMIT hintCoverChanged();
    if (m_shown && m_engine)
        sendCover();
}

void ZoneMapSheetModel::sendCover()
{
    m_engine->send(u"setPadding"_s, JSONValue::object({{"top", m_hintCover}, {"bottom", 0}, {"left", 0}, {"right", 0}}));
}

JSONValue::Object ZoneMapSheetModel::openingView(const OfflineZone *focus)
{
    JSONValue::Object view{{u"base"_s, u"standard"_s}, {u"lat"_s, kDefaultLat}, {u"lon"_s, kDefaultLon}, {u"zoom"_s, 5}};
    if (focus) {
        const GeoPoint centre = focus->bounds.center();
        if (std::isfinite(centre.lat) && std::isfinite(centre.lon)) {
            view[u"lat"_s] = centre.lat;
            view[u"lon"_s] = centre.lon;
            view[u"zoom"_s] = 7;
        }
    }
    return view;
}

void ZoneMapSheetModel::show(bool startDrawing)
{
    if (!m_engine)
        return;
    if (m_editor) {
        m_editor->detach();
        m_editor->deleteLater();
    }
    const std::vector<OfflineZone> none;
    const std::vector<OfflineZone> &zones = m_model->settings() ? m_model->settings()->zones : none;
    const OfflineZone *focus = nullptr;
    for (const OfflineZone &zone : zones) {
        if (zone.id == m_model->activeZoneId())
            focus = &zone;
    }
    if (!focus && !zones.empty())
        focus = &zones.front();
    m_engine->configureOnLoad(openingView(focus));
    const std::optional<QString> focusId = focus ? std::optional(focus->id) : std::nullopt;

    m_editor = new ZoneMapEditor(*m_engine, *m_model, this);
    m_editor->setFollowsStore(true);
    m_shown = true;
    Q_EMIT editorChanged();
    Q_EMIT shownChanged();
    Async::spawn(start(m_editor, focusId, startDrawing));
}

QCoro::Task<> ZoneMapSheetModel::start(QPointer<ZoneMapEditor> editor, std::optional<QString> focusId, bool startDrawing)
{
    QPointer<MapEngine> engine = m_engine;
    QPointer<ZoneMapSheetModel> self(this);
    try {
        co_await engine->ready();
    } catch (const EngineError &) {
        co_return; // the map tells its own failure
    }
    // Hidden, or shown again, while the page loaded: this start is no longer the sheet's.
    if (!self || !editor || editor != m_editor || !m_shown || !engine)
        co_return;
    // before the zones are framed: the handles of a zone framed under the hint bar could not be grabbed
    sendCover();
    editor->attach();
    if (focusId && focusId == m_model->activeZoneId())
        editor->focus(*focusId);
    else
        editor->fitAll();
    if (startDrawing)
        editor->startDrawing();
}

void ZoneMapSheetModel::present()
{
    show(!m_model->activeZoneId());
}

void ZoneMapSheetModel::hide()
{
    if (m_editor)
        m_editor->detach();
    if (m_shown) {
        m_shown = false;
        Q_EMIT shownChanged();
    }
}

void ZoneMapSheetModel::drawZone()
{
    if (m_editor)
        m_editor->startDrawing();
}
