#pragma once

#include "Waypoints/ZoneDraft.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

class NavDataLayer;
class NavDataStore;

/**
 * The zone draft editor's side of the map data layer's zone draft: the corner count and what
 * it still needs, the name, list and comment, and the actions that take back or clear corners,
 * cancel and save. Every change writes the whole draft back to the layer at once; without a
 * draft the editor reads an empty one, and a write starts one. Main thread only.
 */
class ZoneDraftModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY draftChanged)
    Q_PROPERTY(int cornerCount READ cornerCount NOTIFY draftChanged)
    Q_PROPERTY(QString cornerText READ cornerText NOTIFY draftChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY draftChanged)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY draftChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY draftChanged)
    Q_PROPERTY(QString listId READ listId NOTIFY draftChanged)

public:
    explicit ZoneDraftModel(QObject *parent = nullptr);
    /** A model over `layer` and its store (tests); the QML one uses the shared ones. */
    ZoneDraftModel(NavDataLayer &layer, NavDataStore &store, QObject *parent = nullptr);

    /** The layer's draft, or an empty one while there is none. */
    [[nodiscard]] ZoneDraft draft() const;
    [[nodiscard]] bool hasDraft() const;
    [[nodiscard]] int cornerCount() const;
    [[nodiscard]] QString cornerText() const;
    /**
     * At least 3 corners, and room in the library when the draft would file a new zone (a zone
     * past the maximum would be lost when the library is next read).
     */
    [[nodiscard]] bool canSave() const;
    /** "Enregistrer" for a zone being edited, "Créer la zone" for a new one, "Maximum atteint" when full. */
    [[nodiscard]] QString saveTitle() const;
    [[nodiscard]] QString name() const;
    void setName(const QString &name);
    [[nodiscard]] QString comment() const;
    void setComment(const QString &comment);
    /** The picker's value: the draft's list, or "default" while it has none. */
    [[nodiscard]] QString listId() const;

    Q_INVOKABLE void chooseList(const QString &id);
    /** Removes the last corner; nothing without corners. */
    Q_INVOKABLE void takeBack();
    /** Removes every corner, keeping the name, comment and list. */
    Q_INVOKABLE void clearCorners();
    /** Discards the draft. */
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void save();

Q_SIGNALS:
    /** The draft or the library (which decides whether a new zone fits) changed. */
    void draftChanged();

private:
    void write(ZoneDraft draft);

    NavDataLayer &m_layer;
    NavDataStore &m_store;
};
