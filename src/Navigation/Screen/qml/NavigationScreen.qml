import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Anchor
import PelorinLink.Auth
import PelorinLink.Carnet
import PelorinLink.Engine
import PelorinLink.Navigation
import PelorinLink.Waypoints

// The navigation module's screen: the chart over the whole window with every navigation
// control laid over it — the rail and its panels at the top left, the status banners at the
// top centre, the statistics column at the top right, the bottom bar — and the keyboard
// shortcuts. It keeps the model it is given (one it makes itself when given none), starts it
// while shown and stops it while hidden or when it goes; a hidden screen keeps its map page
// loaded, and a theme change restyles that page in place. Arrangement and insets come from the
// screen state.
Item {
    id: root

    /** The navigation model; the screen makes its own when none is given. */
    property NavigationMapModel model: ownModel.createObject(root)
    /** An anchor watch is armed, and its one-line status (the anchor button's dot and banner). */
    property bool anchorActive: AnchorWatch.isActive
    property string anchorStatus: AnchorWatch.statusText
    /** A refused or set-aside start or end of the watch, until its panel has shown it (a banner). */
    property string anchorNotice: AnchorWatch.commandNotice
    /** Unread messages of the vessel's chat (the chat button's capsule). */
    property int unreadCount: CommunicationLayer.unreadCount

    readonly property NavigationScreenState screenState: navState

    objectName: "navigationScreen"

    NavigationScreenState {
        id: navState
        model: root.model
        size: Qt.size(root.width, root.height)
        showWeather: root.model !== null && root.model.showWeather === true
    }
    NavStatusBannersModel {
        id: bannersModel
        model: root.model
        showWeather: navState.showWeather
        servingOffline: root.model !== null && root.model.servingOffline === true
        replayShown: root.model !== null && root.model.replaying
        windyError: root.model !== null && typeof root.model.windyError === "string" ? root.model.windyError : ""
        anchorActive: root.anchorActive
        anchorStatus: root.anchorStatus
        anchorNotice: root.anchorNotice
    }
    Component {
        id: ownModel
        NavigationMapModel {
            engine: MapEngine {
                name: "navigation"
                theme: Theme.name
            }
        }
    }
    function followVisibility() {
        if (!root.model)
            return
        if (root.visible)
            root.model.start(Theme.name)
        else
            root.model.stop()
    }
    // the communication layer draws the moments and past MOB points on this chart while the
    // screen exists, so that they are there when a hidden screen shows again
    Component.onCompleted: {
        CommunicationLayer.attach(root.model.engine)
        root.followVisibility()
    }
    onVisibleChanged: root.followVisibility()
    Component.onDestruction: {
        if (root.model) {
            CommunicationLayer.detach(root.model.engine)
            root.model.stop()
        }
    }
    Connections {
        target: Theme
        function onPaletteChanged() {
            if (root.model && root.visible)
                root.model.start(Theme.name)
        }
    }

    NavKeyboardShortcuts {
        screenState: navState
        active: root.visible
    }

    // straight on the window's canvas, which shows until the page draws: a fill of the screen's
    // own under the map would cost every frame
    MapEngineView {
        id: navigationMap
        objectName: "navigationMap"
        anchors.fill: parent
        engine: root.model ? root.model.engine : null
        Accessible.name: qsTr("Carte de navigation")
    }
    // the KPI readings placed on the map
    MapReadingsLayer {
        objectName: "mapReadingsLayer"
        anchors.fill: parent
        navigation: root.model
        // drawn in the window's frames with the instrument bar's figures
        pace: kpiColumn.columnModel.pace
        mapSize: Qt.size(width, height)
        orientation: root.width >= root.height ? "landscape" : "portrait"
    }
    // the anchor watch's circle, anchor and track on this map
    AnchorMapLayer {
        engine: root.model ? root.model.engine : null
    }

    // the detail of a moment tapped on the map (the communication layer draws the moments and
    // takes the tap)
    CarnetMapModel {
        id: carnetMap
        vesselId: Account.selectedVesselId
        onHasSelectionChanged: {
            if (hasSelection)
                momentPopup.open()
            else
                momentPopup.close()
        }
    }
    Connections {
        target: CommunicationLayer
        function onSelectedPostChanged() { carnetMap.showPost(CommunicationLayer.selectedPostId) }
    }
    // top centre: the target bar, the status banners and the chart terms prompt, centred in the
    // width the rail with its open panel and the Carnet button (or its open drawer) leave free
    Column {
        id: topCenter
        objectName: "topCenter"
        readonly property real inset: navState.compact ? 64 : 80
        readonly property real freeLeft: Math.max(inset, topLeft.x + topLeft.width + 10)
        readonly property real freeRight: Math.min(root.width - inset,
                                                   (carnetToggle.visible ? carnetToggle.x : instrumentBarColumn.x) - 10)
        anchors.top: parent.top
        anchors.topMargin: 8
        x: Math.round(freeLeft + (Math.max(0, freeRight - freeLeft) - width) / 2)
        width: Math.max(0, Math.min(520, freeRight - freeLeft))
        spacing: 6

        // the map point menu hands a position to the data layer, whose long press the bar's menu offers
        Item {
            objectName: "targetBarPlace"
            width: parent.width
            height: targetBar.implicitHeight

            NavigationTargetBarView {
                id: targetBar
                width: parent.width
                engine: root.model ? root.model.engine : null
                compact: navState.compact || parent.width < 420
                timelineInstant: root.model ? root.model.timelineInstant : undefined
            }
        }
        NavStatusBanners {
            width: parent.width
            banners: bannersModel
        }
        Item {
            objectName: "chartTermsPlace"
            width: parent.width
            height: childrenRect.height

            Loader {
                readonly property string termsURL: root.model !== null && typeof root.model.pendingTerms === "string"
                                                   ? root.model.pendingTerms : ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, item ? item.implicitWidth : 0)
                active: termsURL.length > 0
                sourceComponent: ChartTermsPrompt {
                    model: root.model
                    url: parent ? parent.termsURL : ""
                }
            }
        }
    }

    // top left: the rail, the floating panel beside it, the measurement card and the laylines pill
    Row {
        id: topLeft
        objectName: "topLeft"
        x: 10
        y: 10
        spacing: 10

        NavigationRail {
            model: root.model
            screenState: navState
            compact: navState.compact
            maximumHeight: navState.railMaxHeight
            vesselSelected: Account.selectedVesselId.length > 0
            anchorActive: root.anchorActive
            unreadCount: root.unreadCount
        }
        NavFloatingPanel {
            id: floating
            visible: navState.floatingPanel.length > 0
            model: root.model
            screenState: navState
            panel: navState.floatingPanel
            width: navState.panelWidth(floating.panel)
            height: floating.implicitHeight
            maximumHeight: 0.78 * root.height
            // the row places the panel; it enters by sliding from the rail's side over that place
            transform: Translate {
                id: slide
            }

            onVisibleChanged: {
                if (visible && !Theme.reduceMotion)
                    enter.restart()
            }
            ParallelAnimation {
                id: enter
                NumberAnimation { target: floating; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
                NumberAnimation { target: slide; property: "x"; from: -24; to: 0; duration: 200; easing.type: Easing.OutCubic }
            }
        }
        Column {
            objectName: "measureColumn"
            readonly property string laylinesStatus: root.model !== null && typeof root.model.laylinesStatus === "string"
                                                     ? root.model.laylinesStatus : ""
            visible: navState.showsMeasureCard || laylinesStatus.length > 0
            width: 300
            spacing: 8

            // the measurement card goes here while the measuring panel is open
            Item {
                objectName: "measureCardPlace"
                visible: navState.showsMeasureCard
                width: parent.width
                height: childrenRect.height

                Loader {
                    active: navState.showsMeasureCard
                    sourceComponent: MeasurementCard {
                        model: root.model
                    }
                }
            }
            NavInfoPill {
                objectName: "laylinesPill"
                visible: parent.laylinesStatus.length > 0
                text: parent.laylinesStatus
                systemImage: "arrow.triangle.branch"
                maximumWidth: 300
            }
        }
    }

    // top right: the statistics column (navState.showStats, statsWide and compact)
    Item {
        id: instrumentBarColumn
        objectName: "instrumentBarColumn"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        width: kpiColumn.width

        KpiColumn {
            id: kpiColumn
            anchors.top: parent.top
            anchors.right: parent.right
            navigation: root.model
            show: navState.showStats
            wide: navState.statsWide
            compact: navState.compact
            mapHeight: root.height
            weatherShown: navState.showWeather
            onShowRequested: (show) => navState.showStats = show
            onWideRequested: (wide) => navState.statsWide = wide
        }
    }
    // the trend of the KPI tapped in the bar, docked at the bottom over the map and over the
    // bottom bar it covers
    KpiTrendSheet {
        objectName: "kpiTrendSheet"
        z: 2
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(640, root.width - 24)
        kpi: root.model ? root.model.trendKpi : ""
        visible: kpi !== ""
        onDismissed: root.model.trendKpi = ""
    }

    // bottom: the man-overboard button, then the forecast timeline or the replay bar
    Column {
        objectName: "bottomArea"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        Item {
            objectName: "mobButtonPlace"
            x: 12
            width: childrenRect.width
            height: childrenRect.height

            Row {
                spacing: 10

                MOBButton {
                    id: mobButton
                    model: MobButtonModel {
                        engine: root.model ? root.model.engine : null
                    }
                }
                // with the heading up, where north lies on the turned chart
                Item {
                    id: northArrow
                    objectName: "northArrow"
                    visible: root.model !== null && root.model.headingUp === true
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    Accessible.role: Accessible.Indicator
                    Accessible.name: qsTr("Nord")

                    PLGlass {
                        anchors.fill: parent
                        shape: PLGlass.Circle
                    }
                    Item {
                        objectName: "northArrowNeedle"
                        anchors.fill: parent
                        rotation: root.model ? -root.model.mapBearing : 0

                        // the letter at the needle's tip, the needle under it pointing to it
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 2
                            text: "N"
                            textFormat: Text.PlainText
                            font: Theme.ui(11, Font.Bold)
                            color: Theme.palette.danger
                        }
                        PLSymbol {
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 17
                            name: "arrow.up"
                            size: 20
                            color: Theme.palette.ink
                        }
                    }
                }
            }
        }
        // centred across the width, or in the width left of the open Carnet drawer
        Item {
            objectName: "bottomBarPlace"
            readonly property real inset: navState.compact ? 8 : 70
            readonly property real freeRight: carnetDrawer.visible ? Math.min(root.width - inset, carnetDrawer.x - 8)
                                                                   : root.width - inset
            x: Math.round(inset + (Math.max(0, freeRight - inset) - width) / 2)
            width: Math.max(0, Math.min(980, freeRight - inset))
            height: childrenRect.height

            // the forecast timeline, or the history of the track, while no replay runs
            WeatherTimelineBar {
                id: timelineBar
                visible: timelineBar.shown
                width: parent.width
                model: root.model
                compact: navState.compact
            }
            // the replay of a past outing takes the place of the forecast timeline
            Loader {
                width: parent.width
                active: root.model !== null && root.model.replaying
                sourceComponent: ReplayBar {
                    model: root.model
                }
            }
        }
    }

    // the moments drawer beside the map
    Rectangle {
        id: carnetToggle
        objectName: "carnetToggle"
        anchors.top: parent.top
        anchors.right: carnetDrawer.open ? carnetDrawer.left : instrumentBarColumn.left
        anchors.margins: 16
        visible: Account.selectedVesselId.length > 0
        width: toggleRow.implicitWidth + 24
        height: 36
        radius: 18
        color: Theme.palette.panel
        border.color: Theme.palette.line
        border.width: 1
        Accessible.role: Accessible.Button
        Accessible.name: "Carnet"

        Row {
            id: toggleRow
            anchors.centerIn: parent
            spacing: 6
            PLSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "book.closed"
                size: 13
                color: Theme.palette.brand
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Carnet"
                textFormat: Text.PlainText
                font: Theme.ui(13, Font.DemiBold)
                color: Theme.palette.ink
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: carnetDrawer.open = !carnetDrawer.open
        }
    }
    Rectangle {
        id: carnetDrawer
        objectName: "carnetDrawer"
        property bool open: false
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        // the shell's chat button keeps the lower trailing corner
        anchors.bottomMargin: 76
        anchors.right: parent.right
        width: Math.min(440, parent.width * 0.5)
        visible: open && Account.selectedVesselId.length > 0
        color: Theme.palette.canvas
        border.color: Theme.palette.line

        PLInputShield {
            anchors.fill: parent
            z: -1000
        }
        Loader {
            anchors.fill: parent
            active: carnetDrawer.visible
            sourceComponent: CarnetView {
                model: CarnetListModel {
                    vesselId: Account.selectedVesselId
                }
            }
        }
    }

    // the open panel as a sheet in the compact layout
    NavPanelSheet {
        visible: navState.sheetPanel.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: root.model
        screenState: navState
        panel: navState.sheetPanel
        areaHeight: root.height
        onDismissed: navState.sheetDismissed()
    }

    Popup {
        id: momentPopup
        objectName: "momentPopup"
        modal: true
        parent: Overlay.overlay
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? Math.max(0, (parent.height - height) / 2) : 0
        width: 560
        height: parent ? Math.min(620, parent.height - 40) : 620
        padding: 0
        onClosed: {
            carnetMap.closeDetail()
            CommunicationLayer.closeSelectedPost()
        }

        // made once shown, so the medium is drawn at the sheet's own size
        contentItem: Loader {
            active: momentPopup.opened
            sourceComponent: MomentDetailSheet {
                model: carnetMap
            }
        }
    }

    // the sheets opened from the map: the Windy hint and the chart inspector
    WindyInstallSheet {
        id: windySheet
        model: root.model
    }
    NavChartInspector {
        id: chartInspector
        features: root.model ? root.model.chartFeatures : []
        onClosed: {
            if (root.model)
                root.model.clearChartFeatures()
        }
    }
    Connections {
        target: root.model
        function onShowWindyInstallChanged() {
            if (root.model.showWindyInstall)
                windySheet.open()
        }
        function onChartFeaturesChanged() {
            if (root.model.chartFeatures.length > 0)
                chartInspector.open()
        }
    }
    // the sheets and the menu opened from the map: the boat card and the map point menu
    Popup {
        id: boatCardSheet
        objectName: "boatCardSheet"

        readonly property bool shown: root.model !== null && root.model.showBoatCard

        parent: Overlay.overlay
        modal: true
        padding: 0
        width: Math.min(440, root.width - 24)
        height: Math.min(boatCard.implicitHeight, root.height - 40)
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round(parent.height - height - 20) : 0
        background: Item {}
        onShownChanged: shown ? open() : close()
        onClosed: {
            if (root.model)
                root.model.showBoatCard = false
        }

        contentItem: Flickable {
            contentHeight: boatCard.implicitHeight
            clip: true
            interactive: contentHeight > height

            BoatCard {
                id: boatCard
                width: boatCardSheet.availableWidth
                model: root.model
                vesselName: Account.selectedVesselName
                onDismissed: boatCardSheet.close()
            }
        }
    }
    MapPointMenu {
        model: root.model
        mapItem: navigationMap
        orientation: root.width >= root.height ? "landscape" : "portrait"
    }
    // the wind station clicked on the map, as a sheet at the bottom until "OK" clears the selection
    Loader {
        id: stationSheetLoader
        objectName: "stationSheetPlace"
        readonly property var station: root.model ? root.model.selectedStation : undefined
        active: station !== undefined && station !== null
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(560, root.width - 24)
        height: item ? Math.min(item.implicitHeight, root.height * 0.85) : 0

        sourceComponent: StationSheet {
            model: root.model
            station: stationSheetLoader.station
            onDismissed: root.model.selectedStation = null
        }
    }
}
