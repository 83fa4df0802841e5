#pragma once

#include "Navigation/MapReading.h"
#include "Navigation/NavViewRows.h"

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

class PreferencesStore;
class UiStateSync;

/**
 * The readings placed on the navigation map, per orientation, for the signed-in account: read
 * from the synced interface state under "pelorin-map-readings-v1:" and the account's id (or
 * "anonymous"), sanitised on every reload, and written back whole after every edit. It reloads
 * whenever a sync applied changed values. Main thread only.
 */
class MapReadingsStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the navigation model.")
    Q_PROPERTY(bool hidden READ isHidden NOTIFY layoutChanged)
    /** Why the last move from the bar was refused; empty when there is nothing to say. */
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    static inline const QString kFullText = QStringLiteral(
        "La carte porte déjà 24 valeurs : retirez-en une avant d’en poser une autre. "
        "L’indicateur reste dans la barre.");

    /** Over the program's stores, or the given ones; starts empty, then reloads. */
    explicit MapReadingsStore(QObject *parent = nullptr);
    MapReadingsStore(UiStateSync &sync, PreferencesStore &preferences, QObject *parent = nullptr);

    [[nodiscard]] const MapReadingsLayout &layout() const { return m_layout; }
    [[nodiscard]] bool isHidden() const { return m_layout.hidden == true; }
    [[nodiscard]] QString notice() const { return m_notice; }
    /** The synced key of the signed-in account, read afresh at every call. */
    [[nodiscard]] QString key() const;

    /** Reads and sanitises the stored layout; an unreadable one counts as none. */
    void reload();
    /** The orientation's own list when it has one, else the other's, else none. */
    [[nodiscard]] std::vector<MapReading> readings(MapOrientation orientation) const;
    /** Appends a reading; false, writing nothing, when the orientation already holds 24. */
    bool add(const QString &kpi, double x, double y, MapOrientation orientation, double size);
    void move(const QString &id, double x, double y, MapOrientation orientation);
    void resize(const QString &id, double size, MapOrientation orientation);
    /** Sets the colour as given, unchecked (a reload drops one that is no "#rrggbb"); none clears it. */
    void recolor(const QString &id, const std::optional<QString> &color, MapOrientation orientation);
    void remove(const QString &id, MapOrientation orientation);
    void setHidden(bool hidden);

    /**
     * Moves a KPI from the instrument bar onto the map: the reading is added and only then is
     * the KPI taken out of the bar. A full orientation refuses the move, keeps the KPI in the
     * bar and says why in `notice`. True when the reading was placed.
     */
    bool placeFromBar(const QString &kpi, double x, double y, MapOrientation orientation);

    // The same for QML, orientations as their texts.
    Q_INVOKABLE QList<NavReadingRow> readingsFor(const QString &orientation) const;
    Q_INVOKABLE bool add(const QString &kpi, double x, double y, const QString &orientation);
    Q_INVOKABLE void move(const QString &id, double x, double y, const QString &orientation);
    Q_INVOKABLE void resize(const QString &id, double size, const QString &orientation);
    /** An empty colour clears the reading's own. */
    Q_INVOKABLE void recolor(const QString &id, const QString &color, const QString &orientation);
    Q_INVOKABLE void remove(const QString &id, const QString &orientation);
    Q_INVOKABLE void toggleHidden() { setHidden(!isHidden()); }
    Q_INVOKABLE bool placeFromBar(const QString &kpi, double x, double y, const QString &orientation);
    /** Puts the reading's KPI back at the end of the bar and removes the reading. */
    Q_INVOKABLE void returnToBar(const QString &id, const QString &orientation);
    Q_INVOKABLE void dismissNotice() { setNotice({}); }
    /** The type scale of a map view of that width in that orientation. */
    [[nodiscard]] Q_INVOKABLE static double scaleFor(double mapWidth, const QString &orientation);

Q_SIGNALS:
    void layoutChanged();
    void noticeChanged();

private:
    void setLayout(MapReadingsLayout layout);
    void write(MapOrientation orientation, std::vector<MapReading> list);
    void save();
    void setNotice(const QString &notice);

    UiStateSync &m_sync;
    PreferencesStore &m_preferences;
    MapReadingsLayout m_layout;
    QString m_notice;
};
