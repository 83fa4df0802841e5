#pragma once

#include "Core/CancelToken.h"
#include "Design/FileDialogs.h"
#include "Design/FileExport.h"
#include "Routing/Map/RoutingMapController.h"
#include "Routing/RoutingErrorDescription.h"
#include "Routing/RoutingScreenRules.h"
#include "Routing/UI/RoutingScreenState.h"
#include "Shared/RouteLocation.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class MapEngine;
class RoutingHandoff;
class RoutingComparisonModel;
class RoutingModel;
class RoutingNoticesModel;
class RtRefreshDialogModel;
class RtWindyInstallModel;
class RoutingPlaybackModel;
class RoutingWeatherControlModel;
class RtRoadbookModel;
class RoutingRouteAnalysisModel;
class RoutingRoutesListModel;
class RtObserver;
class TelemetryStore;

/**
 * The routing module's screen: its routing store, its map controller over the engine "routing"
 * the view gives it, its panel flags, the sheet step and the toast. While shown it runs its
 * start task (the page's first arguments, the controller, the store's start), and it keeps
 * eight watches on the theme, the boat, the hand-over inbox and the store, each acting only on
 * a change. Everything the views show of the layout (which panels, which sidebar mode, the
 * pick banner, the dialogs' texts) is worked out here; the views only bind. Main thread only.
 */
