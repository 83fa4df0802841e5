import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Waypoints

// The strip of floating cards at the top of the navigation map, one under the other: the
// target card, the followed route's metrics, the card of what was clicked on the map, the zone
// being drawn and the reminder to click the map; with the long-press menu and the waypoint
// editor sheet over the window. Every text comes from `model`; the bar only lays them out.
Item {
    id: root

    property NavigationTargetBarModel model: ownModel.createObject(root)
    /** The map the waypoint editor places its waypoint on. */
    property MapEngine engine: null
    property bool compact: false
    /** The navigation timeline's moment in epoch milliseconds, undefined for now. */
    property var timelineInstant: undefined

    objectName: "navigationTargetBar"
    implicitWidth: slots.implicitWidth
    implicitHeight: slots.implicitHeight

    Component {
        id: ownModel
        NavigationTargetBarModel {}
    }
    Binding {
        target: root.model
        property: "active"
        value: root.visible
    }
    Binding {
        target: root.model
        property: "compact"
        value: root.compact
    }
    Binding {
        target: root.model
        property: "timelineInstant"
        value: root.timelineInstant
    }

    // A caption over a value in figures, as the target card and the route point card show it.
    component ReadingCell: Column {
        property string label
        property string value
        /** Measured long ago: drawn in the muted ink. */
        property bool old: false
        spacing: 1

        PLEyebrow {
            text: parent.label
        }
        Text {
            objectName: "readingValue"
            width: Math.min(implicitWidth, 120)
            text: parent.value
            textFormat: Text.PlainText
            font: Theme.mono(15, Font.DemiBold)
            color: parent.old ? Theme.palette.inkMuted : Theme.palette.ink
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(15 * 0.7)
            elide: Text.ElideRight
        }
    }
    // A small caption over a value, the shadow card's grid.
    component GridCell: Column {
        property string label
        property string value
        spacing: 0

        Text {
            text: parent.label
            textFormat: Text.PlainText
            font: Theme.ui(9, Font.DemiBold)
            color: Theme.palette.inkMuted
        }
        Text {
            text: parent.value
            textFormat: Text.PlainText
            font: Theme.mono(12, Font.Medium)
            color: Theme.palette.ink
        }
    }
    // The content of a card button: its symbol before its title.
    component ButtonLabel: Row {
        property string systemImage
        property string title
        property color ink
        property font labelFont
        spacing: 6

        PLSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: parent.systemImage.length > 0
            name: parent.systemImage
            size: 13
            color: parent.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.title
            textFormat: Text.PlainText
            font: parent.labelFont
            color: parent.ink
        }
    }
    component CardPrimaryButton: PLPrimaryButtonStyle {
        id: primaryButton
        property string systemImage
        implicitHeight: 34
        padding: 8
        font: Theme.ui(13, Font.DemiBold)
        Layout.preferredWidth: 1
        contentItem: Item {
            implicitWidth: primaryLabel.implicitWidth
            implicitHeight: primaryLabel.implicitHeight
            ButtonLabel {
                id: primaryLabel
                anchors.centerIn: parent
                systemImage: primaryButton.systemImage
                title: primaryButton.text
                ink: Theme.palette.onBrand
                labelFont: primaryButton.font
            }
        }
    }
    component CardSecondaryButton: PLSecondaryButtonStyle {
        id: secondaryButton
        property string systemImage
        implicitHeight: 34
        padding: 8
        font: Theme.ui(13, Font.Medium)
        Layout.preferredWidth: 1
        contentItem: Item {
            implicitWidth: secondaryLabel.implicitWidth
            implicitHeight: secondaryLabel.implicitHeight
            ButtonLabel {
                id: secondaryLabel
                anchors.centerIn: parent
                systemImage: secondaryButton.systemImage
                title: secondaryButton.text
                ink: Theme.palette.ink
                labelFont: secondaryButton.font
            }
        }
    }
    // A frameless symbol button.
    component SymbolButton: PLButtonBase {
        id: symbolButton
        property string systemImage
        property real symbolSize: 15
        implicitWidth: 32
        implicitHeight: 32
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: symbolButton.text

        contentItem: PLSymbol {
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            name: symbolButton.systemImage
            size: symbolButton.symbolSize
            font.weight: Font.DemiBold
            color: Theme.palette.ink
            opacity: symbolButton.down ? 0.6 : 1
        }
        background: Rectangle {
            radius: 8
            color: symbolButton.hovered ? Theme.palette.panel : "transparent"
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    Column {
        id: slots
        width: root.width
        spacing: 8

        // the target card
        Item {
            id: targetCard
            objectName: "targetCard"
            readonly property var card: root.model.target
            visible: card.name !== undefined
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, targetRow.implicitWidth + 24)
            height: visible ? targetRow.implicitHeight + 16 : 0
            Accessible.role: Accessible.Grouping
            Accessible.name: visible ? [card.caption, card.name].concat((card.readings || []).map(r => r.label + " " + r.value),
                                                                   card.age ? ["position mesurée " + card.age] : []).join(", ") : ""

            // nearly opaque, as the floating panels are: the chart's labels do not show through the figures
            Rectangle {
                objectName: "targetCardBacking"
                anchors.fill: parent
                radius: 14
                color: Qt.alpha(Theme.palette.panelAlt, 0.94)
            }
            PLGlass {
                anchors.fill: parent
                cornerRadius: 14
            }
            Row {
                id: targetRow
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    // from the texts' own widths, not the Text items', which the column sizes
                    width: Math.max(70, Math.min(180, Math.ceil(Math.max(nameMetrics.advanceWidth,
                                                                         targetRoute.visible ? routeMetrics.advanceWidth : 0,
                                                                         targetAge.visible ? ageMetrics.advanceWidth : 0))))
                    spacing: 1

                    TextMetrics {
                        id: nameMetrics
                        font: targetName.font
                        text: targetName.text
                    }
                    TextMetrics {
                        id: routeMetrics
                        font: targetRoute.font
                        text: targetRoute.text
                    }
                    TextMetrics {
                        id: ageMetrics
                        font: targetAge.font
                        text: targetAge.text
                    }

                    PLEyebrow {
                        objectName: "targetCaption"
                        text: targetCard.card.caption || ""
                    }
                    Text {
                        id: targetName
                        objectName: "targetName"
                        width: parent.width
                        text: targetCard.card.name || ""
                        textFormat: Text.PlainText
                        font: Theme.ui(13, Font.DemiBold)
                        color: Theme.palette.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        id: targetRoute
                        width: parent.width
                        visible: text.length > 0
                        text: targetCard.card.routeName || ""
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.Normal)
                        color: Theme.palette.inkMuted
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    // readings from a position measured long ago are greyed, with its age
                    Text {
                        id: targetAge
                        objectName: "targetAge"
                        width: parent.width
                        visible: text.length > 0
                        text: targetCard.card.age || ""
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.DemiBold)
                        color: Theme.palette.warn
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                Repeater {
                    model: targetCard.card.readings || []
                    ReadingCell {
                        id: targetReading
                        required property waypointLabelValue modelData
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        label: targetReading.modelData.label
                        value: targetReading.modelData.value
                        old: (targetCard.card.age || "").length > 0
                    }
                }
                SymbolButton {
                    objectName: "targetAction"
                    visible: (targetCard.card.actionLabel || "").length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    systemImage: targetCard.card.actionImage || ""
                    text: targetCard.card.actionLabel || ""
                    onClicked: root.model.targetAction()
                }
            }
        }

        // the metric strip, with its word on a moment before the start or past the arrival
        Item {
            objectName: "metricsNote"
            visible: root.model.metricsShown && root.model.metricsNote.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, noteText.implicitWidth + 24)
            height: visible ? noteText.implicitHeight + 12 : 0

            PLGlass {
                anchors.fill: parent
                cornerRadius: 10
            }
            Text {
                id: noteText
                objectName: "metricsNoteText"
                x: 12
                y: 6
                width: parent.width - 24
                text: root.model.metricsNote
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(12, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
        }
        Flickable {
            id: strip
            objectName: "metricStrip"
            visible: root.model.metricsShown
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 720, chipsRow.implicitWidth)
            height: visible ? chipsRow.implicitHeight : 0
            contentWidth: chipsRow.implicitWidth
            contentHeight: chipsRow.implicitHeight
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true

            Row {
                id: chipsRow
                spacing: 6

                Repeater {
                    model: root.model.chips
                    Item {
                        id: metricChip
                        required property waypointMetricChip modelData
                        objectName: "metricChip_" + metricChip.modelData.key
                        width: Math.max(64, chipColumn.implicitWidth + 20)
                        height: chipColumn.implicitHeight + 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: metricChip.modelData.label + " " + metricChip.modelData.value + " " + metricChip.modelData.unit

                        PLGlass {
                            anchors.fill: parent
                            cornerRadius: 10
                        }
                        Column {
                            id: chipColumn
                            x: 10
                            y: 6
                            spacing: 1

                            PLEyebrow {
                                text: metricChip.modelData.label
                            }
                            Row {
                                spacing: 2
                                Text {
                                    id: chipValue
                                    objectName: "metricChipValue"
                                    text: metricChip.modelData.value
                                    textFormat: Text.PlainText
                                    font: Theme.mono(16, Font.DemiBold)
                                    // band colours by day, deepened on light glass to stay legible; night
                                    // red keeps to its own red ink
                                    color: metricChip.modelData.color.length === 0 ? Theme.palette.ink
                                         : Theme.palette.figureOnGlass(metricChip.modelData.color)
                                }
                                Text {
                                    anchors.baseline: chipValue.baseline
                                    visible: metricChip.modelData.unit.length > 0
                                    text: metricChip.modelData.unit
                                    textFormat: Text.PlainText
                                    font: Theme.ui(10, Font.Normal)
                                    color: Theme.palette.inkMuted
                                }
                            }
                        }
                    }
                }
            }
        }

        // the card of what was clicked on the map
        Item {
            id: popupPanel
            objectName: "popupCard"
            readonly property string kind: root.model.popupKind
            readonly property var card: root.model.popup
            visible: kind.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 300)
            height: visible ? Math.max(popupContent.implicitHeight + 24, 52) : 0

            // opened by a click on the map, whose web view keeps the keys: the card takes them so
            // that Escape closes it, unless a text field is being typed in
            onVisibleChanged: {
                const focused = Window.activeFocusItem
                if (visible && !(focused && focused.cursorPosition !== undefined))
                    popupPanel.forceActiveFocus()
            }

            PLGlass {
                anchors.fill: parent
                cornerRadius: 14
            }
            Loader {
                id: popupContent
                x: 12
                y: 12
                width: parent.width - 24
                sourceComponent: ({
                        waypoint: waypointCard,
                        zone: zoneCard,
                        routePoint: routePointCard,
                        shadow: shadowCard
                    })[popupPanel.kind] ?? null
            }
            SymbolButton {
                objectName: "popupClose"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                width: 28
                height: 28
                systemImage: "xmark"
                symbolSize: 11
                text: "Fermer"
                onClicked: root.model.closePopup()
            }
            Shortcut {
                sequences: [StandardKey.Cancel]
                enabled: popupPanel.visible && root.visible
                onActivated: root.model.closePopup()
            }
        }

        // the zone being drawn
        Item {
            id: zoneSlot
            objectName: "zoneEditorSlot"
            visible: root.model.zoneEditorShown
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 440)
            height: visible ? zoneEditor.implicitHeight + 24 : 0

            PLGlass {
                anchors.fill: parent
                cornerRadius: 14
            }
            ZoneDraftEditor {
                id: zoneEditor
                x: 12
                y: 12
                width: parent.width - 24
                model: root.model.zoneDraftModel
                lists: root.model.zoneLists
                compact: root.compact
            }
        }

        // the reminder to click the map
        Item {
            objectName: "pickingReminder"
            visible: root.model.pickingShown
            anchors.horizontalCenter: parent.horizontalCenter
            width: pickRow.implicitWidth + 24
            height: visible ? pickRow.implicitHeight + 16 : 0

            PLGlass {
                anchors.fill: parent
                shape: PLGlass.Capsule
            }
            Row {
                id: pickRow
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                PLSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "hand.tap"
                    size: 15
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Cliquez sur la carte pour déposer le waypoint"
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Button {
                    objectName: "pickingCancel"
                    anchors.verticalCenter: parent.verticalCenter
                    flat: true
                    text: "Annuler"
                    onClicked: root.model.stopPicking()
                }
            }
        }
    }

    Component {
        id: waypointCard
        ColumnLayout {
            readonly property var card: popupPanel.card
            spacing: 8

            RowLayout {
                spacing: 8
                Layout.rightMargin: 24
                WaypointSymbolBadge {
                    image: card.symbolImage
                    tint: card.symbolColor
                    size: 20
                }
                Text {
                    objectName: "popupTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.DemiBold)
                    color: Theme.palette.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "gotoChip"
                    visible: card.isGoto
                    leftPadding: 5
                    rightPadding: 5
                    text: "GOTO"
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.DemiBold)
                    color: Theme.palette.brand
                    Rectangle {
                        anchors.fill: parent
                        z: -1
                        radius: 4
                        color: Theme.palette.brand
                        opacity: 0.12
                    }
                }
            }
            Row {
                visible: card.range.length > 0
                spacing: 18
                Repeater {
                    model: card.range
                    ReadingCell {
                        id: rangeCell
                        required property waypointLabelValue modelData
                        label: rangeCell.modelData.label
                        value: rangeCell.modelData.value
                    }
                }
            }
            Text {
                visible: card.noRangeText.length > 0
                text: card.noRangeText
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            RowLayout {
                Text {
                    objectName: "popupPosition"
                    text: card.position
                    textFormat: Text.PlainText
                    font: Theme.mono(10, Font.Medium)
                    color: Theme.palette.inkMuted
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "popupCorner"
                    text: card.corner
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            RowLayout {
                spacing: 6
                CardSecondaryButton {
                    objectName: "popupEdit"
                    text: "Modifier"
                    systemImage: "pencil"
                    onClicked: root.model.editPopup()
                }
                CardPrimaryButton {
                    objectName: "popupGoto"
                    text: card.gotoLabel
                    systemImage: card.isGoto ? "stop.fill" : "location.north.line"
                    onClicked: root.model.toggleGoto()
                }
            }
        }
    }

    Component {
        id: zoneCard
        ColumnLayout {
            readonly property var card: popupPanel.card
            spacing: 8

            RowLayout {
                spacing: 8
                Layout.rightMargin: 24
                Rectangle {
                    implicitWidth: 14
                    implicitHeight: 14
                    radius: 3
                    color: Theme.palette.ownColor("#dc2626")
                }
                Text {
                    objectName: "popupTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    font: Theme.ui(13, Font.DemiBold)
                    color: Theme.palette.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Text {
                objectName: "zoneComment"
                Layout.fillWidth: true
                text: card.comment
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.Normal)
                color: card.commentMissing ? Theme.palette.inkMuted : Theme.palette.ink
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
            RowLayout {
                Text {
                    text: card.listName
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    text: card.corners
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            RowLayout {
                spacing: 6
                CardSecondaryButton {
                    objectName: "popupEdit"
                    text: "Modifier"
                    systemImage: "pencil"
                    onClicked: root.model.editPopup()
                }
                CardSecondaryButton {
                    objectName: "popupHide"
                    text: "Masquer"
                    systemImage: "eye.slash"
                    onClicked: root.model.hideZone()
                }
            }
        }
    }

    Component {
        id: routePointCard
        ColumnLayout {
            readonly property var card: popupPanel.card
            spacing: 8

            RowLayout {
                spacing: 8
                Layout.rightMargin: 24
                Rectangle {
                    implicitWidth: 22
                    implicitHeight: 22
                    radius: 11
                    color: Theme.palette.pointBadge
                    Text {
                        objectName: "pointBadge"
                        anchors.centerIn: parent
                        text: card.badge || ""
                        textFormat: Text.PlainText
                        font: Theme.mono(11, Font.Bold)
                        color: Theme.palette.overFill
                    }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        objectName: "popupTitle"
                        width: parent.width
                        text: card.name
                        textFormat: Text.PlainText
                        font: Theme.ui(13, Font.DemiBold)
                        color: Theme.palette.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        width: parent.width
                        text: card.routeName
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.Normal)
                        color: Theme.palette.inkMuted
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                Text {
                    objectName: "pointTargetMark"
                    visible: card.isTarget
                    text: "Point visé"
                    textFormat: Text.PlainText
                    font: Theme.ui(10, Font.DemiBold)
                    color: Theme.palette.brand
                }
            }
            RowLayout {
                Text {
                    objectName: "pointWhen"
                    text: card.when
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "pointRelative"
                    text: card.relative
                    textFormat: Text.PlainText
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            Row {
                spacing: 14
                Repeater {
                    model: card.readings
                    ReadingCell {
                        id: pointReading
                        required property waypointLabelValue modelData
                        label: pointReading.modelData.label
                        value: pointReading.modelData.value
                    }
                }
            }
            Text {
                objectName: "pointDetails"
                Layout.fillWidth: true
                text: card.details.length > 0 ? card.details : card.hint
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: card.details.length > 0 ? Theme.palette.ink : Theme.palette.inkMuted
                wrapMode: Text.Wrap
            }
            CardPrimaryButton {
                objectName: "pointAction"
                Layout.fillWidth: true
                text: card.actionLabel
                enabled: !card.isTarget
                onClicked: root.model.goToRoutePoint()
            }
        }
    }

    Component {
        id: shadowCard
        ColumnLayout {
            readonly property var card: popupPanel.card
            spacing: 6

            Text {
                objectName: "popupTitle"
                Layout.fillWidth: true
                Layout.rightMargin: 24
                text: card.title
                textFormat: Text.PlainText
                font: Theme.ui(12, Font.DemiBold)
                color: Theme.palette.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                text: card.when
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Normal)
                color: Theme.palette.inkMuted
            }
            Grid {
                columns: 2
                columnSpacing: 12
                rowSpacing: 4
                Repeater {
                    model: card.cells
                    GridCell {
                        id: shadowCell
                        required property waypointLabelValue modelData
                        label: shadowCell.modelData.label
                        value: shadowCell.modelData.value
                    }
                }
            }
            Text {
                objectName: "shadowDetails"
                Layout.fillWidth: true
                text: card.details.length > 0 ? card.details : card.hint
                textFormat: Text.PlainText
                font: Theme.ui(11, card.details.length > 0 ? Font.DemiBold : Font.Normal)
                color: card.details.length > 0 ? Theme.palette.ink : Theme.palette.inkMuted
                wrapMode: Text.Wrap
            }
        }
    }

    // the long-press menu, over the window
    Popup {
        id: longPressMenu
        objectName: "longPressMenu"
        readonly property bool shown: root.model.longPressShown
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 300
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onShownChanged: shown ? open() : close()
        // closed by the user (Escape, a click beside it) rather than by the model
        onClosed: if (shown) root.model.dismissLongPress()
        Component.onCompleted: if (shown) open()

        contentItem: ColumnLayout {
            spacing: 8

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Sur la carte"
                textFormat: Text.PlainText
                font: Theme.ui(15, Font.DemiBold)
                color: Theme.palette.ink
            }
            Text {
                objectName: "longPressMessage"
                Layout.alignment: Qt.AlignHCenter
                text: root.model.longPressMessage
                textFormat: Text.PlainText
                font: Theme.mono(12, Font.Medium)
                color: Theme.palette.inkMuted
            }
            CardSecondaryButton {
                objectName: "longPressNewWaypoint"
                Layout.fillWidth: true
                text: "Nouveau waypoint ici"
                onClicked: root.model.newWaypointHere()
            }
            CardSecondaryButton {
                objectName: "longPressGoto"
                Layout.fillWidth: true
                text: "GOTO ici"
                onClicked: root.model.gotoHere()
            }
            CardSecondaryButton {
                objectName: "longPressZone"
                Layout.fillWidth: true
                visible: root.model.zoneActionShown
                text: "Zone d’exclusion à partir d’ici"
                onClicked: root.model.zoneFromHere()
            }
            CardPrimaryButton {
                objectName: "longPressCancel"
                Layout.fillWidth: true
                tone: PLTone.Neutral
                text: "Annuler"
                onClicked: root.model.dismissLongPress()
            }
        }
    }

    // the waypoint editor sheet, over the window
    Popup {
        id: sheet
        objectName: "waypointSheet"
        readonly property bool shown: root.model.sheetShown
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.max(380, Math.min(480, parent ? parent.width - 40 : 380))
        height: Math.max(440, Math.min(620, parent ? parent.height - 60 : 440))
        modal: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        onShownChanged: shown ? open() : close()
        // closed by the user rather than because the draft was saved, dropped or is being placed
        onClosed: if (shown) root.model.sheetDismissed()
        Component.onCompleted: if (shown) open()

        contentItem: ColumnLayout {
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                Button {
                    objectName: "sheetCancel"
                    flat: true
                    text: "Annuler"
                    onClicked: root.model.cancelSheet()
                }
                Text {
                    objectName: "sheetTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: root.model.sheetTitle
                    textFormat: Text.PlainText
                    font: Theme.ui(15, Font.DemiBold)
                    color: Theme.palette.ink
                }
                Item {
                    implicitWidth: 64
                }
            }
            Loader {
                Layout.fillWidth: true
                Layout.fillHeight: true
                active: sheet.shown
                sourceComponent: WaypointEditorView {
                    model: root.model.editorModel
                    engine: root.engine
                    compact: false
                }
            }
        }
    }
}
