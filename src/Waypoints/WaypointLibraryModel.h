#pragma once

#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Design/FileDialogs.h"
#include "Engine/MapEngine.h"
#include "Shared/BoatState.h"
#include "Waypoints/WaypointLibraryRules.h"
#include "Waypoints/WaypointListsModel.h"
#include "Waypoints/WaypointEditorModel.h"
#include "Waypoints/WaypointImportModel.h"
#include "Waypoints/WaypointPlansModel.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class NavDataLayer;
class NavDataStore;
class RoutingHandoff;

/**
 * The waypoint library panel of the navigation screen: its view state (tab, search, order,
 * folded lists, selection, new list, renaming, import, export and the lines it shows), the
 * rows of its waypoint lists and route plans, and every action the panel takes. Each change
 * of the library is one NavDataStore::updateLibrary(); a waypoint is created or opened only
 * as a draft of the map data layer. A new panel starts from the initial state. Main thread only.
 */
class WaypointLibraryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(int section READ sectionIndex WRITE setSectionIndex NOTIFY sectionChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(int sort READ sortIndex WRITE setSortIndex NOTIFY sortChanged)
    Q_PROPERTY(QString title READ title NOTIFY headerChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY headerChanged)
    Q_PROPERTY(QString content READ content NOTIFY headerChanged)
    Q_PROPERTY(bool hasWaypointDraft READ hasWaypointDraft NOTIFY headerChanged)
    Q_PROPERTY(bool browsing READ browsing NOTIFY headerChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY headerChanged)
    Q_PROPERTY(bool boatKnown READ boatKnown NOTIFY boatKnownChanged)
    Q_PROPERTY(QString footer READ footer NOTIFY boatKnownChanged)
    Q_PROPERTY(bool compactHeight READ compactHeight NOTIFY compactHeightChanged)
    Q_PROPERTY(QStringList selection READ selectionList NOTIFY selectionChanged)
    Q_PROPERTY(bool confirmsDeletion READ confirmsDeletion NOTIFY deletionChanged)
    Q_PROPERTY(QString deletionTitle READ deletionTitle NOTIFY deletionChanged)
    Q_PROPERTY(bool creatingList READ creatingList WRITE setCreatingList NOTIFY creatingListChanged)
    Q_PROPERTY(QString newListName READ newListName WRITE setNewListName NOTIFY newListNameChanged)
    Q_PROPERTY(bool canCreateList READ canCreateList NOTIFY newListNameChanged)
    Q_PROPERTY(bool renamingList READ renamingList NOTIFY renamingChanged)
    Q_PROPERTY(bool renamingPlan READ renamingPlan NOTIFY renamingChanged)
    Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY renameTextChanged)
    Q_PROPERTY(bool importing READ importing WRITE setImporting NOTIFY importingChanged)
    Q_PROPERTY(WaypointImportModel *importModel READ importModel NOTIFY importingChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(QString feedback READ feedback NOTIFY feedbackChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(WaypointListsModel *lists READ lists CONSTANT)
    Q_PROPERTY(WaypointPlansModel *plans READ plans CONSTANT)
    Q_PROPERTY(WaypointEditorModel *editor READ editor CONSTANT)

public:
    using Section = WaypointLibraryRules::Section;
    using Sort = WaypointLibraryRules::Sort;

    /** What the panel works with; tests pass their own store, layer, boat, clock and panels. */
    struct Services
    {
        NavDataStore &store;
        NavDataLayer &layer;
        RoutingHandoff &handoff;
        Clock &clock;
        std::function<BoatState()> boat;
        /** Shows the routing module unless it is on screen already. */
        std::function<void()> showRouting;
        FileDialogs::SaveOne saveFile;
    };

    static inline const QString kSaveTitle = QStringLiteral("Enregistrer en GPX");
    static inline const QString kGpxFilter = QStringLiteral("Fichiers GPX (*.gpx)");
    static inline const QString kWriteFailedText = AtomicFile::kUserFileFailedText;
    static inline const QString kListGoneText =
        QStringLiteral("Cette liste n’existe plus : elle n’a pas été renommée.");
    static inline const QString kPlanGoneText = QStringLiteral("Ce plan n’existe plus : il n’a pas été renommé.");

    /** Over the program's store, layer, hand-over, telemetry and save panel. */
    explicit WaypointLibraryModel(QObject *parent = nullptr);
    explicit WaypointLibraryModel(Services services, QObject *parent = nullptr);
    ~WaypointLibraryModel() override;

    [[nodiscard]] MapEngine *engine() const { return m_engine.data(); }
    void setEngine(MapEngine *engine);
    [[nodiscard]] Section section() const { return m_section; }
    void setSection(Section section);
    [[nodiscard]] int sectionIndex() const { return int(m_section); }
    void setSectionIndex(int index);
    [[nodiscard]] const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    [[nodiscard]] Sort sort() const { return m_sort; }
    void setSort(Sort sort);
    [[nodiscard]] int sortIndex() const { return int(m_sort); }
    void setSortIndex(int index);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    /** What the panel shows under its header: "zones", "editor", "plans" or "lists". */
    [[nodiscard]] QString content() const;
    [[nodiscard]] bool hasWaypointDraft() const;
    /** No draft is open: the tabs show, and in the waypoints tab the import and export controls. */
    [[nodiscard]] bool browsing() const;
    [[nodiscard]] bool canExport() const;
    [[nodiscard]] bool boatKnown() const;
    [[nodiscard]] QString footer() const;
    /** The panel keeps to its low height while the map takes the taps. */
    [[nodiscard]] bool compactHeight() const { return m_compactHeight; }
    [[nodiscard]] const QSet<QString> &collapsed() const { return m_collapsed; }
    [[nodiscard]] const QSet<QString> &selection() const { return m_selection; }
    [[nodiscard]] QStringList selectionList() const;
    /** A deletion of several waypoints waits for the user's answer. */
    [[nodiscard]] bool confirmsDeletion() const { return !m_pendingDeletion.isEmpty(); }
    /** The question it asks, naming how many waypoints go. */
    [[nodiscard]] QString deletionTitle() const;
    [[nodiscard]] bool creatingList() const { return m_creatingList; }
    void setCreatingList(bool creating);
    [[nodiscard]] const QString &newListName() const { return m_newListName; }
    void setNewListName(const QString &name);
    [[nodiscard]] bool canCreateList() const;
    [[nodiscard]] bool renamingList() const { return m_renamingList.has_value(); }
    [[nodiscard]] bool renamingPlan() const { return m_renamingPlan.has_value(); }
    [[nodiscard]] const QString &renameText() const { return m_renameText; }
    void setRenameText(const QString &text);
    [[nodiscard]] bool importing() const { return m_importing; }
    void setImporting(bool importing);
    /**
     * The import wizard of the open sheet, over the panel's store; none while the sheet is closed.
     * Its import is noted as noteImported() does, and its "Fermer" closes the sheet.
     */
    [[nodiscard]] WaypointImportModel *importModel() const { return m_import.data(); }
    /** A save panel is open. */
    [[nodiscard]] bool exporting() const { return m_exporting; }
    /** The last import's message; empty before one. */
    [[nodiscard]] const QString &feedback() const { return m_feedback; }
    /** Why the last rename or save did not happen; empty when it did. */
    [[nodiscard]] const QString &notice() const { return m_notice; }
    [[nodiscard]] WaypointListsModel *lists() { return &m_lists; }
    [[nodiscard]] WaypointPlansModel *plans() { return &m_plans; }
    /** The editor of the layer's waypoint draft, shown while a draft is open. */
    [[nodiscard]] WaypointEditorModel *editor() { return &m_editor; }

    // The waypoint lists.
    Q_INVOKABLE void toggleFolded(const QString &listId);
    Q_INVOKABLE void toggleListVisible(const QString &listId);
    Q_INVOKABLE void beginRenameList(const QString &listId);
    /** Asks where to save the list's waypoints as GPX. */
    Q_INVOKABLE void shareList(const QString &listId);
    /** Removes the list, its waypoints moved to "Mes waypoints"; "default" stays. */
    Q_INVOKABLE void deleteList(const QString &listId);
    /** Adds a visible list of the typed name unless it is blank (the row then stays open). */
    Q_INVOKABLE void createList();
    Q_INVOKABLE void cancelNewList();
    /** A click on a row: the row alone, or with `toggle` (Ctrl) added to or taken from the selection. */
    Q_INVOKABLE void select(const QString &waypointId, bool toggle);
    /** The ids a context menu on that row acts on: the selection when it holds the row, else the row. */
    Q_INVOKABLE QStringList menuIds(const QString &waypointId) const;
    /** The waypoint items of the menu apply: one id, of a waypoint of the library. */
    Q_INVOKABLE bool singleWaypoint(const QStringList &ids) const;
    Q_INVOKABLE bool isActive(const QString &waypointId) const;
    /**
     * Removes those waypoints in one update and from the selection. Several waypoints are
     * removed only once the user confirms (confirmsDeletion, confirmDeletion()); one at once.
     */
    Q_INVOKABLE void deleteWaypoints(const QStringList &ids);
    Q_INVOKABLE void deleteSelection();
    /** Removes the waypoints the open question names. */
    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void cancelDeletion();
    /** Opens one waypoint of the selection in the editor (double click, Return). */
    Q_INVOKABLE void openSelection();
    Q_INVOKABLE void edit(const QString &waypointId);
    /** Makes the waypoint the GOTO target, or ends the GOTO when it is the target already. */
    Q_INVOKABLE void toggleGoto(const QString &waypointId);
    Q_INVOKABLE void centreOn(const QString &waypointId);
    Q_INVOKABLE void toggleWaypointVisible(const QString &waypointId);
    /** Starts a new waypoint at the map's centre once the map answers, or unplaced when it cannot. */
    Q_INVOKABLE void addAtMapCenter();
    Q_INVOKABLE void addAtBoat();
    /** Starts a new waypoint that a tap on the map or typed coordinates place. */
    Q_INVOKABLE void addByTap();

    // The header.
    /** Closes the waypoint draft (a zone draft stays). */
    Q_INVOKABLE void back();
    /** Asks where to save the whole library as GPX. */
    Q_INVOKABLE void exportLibrary();
    /** The import sheet filed `count` waypoints: says so and closes the sheet. */
    Q_INVOKABLE void noteImported(int count);

    // The route plans.
    Q_INVOKABLE void openPlan(const QString &planId);
    Q_INVOKABLE void beginRenamePlan(const QString &planId);
    Q_INVOKABLE void sharePlan(const QString &planId);
    Q_INVOKABLE void deletePlans(const QStringList &planIds);

    // Renaming, both alerts.
    /** Renames what the alert names, as the library holds it now, unless the name is blank; closes the alert. */
    Q_INVOKABLE void commitRename();
    Q_INVOKABLE void cancelRename();

    // Presence.
    /** The panel came on screen: counts it once as an open panel of the map's data layer. */
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    /** Reads the boat again (the program's panel follows the telemetry by itself). */
    void refreshBoat();

Q_SIGNALS:
    void engineChanged();
    void sectionChanged();
    void searchChanged();
    void sortChanged();
    void headerChanged();
    void boatKnownChanged();
    void compactHeightChanged();
    void selectionChanged();
    void deletionChanged();
    /** A list was made; `row` is its header's row in `lists`, for the view to bring into sight. */
    void listCreated(int row);
    void creatingListChanged();
    void newListNameChanged();
    void renamingChanged();
    void renameTextChanged();
    void importingChanged();
    void exportingChanged();
    void feedbackChanged();
    void noticeChanged();

private:
    void rebuildLists();
    void onLibraryChanged();
    void onCapturingChanged();
    void setSelection(QSet<QString> selection);
    void removeWaypoints(const QSet<QString> &ids);
    void setNotice(const QString &text);
    void setExporting(bool exporting);
    /** Asks where to save `text` under the file name of `documentName`, then writes it there. */
    void saveGpx(const QString &documentName, const QString &text);
    [[nodiscard]] const SavedWaypoint *waypoint(const QString &id) const;

    Services m_services;
    QPointer<MapEngine> m_engine;
    WaypointListsModel m_lists;
    WaypointPlansModel m_plans;
    WaypointEditorModel m_editor;
    Section m_section = Section::waypoints;
    QString m_search;
    Sort m_sort = Sort::distance;
    QSet<QString> m_collapsed;
    QSet<QString> m_selection;
    /** The waypoints of the open deletion question. */
    QSet<QString> m_pendingDeletion;
    bool m_creatingList = false;
    QString m_newListName;
    /** The id of the list or plan the open alert renames. */
    std::optional<QString> m_renamingList;
    std::optional<QString> m_renamingPlan;
    QString m_renameText;
    bool m_importing = false;
    QPointer<WaypointImportModel> m_import;
    bool m_exporting = false;
    QString m_feedback;
    QString m_notice;
    BoatState m_boat;
    bool m_capturing = false;
    bool m_compactHeight = false;
    bool m_counted = false;
};