class RoutingScreen : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("Routing/Results/RoutingComparisonModel.h")
    Q_MOC_INCLUDE("Routing/Results/RoutingNoticesModel.h")
    Q_MOC_INCLUDE("Routing/Results/RoutingPlaybackModel.h")
    Q_MOC_INCLUDE("Routing/Results/RoutingRouteAnalysisModel.h")
    Q_MOC_INCLUDE("Routing/Results/RoutingRoutesListModel.h")
    Q_MOC_INCLUDE("Routing/Results/RoutingWeatherControlModel.h")
    Q_MOC_INCLUDE("Routing/Results/RtRefreshDialogModel.h")
    Q_MOC_INCLUDE("Routing/Results/RtRoadbookModel.h")
    Q_MOC_INCLUDE("Routing/Results/RtWindyInstallModel.h")
    QML_ELEMENT
    Q_PROPERTY(QObject *store READ store CONSTANT)
    /**
     * The height the console's panels take at the foot of the map (the playback panel): the map
     * frames its routes above it. Set by the view; the phone layout's sheets pad the map themselves.
     */
    Q_PROPERTY(double consoleBottomInset READ consoleBottomInset WRITE setConsoleBottomInset NOTIFY consoleBottomInsetChanged)
    Q_PROPERTY(RoutingScreenState *screenState READ screenState CONSTANT)
    /** The routes list and the selected route's analysis, over the screen's store. */
    Q_PROPERTY(RoutingRoutesListModel *routesList READ routesList CONSTANT)
    Q_PROPERTY(RoutingRouteAnalysisModel *analysis READ analysis CONSTANT)
    /** The notices (error, model notice, warnings), the playback of the selected route and the map's weather panel. */
    Q_PROPERTY(RoutingNoticesModel *notices READ notices CONSTANT)
    Q_PROPERTY(RoutingPlaybackModel *playback READ playback CONSTANT)
    Q_PROPERTY(RoutingWeatherControlModel *weather READ weather CONSTANT)
    /** The roadbook sheet of the selected route, following the store while the sheet is open. */
    Q_PROPERTY(RtRoadbookModel *roadbookSheet READ roadbookSheet CONSTANT)
    /** The comparison sheet of the ticked routes, built while the screen state has it open. */
    Q_PROPERTY(RoutingComparisonModel *comparison READ comparison CONSTANT)
    Q_PROPERTY(MapEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QObject *map READ map NOTIFY mapChanged)
    /** The theme's name as the page takes it ("light", "dark", "nightRed"). */
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /** The size classes the window reports: "", "compact" or "regular". */
    Q_PROPERTY(QString horizontalSizeClass READ horizontalSizeClass WRITE setHorizontalSizeClass NOTIFY sizeClassChanged)
    Q_PROPERTY(QString verticalSizeClass READ verticalSizeClass WRITE setVerticalSizeClass NOTIFY sizeClassChanged)
    Q_PROPERTY(bool isCompact READ isCompact NOTIFY sizeClassChanged)
    Q_PROPERTY(bool isSideSheet READ isSideSheet NOTIFY sizeClassChanged)
    /** The compact layout: the map under a bottom sheet, or beside a side sheet. */
    Q_PROPERTY(bool phoneLayout READ phoneLayout NOTIFY sizeClassChanged)
    Q_PROPERTY(QString snap READ snapText WRITE setSnapText NOTIFY snapChanged)
    /** The height the compact layout gives its sheet; 0 while the console shows. */
    Q_PROPERTY(double sheetSpace READ sheetSpace WRITE setSheetSpace NOTIFY sheetChanged)
    Q_PROPERTY(double sheetHeight READ sheetHeight NOTIFY sheetChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)

    Q_PROPERTY(QString sheetMode READ sheetModeText NOTIFY viewChanged)
    /** What the sheet shows, said by its grabber. */
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY viewChanged)
    // the sheet header: the form's, the selected route's, the list's
    Q_PROPERTY(QString plannerSymbol READ plannerSymbol NOTIFY viewChanged)
    Q_PROPERTY(QString plannerTitle READ plannerTitle NOTIFY viewChanged)
    Q_PROPERTY(QString plannerLine READ plannerLine NOTIFY viewChanged)
    Q_PROPERTY(QString plannerSubtitle READ plannerSubtitle NOTIFY viewChanged)
    Q_PROPERTY(bool formCloseShown READ formCloseShown NOTIFY viewChanged)
    Q_PROPERTY(QString resultName READ resultName NOTIFY viewChanged)
    Q_PROPERTY(QString resultColor READ resultColor NOTIFY viewChanged)
    Q_PROPERTY(QString resultLead READ resultLead NOTIFY viewChanged)
    Q_PROPERTY(QString resultTail READ resultTail NOTIFY viewChanged)
    Q_PROPERTY(bool resultPartial READ resultPartial NOTIFY viewChanged)
    Q_PROPERTY(bool resultEngine READ resultEngine NOTIFY viewChanged)
    /** A calculation or a route's recalculation runs. */
    Q_PROPERTY(bool busy READ busy NOTIFY viewChanged)
    Q_PROPERTY(QString listLine READ listLine NOTIFY viewChanged)
    Q_PROPERTY(int listRows READ listRows NOTIFY viewChanged)
    /** The result tab: "forecast", "analysis" or "routes". */
    Q_PROPERTY(QString sheetTab READ sheetTab WRITE setSheetTab NOTIFY viewChanged)
    Q_PROPERTY(QString routesTabTitle READ routesTabTitle NOTIFY viewChanged)
    Q_PROPERTY(QString sidebarMode READ sidebarMode NOTIFY viewChanged)
    /** The sidebar header's button: "", "close" or "hide". */
    Q_PROPERTY(QString sidebarButton READ sidebarButton NOTIFY viewChanged)
    Q_PROPERTY(bool sidebarShown READ sidebarShown NOTIFY viewChanged)
    Q_PROPERTY(bool analysisShown READ analysisShown NOTIFY viewChanged)
    Q_PROPERTY(bool listChipShown READ listChipShown NOTIFY viewChanged)
    Q_PROPERTY(bool analysisChipShown READ analysisChipShown NOTIFY viewChanged)
    Q_PROPERTY(bool playbackShown READ playbackShown NOTIFY viewChanged)
    Q_PROPERTY(bool routeSelected READ routeSelected NOTIFY viewChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    /** A calculation runs and no result shows yet. */
    Q_PROPERTY(bool searching READ searching NOTIFY viewChanged)
    Q_PROPERTY(QString pickText READ pickText NOTIFY viewChanged)
    Q_PROPERTY(QString pickButton READ pickButton NOTIFY viewChanged)
    /** The refresh dialog of the store's refresh target (an RtRefreshDialogModel). */
    Q_PROPERTY(RtRefreshDialogModel *refreshDialog READ refreshDialog CONSTANT)
    /** The Windy plug-in sheet (an RtWindyInstallModel); it closes itself through the screen state. */
    Q_PROPERTY(RtWindyInstallModel *windyInstall READ windyInstall CONSTANT)
    /** The message over the map when its page could not be loaded; empty while it loads or works. */
    Q_PROPERTY(QString mapProblem READ mapProblem NOTIFY mapProblemChanged)

    Q_PROPERTY(bool libraryPresented READ libraryPresented NOTIFY hitsChanged)
    Q_PROPERTY(QString libraryTitle READ libraryTitle NOTIFY hitsChanged)
    Q_PROPERTY(QString libraryAddTitle READ libraryAddTitle NOTIFY hitsChanged)
    Q_PROPERTY(bool libraryCanAdd READ libraryCanAdd NOTIFY hitsChanged)
    Q_PROPERTY(bool pivotPresented READ pivotPresented NOTIFY hitsChanged)
    Q_PROPERTY(QString pivotMessage READ pivotMessage NOTIFY hitsChanged)

public:
    using SheetSnap = RoutingScreenRules::SheetSnap;
    using SheetMode = RoutingScreenRules::SheetMode;

    static constexpr int kToastMs = 3500;
    /** How long the page may take to get ready before the map says so. */
    static constexpr int kMapProblemMs = 20000;
    static inline const QString kMapProblemText =
        QStringLiteral("La carte du routage ne se charge pas. Le formulaire reste utilisable ; rouvrez le module pour réessayer.");

    struct Services
    {
        Clock &clock;
        TelemetryStore &telemetry;
        RoutingHandoff &inbox;
        FileDialogs::SaveOne saveFile;
        /** Writes a saved document whole; false when it could not be written. Called on the thread pool. */
        FileExport::Writer writeFile;
        /** The map controller's services over the screen's store. */
        std::function<RoutingMapController::Services(RoutingModel &model)> mapServices;

        /** Over the program's clock, telemetry, inbox, device settings and save panel. */
        [[nodiscard]] static Services program();
    };

    /** For QML: the program's screen over a store of its own. */
    explicit RoutingScreen(QObject *parent = nullptr);
    /** Over a store the caller keeps alive. */
    RoutingScreen(RoutingModel &model, Services services, QObject *parent = nullptr);
    ~RoutingScreen() override;

    [[nodiscard]] QObject *store() const;
    [[nodiscard]] RoutingModel &model() const { return m_model; }
    [[nodiscard]] RoutingScreenState *screenState() const { return m_state; }
    [[nodiscard]] RoutingRoutesListModel *routesList() const;
    [[nodiscard]] RoutingRouteAnalysisModel *analysis() const;
    [[nodiscard]] RoutingNoticesModel *notices() const;
    [[nodiscard]] RoutingPlaybackModel *playback() const;
    [[nodiscard]] RoutingWeatherControlModel *weather() const;
    [[nodiscard]] RtRoadbookModel *roadbookSheet() const;
    [[nodiscard]] RtRoadbookModel &roadbookModel() const { return *m_roadbook; }
    [[nodiscard]] RoutingComparisonModel *comparison() const;
    [[nodiscard]] RoutingComparisonModel &comparisonModel() const { return *m_comparison; }
    [[nodiscard]] RoutingRoutesListModel &routesListModel() const { return *m_list; }
    [[nodiscard]] RoutingRouteAnalysisModel &analysisModel() const { return *m_analysis; }
    [[nodiscard]] MapEngine *engine() const { return m_engine; }
    /** Taken once; the screen's map for its whole life. */
    void setEngine(MapEngine *engine);
    [[nodiscard]] QObject *map() const;
    [[nodiscard]] RoutingMapController *controller() const { return m_map.get(); }

    [[nodiscard]] const QString &theme() const { return m_theme; }
    void setTheme(const QString &theme);
    [[nodiscard]] bool shown() const { return m_shown; }
    /** Shown: the start task runs; hidden: a start still running is cancelled. */
    void setShown(bool shown);
    [[nodiscard]] QString horizontalSizeClass() const { return m_horizontal; }
    void setHorizontalSizeClass(const QString &sizeClass);
    [[nodiscard]] QString verticalSizeClass() const { return m_vertical; }
    void setVerticalSizeClass(const QString &sizeClass);
    [[nodiscard]] bool isCompact() const;
    [[nodiscard]] bool isSideSheet() const;
    [[nodiscard]] bool phoneLayout() const { return isCompact() || isSideSheet(); }
    [[nodiscard]] double sheetSpace() const { return m_sheetSpace; }
    /** The compact layout's height: the sheet's follows, and the map is told what it covers. */
    void setSheetSpace(double space);
    [[nodiscard]] double sheetHeight() const;
    /** The grabber: a drag that ended `dy` points down (negative: up), and a tap. */
    Q_INVOKABLE void dragSheet(double dy);
    Q_INVOKABLE void tapSheet();

    [[nodiscard]] SheetSnap snap() const { return m_snap; }
    void setSnap(SheetSnap snap);
    [[nodiscard]] QString snapText() const { return RoutingScreenRules::snapName(m_snap); }
    void setSnapText(const QString &name);
    [[nodiscard]] std::optional<SheetSnap> snapBeforePick() const { return m_snapBeforePick; }
    [[nodiscard]] const QString &toast() const { return m_toast; }
    /** Shows the text for 3.5 s; an empty text hides the toast at once. */
    Q_INVOKABLE void showToast(const QString &message);

    [[nodiscard]] SheetMode sheetMode() const { return m_view.mode; }
    [[nodiscard]] QString sheetModeText() const { return RoutingScreenRules::modeName(m_view.mode); }
    [[nodiscard]] QString sheetTitle() const { return RoutingScreenRules::sheetTitle(m_view.mode); }
    [[nodiscard]] QString plannerSymbol() const { return m_view.planner.symbol; }
    [[nodiscard]] QString plannerTitle() const { return m_view.planner.title; }
    [[nodiscard]] QString plannerLine() const { return m_view.planner.line; }
    [[nodiscard]] QString plannerSubtitle() const { return m_view.planner.subtitle; }
    [[nodiscard]] bool formCloseShown() const { return m_view.planner.closeShown; }
    [[nodiscard]] QString resultName() const { return m_view.resultName; }
    [[nodiscard]] QString resultColor() const { return m_view.resultColor; }
    [[nodiscard]] QString resultLead() const { return m_view.result.lead; }
    [[nodiscard]] QString resultTail() const { return m_view.result.tail; }
    [[nodiscard]] bool resultPartial() const { return m_view.result.partial; }
    [[nodiscard]] bool resultEngine() const { return m_view.resultEngine; }
    [[nodiscard]] bool busy() const { return m_view.busy; }
    [[nodiscard]] QString listLine() const { return RoutingScreenRules::listLine(m_view.listRows); }
    [[nodiscard]] int listRows() const { return m_view.listRows; }
    [[nodiscard]] QString sheetTab() const { return m_view.sheetTab; }
    void setSheetTab(const QString &tab);
    [[nodiscard]] QString routesTabTitle() const { return RoutingScreenRules::routesTabTitle(m_view.listRows); }
    [[nodiscard]] QString sidebarMode() const { return m_view.sidebarMode; }
    [[nodiscard]] QString sidebarButton() const { return m_view.sidebarButton; }
    [[nodiscard]] bool sidebarShown() const { return m_view.panels.sidebar; }
    [[nodiscard]] bool analysisShown() const { return m_view.panels.analysis; }
    [[nodiscard]] bool listChipShown() const { return m_view.panels.listChip; }
    [[nodiscard]] bool analysisChipShown() const { return m_view.panels.analysisChip; }
    [[nodiscard]] bool playbackShown() const { return m_view.panels.playback; }
    [[nodiscard]] bool routeSelected() const { return m_view.routeSelected; }
    [[nodiscard]] bool loading() const { return m_view.loading; }
    [[nodiscard]] bool searching() const { return m_view.searching; }
    [[nodiscard]] QString pickText() const { return m_view.pickText; }
    [[nodiscard]] QString pickButton() const { return m_view.pickButton; }
    [[nodiscard]] RtRefreshDialogModel *refreshDialog() const;
    [[nodiscard]] RtWindyInstallModel *windyInstall() const;
    [[nodiscard]] const QString &mapProblem() const { return m_mapProblem; }

    [[nodiscard]] bool libraryPresented() const;
    [[nodiscard]] QString libraryTitle() const;
    [[nodiscard]] QString libraryAddTitle() const;
    [[nodiscard]] bool libraryCanAdd() const;
    [[nodiscard]] bool pivotPresented() const;
    [[nodiscard]] QString pivotMessage() const;

    /** The text whose change has the store save its view file. */
    [[nodiscard]] QString persistKey() const { return m_persistKey; }

    // The screen's actions.
    /** Lowers the sheet and runs the store's calculation with the form's departure. */
    Q_INVOKABLE void calculate();
    Q_INVOKABLE void startNewRouting();
    Q_INVOKABLE void closeForm();
    /** The result header's "Modifier": the form again, for the selected route. */
    Q_INVOKABLE void editSelectedRouting();
    Q_INVOKABLE void hideList();
    Q_INVOKABLE void showList();
    [[nodiscard]] double consoleBottomInset() const { return m_consoleBottomInset; }
    void setConsoleBottomInset(double inset);
    Q_INVOKABLE void hideAnalysis();
    Q_INVOKABLE void showAnalysis();
    /** The pick banner's button: the pick ends, nothing else changes. */
    Q_INVOKABLE void endPick();
    Q_INVOKABLE void addLibraryWaypoint();
    Q_INVOKABLE void setLibraryAsOrigin();
    Q_INVOKABLE void setLibraryAsDestination();
    Q_INVOKABLE void dismissLibrary();
    Q_INVOKABLE void addPivot();
    Q_INVOKABLE void dismissPivot();
    /** The result actions: the roadbook sheet, the GPX through the save panel, Windy. */
    Q_INVOKABLE void roadbook();
    Q_INVOKABLE void exportGpx();
    Q_INVOKABLE void windy();

Q_SIGNALS:
    void consoleBottomInsetChanged();
    void engineChanged();
    void mapChanged();
    void themeChanged();
    void shownChanged();
    void sizeClassChanged();
    void snapChanged();
    void sheetChanged();
    void toastChanged();
    void viewChanged();
    void hitsChanged();
    void mapProblemChanged();

private:
    struct View
    {
        SheetMode mode = SheetMode::planner;
        QString sidebarMode;
        QString sidebarButton;
        RoutingScreenRules::ConsolePanels panels;
        bool routeSelected = false;
        bool loading = false;
        bool searching = false;
        QString pickText;
        QString pickButton;
        RoutingScreenRules::PlannerHeader planner;
        QString resultName;
        QString resultColor;
        RoutingScreenRules::ResultSubtitle result;
        bool resultEngine = false;
        bool busy = false;
        int listRows = 0;
        QString sheetTab;
        friend bool operator==(const View &, const View &) = default;
    };

    void init();
    QCoro::Task<> startTask(CancelToken cancel);
    void readView();
    void watchStore();
    void linkResults();
    void watchBoat();
    void watchInbox();
    void watchMapProblem();
    void setMapProblem(const QString &text);
    /** Tells the controller and the page what the sheet covers when its height changed. */
    void padMap();
    [[nodiscard]] std::optional<RouteLocation> libraryLocation() const;

    std::unique_ptr<RoutingModel> m_ownModel;
    RoutingModel &m_model;
    Services m_services;
    RoutingScreenState *m_state;
    std::unique_ptr<RoutingRoutesListModel> m_list;
    std::unique_ptr<RoutingRouteAnalysisModel> m_analysis;
    std::unique_ptr<RoutingNoticesModel> m_notices;
    std::unique_ptr<RtWindyInstallModel> m_windyInstall;
    std::unique_ptr<RtRefreshDialogModel> m_refresh;
    std::unique_ptr<RoutingPlaybackModel> m_playback;
    std::unique_ptr<RoutingWeatherControlModel> m_weather;
    std::unique_ptr<RtRoadbookModel> m_roadbook;
    std::unique_ptr<RoutingComparisonModel> m_comparison;
    QPointer<MapEngine> m_engine;
    std::unique_ptr<RoutingMapController> m_map;
    QString m_theme = QStringLiteral("light");
    bool m_shown = false;
    bool m_appeared = false;
    std::optional<CancelToken> m_starting;
    QString m_horizontal;
    QString m_vertical;
    SheetSnap m_snap = SheetSnap::half;
    std::optional<SheetSnap> m_snapBeforePick;
    double m_sheetSpace = 0;
    /** The padding last sent, with the height it was for; none while no sheet shows. */
    std::optional<std::pair<double, RoutingScreenRules::MapPadding>> m_padded;
    double m_consoleBottomInset = 0;
    QString m_toast;
    QString m_mapProblem;
    quint64 m_mapProblemTimer = 0;

    View m_view;
    std::unique_ptr<RtObserver> m_viewObserver;
    // the store's watched values, each with its last value
    std::unique_ptr<RtObserver> m_storeObserver;
    int m_statusStamp = 0;
    QString m_persistKey;
    std::optional<RoutingPickMode> m_pickMode;
    std::optional<RoutingErrorDescription> m_error;
    std::optional<std::pair<std::optional<double>, std::optional<double>>> m_boatPosition;
    bool m_inboxHolds = false;
};
