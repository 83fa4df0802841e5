#pragma once

#include "Routing/UI/RtStoreLink.h"
#include "Routing/UI/RtPlacesTexts.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class RoutingModel;

/**
 * The waypoint library picker's rows over the routing store's library: each list's caption
 * followed by its waypoints that match the search, lists left empty dropped, every waypoint
 * at the place of an `added` location marked as such. Follows the library as it changes.
 * Main thread only.
 */
class RtLibraryPickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /** Locations held by the caller: maps with "lat" and "lon". */
    Q_PROPERTY(QVariantList added READ added WRITE setAdded NOTIFY addedChanged)
    /** The hint shown instead of rows; empty while there are rows. */
    Q_PROPERTY(QString hint READ hint NOTIFY contentChanged)
    Q_PROPERTY(int count READ rowCountValue NOTIFY contentChanged)

public:
    enum Role { CaptionRole = Qt::UserRole + 1, NameRole, PositionRole, AddedRole, IdRole };

    explicit RtLibraryPickerModel(QObject *parent = nullptr);
    ~RtLibraryPickerModel() override;

    [[nodiscard]] QObject *store() const;
    void setStore(QObject *store);
    void setModel(RoutingModel *model);
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] QVariantList added() const { return m_added; }
    void setAdded(const QVariantList &added);
    void setAddedLocations(std::vector<RouteLocation> added);
    [[nodiscard]] QString hint() const { return m_content.hint; }
    [[nodiscard]] int rowCountValue() const { return int(m_content.rows.size()); }
    [[nodiscard]] const RtPlacesTexts::PickerContent &content() const { return m_content; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /** The row's waypoint as a location ("lat", "lon", "name"); empty for a caption or a row out of range. */
    Q_INVOKABLE QVariantMap location(int row) const;

Q_SIGNALS:
    void storeChanged();
    void queryChanged();
    void addedChanged();
    void contentChanged();

private:
    /** Reads the store's library and rebuilds the rows. */
    void follow();
    void rebuild();

    RtStoreLink m_store{[this] { follow(); }};
    WaypointLibrary m_library;
    QString m_query;
    QVariantList m_added;
    std::vector<RouteLocation> m_addedLocations;
    RtPlacesTexts::PickerContent m_content;
};
