#pragma once

#include "Core/SectionedRowsModel.h"
#include "Shared/ZoneList.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

#include "Engine/MapEngine.h"
#include "Waypoints/ZoneDraftModel.h"
#include "Waypoints/WaypointViewRows.h"

class NavDataLayer;
class NavDataStore;

/** One line of the list: a list header, a list's empty line, or a zone. */
struct ExclusionZoneRow
{
    enum class Kind { header, listEmpty, zone };
    Kind kind = Kind::header;
    QString listId;
    /** The list's name or the zone's. */
    QString title;
    QString detail;
    /** The header's "· N", N counting every zone of the list, found or not. */
    QString countText;
    bool folded = false;
    bool listVisible = true;
    bool deletable = false;
    QString zoneId;
    bool active = false;
    bool zoneVisible = false;
    /** The zone's place among the found zones of its list. */
    int memberIndex = -1;
    friend bool operator==(const ExclusionZoneRow &, const ExclusionZoneRow &) = default;
};

/**
 * The exclusion zones panel: the library's zones grouped by zone list as the rows of one list
 * (a header per shown list, then its zones or the line saying it has none), searched and
 * folded, with every edit the panel makes (one library update each) and the new-list and
 * rename state. It keeps nothing of the library: rows are rebuilt from the store whenever it,
 * the search or the folds change. Main thread only.
 */
// The QML type registrar cannot resolve a template's instance as a base: moc is shown the list
// model that SectionedRowsModel is (it adds no meta-object of its own).
#ifdef Q_MOC_RUN
class ExclusionZonesModel : public QAbstractListModel
#else
class ExclusionZonesModel : public SectionedRowsModel<ExclusionZoneRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool standalone READ standalone WRITE setStandalone NOTIFY standaloneChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY draftChanged)
    Q_PROPERTY(QString title READ title NOTIFY draftChanged)
    Q_PROPERTY(bool compactHeight READ compactHeight NOTIFY compactHeightChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contentChanged)
    Q_PROPERTY(QString newZoneText READ newZoneText NOTIFY contentChanged)
    Q_PROPERTY(bool canAddZone READ canAddZone NOTIFY contentChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY contentChanged)
    Q_PROPERTY(QList<WaypointListChoice> lists READ lists NOTIFY contentChanged)
    Q_PROPERTY(bool creatingList READ creatingList WRITE setCreatingList NOTIFY creatingListChanged)
    Q_PROPERTY(QString listName READ listName WRITE setListName NOTIFY listNameChanged)
    Q_PROPERTY(bool canCreateList READ canCreateList NOTIFY listNameChanged)
    Q_PROPERTY(bool renaming READ renaming NOTIFY renamingChanged)
    Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY renameTextChanged)
    Q_PROPERTY(ZoneDraftModel *draftModel READ draftModel CONSTANT)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        ListIdRole,
        TitleRole,
        DetailRole,
        CountTextRole,
        FoldedRole,
        ListVisibleRole,
        DeletableRole,
        ZoneIdRole,
        ActiveRole,
        ZoneVisibleRole,
        MemberIndexRole,
        EditLabelRole,
        VisibilityLabelRole,
        ListMenuLabelRole,
    };

    using Row = ExclusionZoneRow;

    explicit ExclusionZonesModel(QObject *parent = nullptr);
    /** A panel over `store` and `layer` (tests); the QML one uses the shared ones. */
    ExclusionZonesModel(NavDataStore &store, NavDataLayer &layer, QObject *parent = nullptr);
    ~ExclusionZonesModel() override;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] MapEngine *engine() const { return m_engine.data(); }
    void setEngine(MapEngine *engine);
    [[nodiscard]] bool standalone() const { return m_standalone; }
    void setStandalone(bool standalone);
    [[nodiscard]] const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] bool hasDraft() const;
    /** "Zones d’exclusion", or the draft's "Nouvelle zone" / "Modifier la zone". */
    [[nodiscard]] QString title() const;
    /** Standalone, the panel keeps to its low height while a zone drawn since it opened is open. */
    [[nodiscard]] bool compactHeight() const { return m_compactHeight; }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString newZoneText() const;
    [[nodiscard]] bool canAddZone() const;
    [[nodiscard]] QString emptyText() const;
    /** The shown lists for the draft editor's picker: maps of "id", "name" and "menuText". */
    [[nodiscard]] QList<WaypointListChoice> lists() const;
    [[nodiscard]] bool creatingList() const { return m_creatingList; }
    void setCreatingList(bool creating);
    [[nodiscard]] const QString &listName() const { return m_listName; }
    void setListName(const QString &name);
    [[nodiscard]] bool canCreateList() const;
    [[nodiscard]] bool renaming() const { return m_renaming.has_value(); }
    [[nodiscard]] const QString &renameText() const { return m_renameText; }
    void setRenameText(const QString &text);
    [[nodiscard]] ZoneDraftModel *draftModel() { return &m_draftModel; }

    Q_INVOKABLE void toggleFolded(const QString &listId);
    Q_INVOKABLE void toggleZoneVisible(const QString &zoneId);
    Q_INVOKABLE void toggleListVisible(const QString &listId);
    /** Starts drawing a new zone, unless the library holds its maximum. */
    Q_INVOKABLE void startZone();
    Q_INVOKABLE void editZone(const QString &zoneId);
    /** Fits the map to the zone's box, as a move of the user's (the map stops following the boat). */
    Q_INVOKABLE void centreZone(const QString &zoneId);
    Q_INVOKABLE void removeZone(const QString &zoneId);
    /** Removes the found zones of the list at those places, each in its own library update. */
    Q_INVOKABLE void removeMembers(const QString &listId, const QList<int> &indices);
    Q_INVOKABLE void beginRename(const QString &listId);
    /** Renames to the typed name unless it is blank; closes the rename in every case. */
    Q_INVOKABLE void commitRename();
    Q_INVOKABLE void cancelRename();
    /** Removes the list, its zones moved to "default"; "default" itself stays. */
    Q_INVOKABLE void deleteList(const QString &listId);
    /** Adds a visible list of the typed name unless it is blank (the new-list row then stays open). */
    Q_INVOKABLE void createList();
    Q_INVOKABLE void cancelNewList();
    /** The standalone panel came on screen: counts it once as an open panel. */
    Q_INVOKABLE void appeared();
    /** The standalone panel left the screen. */
    Q_INVOKABLE void disappeared();

Q_SIGNALS:
    void engineChanged();
    void standaloneChanged();
    void queryChanged();
    void draftChanged();
    void compactHeightChanged();
    /** The library, the search or the folds changed what the list shows. */
    void contentChanged();
    void creatingListChanged();
    void listNameChanged();
    void renamingChanged();
    void renameTextChanged();

private:
    void rebuild();
    void onDraftChanged();
    void setRenaming(std::optional<ZoneList> list);
    [[nodiscard]] std::vector<QString> memberIds(const QString &listId) const;

    NavDataStore &m_store;
    NavDataLayer &m_layer;
    ZoneDraftModel m_draftModel;
    QPointer<MapEngine> m_engine;
    bool m_standalone = false;
    QString m_query;
    QSet<QString> m_collapsed;
    bool m_creatingList = false;
    QString m_listName;
    std::optional<ZoneList> m_renaming;
    QString m_renameText;
    bool m_hadDraft = false;
    bool m_compactHeight = false;
    bool m_counted = false;
};
