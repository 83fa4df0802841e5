#pragma once

#include "Engine/MapEngine.h"
#include "Shared/BoatState.h"
#include "Waypoints/WaypointDraft.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class NavDataLayer;
class NavDataStore;

/**
 * The waypoint editor's side of the map data layer's waypoint draft: the name, symbol, list
 * and typed coordinates, the placeholder name, the delete button's label, and the save, save
 * with GOTO and delete actions, all through the layer. Every change writes the whole draft
 * back to the layer; without a draft the editor reads an empty one. Nothing is checked while
 * typing: the layer checks the position when saving and the refusal stays in `error` until
 * the next save (or until the draft is closed). Main thread only.
 *
 * Its placement section gives the draft a position other than by typing: a tap on the map
 * (the layer's map picking), the boat's position or the map's centre. Each writes the position
 * texts into the draft, the latitude then the longitude, as typing would.
 */
class WaypointEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY draftChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
    Q_PROPERTY(QString lat READ lat WRITE setLat NOTIFY draftChanged)
    Q_PROPERTY(QString lng READ lng WRITE setLng NOTIFY draftChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY draftChanged)
    Q_PROPERTY(QString symbolCaption READ symbolCaption NOTIFY draftChanged)
    Q_PROPERTY(QString listId READ listId NOTIFY draftChanged)
    Q_PROPERTY(QVariantList lists READ lists NOTIFY draftChanged)
    Q_PROPERTY(QVariantList symbols READ symbols CONSTANT)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY draftChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY draftChanged)
    Q_PROPERTY(QString deleteLabel READ deleteLabel NOTIFY draftChanged)
    Q_PROPERTY(bool focusesName READ focusesName NOTIFY draftChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool picking READ picking NOTIFY draftChanged)
    Q_PROPERTY(bool showsPickingBanner READ showsPickingBanner NOTIFY draftChanged)
    Q_PROPERTY(bool hasPosition READ hasPosition NOTIFY draftChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY draftChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY placementChanged)
    Q_PROPERTY(QString placeLabel READ placeLabel NOTIFY draftChanged)
    Q_PROPERTY(QString pickLabel READ pickLabel NOTIFY draftChanged)
    Q_PROPERTY(bool boatKnown READ boatKnown NOTIFY placementChanged)
    Q_PROPERTY(QString symbolImage READ symbolImage NOTIFY draftChanged)
    Q_PROPERTY(QString symbolColor READ symbolColor NOTIFY draftChanged)

public:
    explicit WaypointEditorModel(QObject *parent = nullptr);
    /** A model over `layer` and its store (tests); the QML one uses the shared ones. */
    WaypointEditorModel(NavDataLayer &layer, NavDataStore &store, QObject *parent = nullptr);

    /** The layer's draft, or an empty one (no id, pin, the default list) while there is none. */
    [[nodiscard]] WaypointDraft draft() const;
    [[nodiscard]] bool hasDraft() const;
    [[nodiscard]] QString name() const;
    void setName(const QString &name);
    [[nodiscard]] QString lat() const;
    void setLat(const QString &lat);
    [[nodiscard]] QString lng() const;
    void setLng(const QString &lng);
    /** The draft's symbol as its stored text ("pin", "anchor" …). */
    [[nodiscard]] QString symbol() const;
    /** "Picto · " and the French name of the draft's symbol. */
    [[nodiscard]] QString symbolCaption() const;
    [[nodiscard]] QString listId() const;
    /** The library's lists in library order, as maps of "id" and "name". */
    [[nodiscard]] QVariantList lists() const;
    /** Every symbol in the order offered, as maps of "value", "label", "image" and "color". */
    [[nodiscard]] QVariantList symbols() const;
    /**
     * "Waypoint " and the number of library waypoints, plus one for a new waypoint. What an
     * empty name becomes on saving is the layer's rule (the count plus one in both cases).
     */
    [[nodiscard]] QString namePlaceholder() const;
    /** The draft edits a waypoint the library still holds. */
    [[nodiscard]] bool canDelete() const;
    /** "Supprimer " and the waypoint's name as saved, not as being edited; empty without one. */
    [[nodiscard]] QString deleteLabel() const;
    /** The name field takes the focus when the editor shows: a new waypoint, not placed on the map. */
    [[nodiscard]] bool focusesName() const;
    [[nodiscard]] const QString &error() const { return m_error; }

    // Placement.
    /** The map whose centre "Au centre de la carte" reads; none offers nothing there. */
    [[nodiscard]] MapEngine *engine() const { return m_engine.data(); }
    void setEngine(MapEngine *engine);
    /** The boat the card measures from and "À la position du bateau" takes, as last given. */
    [[nodiscard]] const BoatState &boat() const { return m_boat; }
    void setBoat(const BoatState &boat);
    [[nodiscard]] bool picking() const;
    /** The banner asks for a tap: the map is waiting and the draft has no position yet. */
    [[nodiscard]] bool showsPickingBanner() const;
    [[nodiscard]] bool hasPosition() const;
    /** The draft's position as "%.5f, %.5f"; empty without one. */
    [[nodiscard]] QString positionText() const;
    /** Distance and bearing from the boat, or "Position du bateau inconnue"; empty without a position. */
    [[nodiscard]] QString rangeText() const;
    /** The placement menu's label: "Sur la carte" while the map waits for a tap, else "Placer". */
    [[nodiscard]] QString placeLabel() const;
    /** The map-picking entry: "Sur la carte" while the map waits for a tap, else "Placer sur la carte". */
    [[nodiscard]] QString pickLabel() const;
    [[nodiscard]] bool boatKnown() const;
    [[nodiscard]] QString symbolImage() const;
    [[nodiscard]] QString symbolColor() const;

    /** Sets the symbol named by its stored text; an unknown text gives the pin. */
    Q_INVOKABLE void chooseSymbol(const QString &symbol);
    Q_INVOKABLE void chooseList(const QString &id);
    /**
     * Saves the draft through the layer, with GOTO when `goTo`; keeps the layer's refusal in
     * `error` (or clears it) and emits done() on success. True when saved (or nothing to save).
     */
    Q_INVOKABLE bool save(bool goTo);
    /** Deletes the saved waypoint the draft edits, which closes the draft, then emits done(). */
    Q_INVOKABLE void remove();

    /** Starts or ends waiting for a tap on the map. */
    Q_INVOKABLE void togglePicking();
    Q_INVOKABLE void cancelPicking();
    /** Places the draft at the boat's position as last given; nothing without one. */
    Q_INVOKABLE void placeAtBoat();
    /**
     * Asks the map for its centre once it is ready and places the draft there. A map that fails
     * or answers without numbers changes nothing; so does an answer that comes once the draft it
     * was asked for is closed or replaced. The draft open when it comes keeps the name and symbol
     * given meanwhile.
     */
    Q_INVOKABLE void placeAtMapCentre();

Q_SIGNALS:
    /** The draft, the map picking or the library changed. */
    void draftChanged();
    void errorChanged();
    void engineChanged();
    /** The boat or the draft changed what the position card says. */
    void placementChanged();
    /** After a successful save and after a delete. */
    void done();

private:
    void write(WaypointDraft draft);
    /** The position texts into the draft: the latitude, then the longitude, as two writes. */
    void writePosition(double lat, double lng);
    void setError(const QString &error);
    [[nodiscard]] const SavedWaypoint *savedWaypoint() const;

    NavDataLayer &m_layer;
    NavDataStore &m_store;
    QString m_error;
    QPointer<MapEngine> m_engine;
    BoatState m_boat;
};
