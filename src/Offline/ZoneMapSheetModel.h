#pragma once

#include "Engine/MapEngine.h"
#include "Offline/ZoneMapEditor.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

class OfflineWeatherModel;

/**
 * The zone map sheet of the offline centre: its own map ("offline-zones"), opened on the
 * active zone (else the first, else off Brittany), and a zone editor made each time it is
 * shown. Once the page is ready the editor attaches, frames the active zone or every zone, and
 * starts a drawing when asked to. Changes of the store's choices or selection redraw the
 * zones. Hidden, the editor leaves the map. The hint bar lies over the map's top: the map is
 * told that margin before anything is framed, so no zone's corner handle lands under the bar.
 * Main thread only.
 */
class ZoneMapSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(ZoneMapEditor *editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(double hintCover READ hintCover WRITE setHintCover NOTIFY hintCoverChanged)

public:
    static constexpr double kDefaultLat = 47.5;
    static constexpr double kDefaultLon = -3.5;

    explicit ZoneMapSheetModel(QObject *parent = nullptr);
    explicit ZoneMapSheetModel(OfflineWeatherModel &model, QObject *parent = nullptr);

    [[nodiscard]] MapEngine *engine() const { return m_engine; }
    void setEngine(MapEngine *engine);
    [[nodiscard]] ZoneMapEditor *editor() const { return m_editor; }
    [[nodiscard]] bool shown() const { return m_shown; }
    /** How far down from the map's top the hint bar reaches, in points; the map frames below it. */
    [[nodiscard]] double hintCover() const { return m_hintCover; }
    void setHintCover(double cover);

    /** Shows the sheet; with `startDrawing`, a drawing starts once the map is ready. */
    Q_INVOKABLE void show(bool startDrawing);
    /** Shows the sheet for the download screen: drawing at once when no zone is active. */
    Q_INVOKABLE void present();
    /** Hides it: the editor leaves the map, whatever it was doing. */
    Q_INVOKABLE void hide();
    /** "Tracer une zone": nothing before the sheet was first shown. */
    Q_INVOKABLE void drawZone();

    /** The opening view of the map: on the zone given, else off Brittany. */
    [[nodiscard]] static JSONValue::Object openingView(const OfflineZone *focus);

Q_SIGNALS:
    void engineChanged();
    void editorChanged();
    void shownChanged();
    void hintCoverChanged();

private:
    QCoro::Task<> start(QPointer<ZoneMapEditor> editor, std::optional<QString> focusId, bool startDrawing);
    /** The map's margins ("setPadding"): the hint bar's at the top, none elsewhere. */
    void sendCover();

    OfflineWeatherModel *m_model;
    QPointer<MapEngine> m_engine;
    QPointer<ZoneMapEditor> m_editor;
    bool m_shown = false;
    double m_hintCover = 0;
};
