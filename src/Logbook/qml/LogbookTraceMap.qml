import QtQuick
import QtQuick.Controls
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Logbook

// The track of one past outing and its journal entries on a map of its own, fitted to the
// track; a click on an entry marker shows the entry's summary over the map. Under two points
// there is nothing to map: the static drawing stands in. The card around it sets the height
// and the rounded clipping.
Item {
    id: root

    /** The outing's history: the track mapped. */
    property LogbookHistoryModel history: null
    /** The outing's journal: the entries marked. */
    property QtObject journal: null
    /** The page's scrolling view: the wheel over the map scrolls it (Ctrl and the wheel zoom the map). */
    property Flickable scrollTarget: null
    readonly property LogbookTraceMapModel model: mapModel

    objectName: "logbookTraceMap"
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Carte de navigation")

    LogbookTraceMapModel {
        id: mapModel
        history: root.history
        journal: root.journal
        canvas: staticTrace
        theme: Theme.name
        shown: root.visible && mapModel.mapShown
        onHasSelectionChanged: {
            if (hasSelection)
                popover.open()
            else
                popover.close()
        }
    }

    MapEngineView {
        objectName: "logbookTraceMapView"
        anchors.fill: parent
        visible: mapModel.mapShown
        engine: mapModel.engine
    }
    LogbookTraceView {
        id: staticTrace
        objectName: "logbookTraceStatic"
        anchors.fill: parent
        visible: !mapModel.mapShown
    }

    // Over the map, so the web view does not take the wheel first. It takes no press: the map
    // is still dragged and its markers clicked.
    Item {
        objectName: "logbookTraceMapWheel"
        anchors.fill: parent
        WheelHandler {
            target: null
            enabled: root.scrollTarget !== null
            acceptedModifiers: Qt.NoModifier
            onWheel: event => {
                const page = root.scrollTarget
                // a notch of the wheel (120) moves the page by 60, as a line of a list does
                const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2
                const last = Math.max(page.originY, page.originY + page.contentHeight - page.height)
                page.contentY = Math.max(page.originY, Math.min(last, page.contentY - step))
            }
        }
    }

    Popup {
        id: popover
        objectName: "logbookEntryPopover"
        x: Math.max(0, (root.width - width) / 2)
        y: Math.max(0, Math.min(24, root.height - height))
        width: Math.min(Math.max(260, implicitWidth), Math.max(260, root.width))
        padding: 16
        margins: 8
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: mapModel.clearSelection()

        contentItem: LogbookEntrySummaryView {
            summary: mapModel.selectedSummary
        }
    }
}
