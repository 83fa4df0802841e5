import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Anchor

// The anchor panel's content over its model: place the anchor, set up and arm the watch,
// follow it, share it and end it. It fills the area it is given and draws on `engine`.
Rectangle {
    id: root

    property MapEngine engine
    required property AnchorPanelModel model
    property bool confirmEnd: false
    property bool journalOpen: true
    property bool shareOpen: false
    property bool advancedOpen: false

    color: Theme.palette.panel
    implicitWidth: 340
    implicitHeight: 640

    Component.onCompleted: root.model.appear(root.engine)
    Component.onDestruction: root.model.disappear()

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.palette.line
    }
    component Section: ColumnLayout {
        Layout.fillWidth: true
        Layout.margins: 12
    }
    component Stat: ColumnLayout {
        id: stat
        property string label
        property string value
        property string unit
        spacing: 2
        Accessible.role: Accessible.StaticText
        Accessible.name: stat.label + " " + stat.value + " " + stat.unit
        PLEyebrow {
            text: stat.label
        }
        RowLayout {
            spacing: 3
            TextMetrics {
                id: valueMetrics
                font: Theme.mono(18, Font.Medium)
                text: stat.value
            }
            Text {
                objectName: "anchorStatValue"
                Layout.alignment: Qt.AlignBaseline
                text: stat.value
                textFormat: Text.PlainText
                // a value in words ("il y a 12 min") takes a smaller size rather than leave its tile
                font: Theme.mono(valueMetrics.advanceWidth > stat.width && stat.width > 0
                                 ? Math.max(10, Math.floor(18 * stat.width / valueMetrics.advanceWidth)) : 18,
                                 Font.Medium)
                color: Theme.palette.ink
            }
            // a caption of words ("de l’ancre") goes on a second line rather than lose its end
            Text {
                objectName: "anchorStatUnit"
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                visible: stat.unit.length > 0
                text: stat.unit
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.Normal)
                color: Theme.palette.inkMuted
                wrapMode: Text.Wrap
            }
        }
    }
    component Chips: ColumnLayout {
        id: chips
        property string title
        property var values: []
        property real selected
        signal chosen(real value)
        spacing: 6
        Text {
            text: chips.title
            textFormat: Text.PlainText
            font: Theme.ui(12, Font.Normal)
            color: Theme.palette.ink
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: chips.values
                delegate: Rectangle {
                    id: chip
                    required property real modelData
                    readonly property bool current: chip.modelData === chips.selected
                    objectName: "chip" + chip.modelData
                    width: chipLabel.implicitWidth + 16
                    height: 30
                    radius: 5
                    color: current ? Theme.palette.brand : Theme.palette.panelAlt
                    Accessible.role: Accessible.Button
                    Accessible.name: chipLabel.text
                    Accessible.checked: current
                    Text {
                        id: chipLabel
                        anchors.centerIn: parent
                        text: root.model.chipLabel(chip.modelData)
                        textFormat: Text.PlainText
                        font: Theme.ui(11, Font.DemiBold)
                        color: parent.current ? Theme.palette.onBrand : Theme.palette.ink
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: chips.chosen(chip.modelData)
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 8
            PLSymbol {
                objectName: "anchorHeaderIcon"
                name: "anchor"
                size: 16
                color: root.model.inAlarm ? Theme.palette.danger : Theme.palette.brand
            }
            Text {
                objectName: "anchorTitle"
                Layout.fillWidth: true
                text: root.model.title
                textFormat: Text.PlainText
                font: Theme.ui(14, Font.DemiBold)
                color: Theme.palette.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PLSymbol {
                name: "bell.badge"
                size: 14
                color: Theme.palette.inkMuted
                Accessible.ignored: false
                Accessible.name: "Alarme écran verrouillé par notification locale"
                HoverHandler {
                    id: bellHover
                }
                ToolTip.visible: bellHover.hovered
                ToolTip.text: "Alarme écran verrouillé : notification locale de l’app pendant la veille."
            }
        }
        Divider {}

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: column
                width: scroller.width
                spacing: 0

                // statistics of the armed watch
                Section {
                    objectName: "anchorStats"
                    visible: root.model.showsStats
                    spacing: 8
                    // a warning in words wraps within the panel instead of widening it
                    Text {
                        objectName: "anchorHeadline"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        wrapMode: Text.Wrap
                        visible: text.length > 0
                        text: root.model.headline
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.DemiBold)
                        color: root.model.headlineIsAlarm ? Theme.palette.danger : Theme.palette.warn
                    }
                    // a Grid, not a GridLayout: the stats are rebuilt at every fix
                    Grid {
                        id: statsGrid
                        Layout.fillWidth: true
                        // the cell's width comes from the layout, never from the tiles sized after it
                        Layout.preferredWidth: 1
                        columns: 3
                        rowSpacing: 10
                        columnSpacing: 8
                        Repeater {
                            model: root.model.stats
                            delegate: Stat {
                                id: statTile
                                required property anchorStatRow modelData
                                width: (statsGrid.width - 2 * statsGrid.columnSpacing) / 3
                                label: statTile.modelData.label
                                value: statTile.modelData.value
                                unit: statTile.modelData.unit
                            }
                        }
                    }
                    PLEyebrow {
                        visible: root.model.legend.length > 0
                        text: "Trace heure par heure"
                    }
                    Flickable {
                        objectName: "anchorLegend"
                        visible: root.model.legend.length > 0
                        Layout.fillWidth: true
                        implicitHeight: legendRow.implicitHeight
                        contentWidth: legendRow.implicitWidth
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        Row {
                            id: legendRow
                            spacing: 8
                            Repeater {
                                model: root.model.legend
                                delegate: Row {
                                    id: legendEntry
                                    required property anchorLegendRow modelData
                                    spacing: 4
                                    Rectangle {
                                        objectName: "anchorLegendSwatch"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 16
                                        height: 4
                                        radius: 2
                                        color: legendEntry.modelData.color
                                    }
                                    Text {
                                        text: legendEntry.modelData.label
                                        textFormat: Text.PlainText
                                        font: Theme.mono(10, Font.DemiBold)
                                        color: Theme.palette.ink
                                    }
                                }
                            }
                        }
                    }
                }
                Divider { visible: root.model.showsStats }

                // where the anchor lies, before arming
                Section {
                    objectName: "anchorPosition"
                    visible: !root.model.armed
                    spacing: 8
                    PLEyebrow {
                        text: "Position de l’ancre"
                    }
                    // each button as wide as its label asks, the two sharing any more room
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        PLSecondaryButtonStyle {
                            objectName: "anchorAtBoat"
                            Layout.fillWidth: true
                            Layout.preferredWidth: implicitWidth
                            implicitHeight: 36
                            text: "Ici, au bateau"
                            font: Theme.ui(13, Font.Medium)
                            enabled: root.model.boatKnown
                            onClicked: root.model.placeAtBoat()
                        }
                        PLSecondaryButtonStyle {
                            objectName: "anchorTapMap"
                            Layout.fillWidth: true
                            Layout.preferredWidth: implicitWidth
                            implicitHeight: 36
                            text: "Cliquer sur la carte"
                            font: Theme.ui(13, Font.Medium)
                            onClicked: root.model.togglePlacing()
                            Rectangle {
                                anchors.fill: parent
                                visible: root.model.placing
                                radius: 5
                                color: "transparent"
                                border.width: 2
                                border.color: Theme.palette.brand
                            }
                        }
                    }
                    Text {
                        objectName: "anchorHint"
                        Layout.fillWidth: true
                        text: root.model.positionHint
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                Divider { visible: !root.model.armed }

                // swing circle
                Section {
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        PLEyebrow {
                            Layout.alignment: Qt.AlignBaseline
                            text: "Cercle d’évitage"
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            objectName: "anchorDiameter"
                            Layout.alignment: Qt.AlignBaseline
                            text: root.model.diameterText
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.DemiBold)
                            color: Theme.palette.ink
                        }
                        Text {
                            Layout.alignment: Qt.AlignBaseline
                            text: root.model.radiusText
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                    AnchorSlider {
                        id: diameterSlider
                        objectName: "anchorDiameterSlider"
                        Layout.fillWidth: true
                        from: 1
                        to: 100
                        // the model's value whenever the hand is off the slider
                        Binding on value {
                            when: !diameterSlider.pressed
                            value: root.model.diameter
                            restoreMode: Binding.RestoreNone
                        }
                        Accessible.name: "Diamètre du cercle, de 1 à 100 mètres"
                        onMoved: root.model.diameter = value
                        onReleased: root.model.commitDiameter()
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text { text: "1 m"; textFormat: Text.PlainText; font: Theme.ui(10, Font.Normal); color: Theme.palette.inkMuted }
                        Item { Layout.fillWidth: true }
                        Text { text: "100 m"; textFormat: Text.PlainText; font: Theme.ui(10, Font.Normal); color: Theme.palette.inkMuted }
                    }
                }
                Divider {}

                // wind alarm
                Section {
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        PLEyebrow {
                            Layout.alignment: Qt.AlignBaseline
                            text: "Alarme vent"
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            objectName: "anchorWind"
                            Layout.alignment: Qt.AlignBaseline
                            text: root.model.windText
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.DemiBold)
                            color: Theme.palette.ink
                        }
                    }
                    AnchorSlider {
                        id: windSlider
                        objectName: "anchorWindSlider"
                        Layout.fillWidth: true
                        from: 0
                        to: 60
                        Binding on value {
                            when: !windSlider.pressed
                            value: root.model.windKn
                            restoreMode: Binding.RestoreNone
                        }
                        Accessible.name: "Seuil de vent réel de l’alarme, de 0 (désactivée) à 60 nœuds"
                        onMoved: root.model.windKn = value
                        onReleased: root.model.commitWind()
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text { text: "Non"; textFormat: Text.PlainText; font: Theme.ui(10, Font.Normal); color: Theme.palette.inkMuted }
                        Item { Layout.fillWidth: true }
                        Text { text: "60 kn"; textFormat: Text.PlainText; font: Theme.ui(10, Font.Normal); color: Theme.palette.inkMuted }
                    }
                }
                Divider {}

                // chain and depth
                Section {
                    spacing: 8
                    PLEyebrow {
                        text: "Chaîne et fond"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        AnchorNumberField {
                            objectName: "anchorChain"
                            Layout.fillWidth: true
                            placeholder: "Chaîne (m)"
                            text: root.model.chainText
                            onEdited: text => root.model.chainText = text
                            onAccepted: root.model.commitChain()
                        }
                        AnchorNumberField {
                            objectName: "anchorDepth"
                            Layout.fillWidth: true
                            placeholder: "Fond (m)"
                            text: root.model.depthText
                            onEdited: text => root.model.depthText = text
                            onAccepted: root.model.commitDepth()
                        }
                    }
                    Text {
                        objectName: "anchorScope"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: root.model.scopeText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.ui(11, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                    PLSecondaryButtonStyle {
                        objectName: "anchorRecommendedRadius"
                        visible: text.length > 0
                        implicitHeight: 32
                        font: Theme.ui(13, Font.Medium)
                        text: root.model.recommendedRadiusText
                        onClicked: root.model.applyRecommendedRadius()
                    }
                }
                Divider {}

                // watch settings
                Section {
                    AnchorDisclosure {
                        objectName: "anchorAdvanced"
                        Layout.fillWidth: true
                        title: "Réglages de la veille"
                        open: root.advancedOpen
                        onOpenChanged: root.advancedOpen = open
                        contentSpacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                objectName: "anchorConfirmText"
                                Layout.fillWidth: true
                                text: root.model.confirmText
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.ui(12, Font.Normal)
                                color: Theme.palette.ink
                            }
                            AnchorIconButton {
                                objectName: "anchorConfirmLess"
                                symbol: "minus"
                                label: "Moins"
                                enabled: root.model.confirmFixes > 1
                                onClicked: root.model.setConfirmFixes(root.model.confirmFixes - 1)
                            }
                            AnchorIconButton {
                                objectName: "anchorConfirmMore"
                                symbol: "plus"
                                label: "Plus"
                                enabled: root.model.confirmFixes < 10
                                onClicked: root.model.setConfirmFixes(root.model.confirmFixes + 1)
                            }
                        }
                        Chips {
                            objectName: "anchorGpsLostChips"
                            Layout.fillWidth: true
                            title: "Alarme « plus de position » après"
                            values: root.model.gpsLostChoices
                            selected: root.model.gpsLostMin
                            onChosen: value => root.model.chooseGpsLost(value)
                        }
                        Chips {
                            objectName: "anchorLogStepChips"
                            Layout.fillWidth: true
                            title: "Journal de veille : un relevé toutes les"
                            values: root.model.logStepChoices
                            selected: root.model.logStepMin
                            onChosen: value => root.model.chooseLogStep(value)
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "Si le bateau ne donne plus de position pendant ce délai (traceur éteint, sans réseau ou sans GPS), l’alarme sonne."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.ui(11, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                    }
                }
                Divider {}

                // journal
                Section {
                    visible: root.model.showsJournal
                    AnchorDisclosure {
                        objectName: "anchorJournal"
                        Layout.fillWidth: true
                        title: "Journal de veille"
                        open: root.journalOpen
                        onOpenChanged: root.journalOpen = open
                        contentSpacing: 4
                        Column {
                            Layout.fillWidth: true
                            // the cell's width comes from the layout, never from the rows sized after it: a
                            // Column lays out no row while it is 0 wide
                            Layout.preferredWidth: 1
                            spacing: 4
                            Repeater {
                                model: root.model.journal
                                // a row as tall as its wrapped line, so that the Column lays the next one below it
                                delegate: Item {
                                    id: journalRow
                                    required property anchorJournalRow modelData
                                    objectName: "anchorJournalRow"
                                    width: parent ? parent.width : 0
                                    height: Math.max(rowTime.y + rowTime.height, rowText.y + rowText.height)
                                    // the two texts on one baseline, neither above the row's top
                                    Text {
                                        id: rowTime
                                        y: Math.max(0, rowText.baselineOffset - rowTime.baselineOffset)
                                        text: journalRow.modelData.time
                                        textFormat: Text.PlainText
                                        font: Theme.mono(11, Font.Medium)
                                        color: Theme.palette.inkMuted
                                    }
                                    Text {
                                        id: rowText
                                        anchors.left: rowTime.right
                                        anchors.leftMargin: 8
                                        anchors.right: parent.right
                                        y: Math.max(0, rowTime.baselineOffset - rowText.baselineOffset)
                                        text: journalRow.modelData.text
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Theme.ui(11, Font.Normal)
                                        color: Theme.palette.ink
                                    }
                                }
                            }
                        }
                    }
                }
                Divider { visible: root.model.showsJournal }

                // remote follow
                Section {
                    visible: root.model.armed
                    AnchorDisclosure {
                        objectName: "anchorShare"
                        Layout.fillWidth: true
                        title: "Suivi à distance"
                        open: root.shareOpen
                        onOpenChanged: root.shareOpen = open
                        contentSpacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                objectName: "anchorCode"
                                Layout.fillWidth: true
                                text: root.model.code
                                textFormat: Text.PlainText
                                font.family: Theme.mono(22, Font.DemiBold).family
                                font.pixelSize: Theme.mono(22, Font.DemiBold).pixelSize
                                font.weight: Font.DemiBold
                                font.letterSpacing: 2
                                color: Theme.palette.ink
                                Accessible.name: root.model.codeAccessibleLabel
                            }
                            AnchorIconButton {
                                objectName: "anchorCopyCode"
                                symbol: root.model.copiedCode ? "checkmark" : "doc.on.doc"
                                label: root.model.copiedCode ? "Code copié" : "Copier le code"
                                onClicked: root.model.copyCode()
                            }
                            AnchorIconButton {
                                objectName: "anchorMailLink"
                                visible: root.model.hasLink
                                symbol: "envelope"
                                label: "Envoyer le lien par e-mail"
                                onClicked: root.model.mailLink()
                            }
                            AnchorIconButton {
                                objectName: "anchorNewCode"
                                symbol: "arrow.clockwise"
                                label: "Nouveau code (l’ancien ne marche plus)"
                                onClicked: root.model.newCode()
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            visible: root.model.hasLink
                            spacing: 6
                            TextEdit {
                                objectName: "anchorLink"
                                Layout.fillWidth: true
                                readOnly: true
                                selectByMouse: true
                                text: root.model.linkText
                                textFormat: TextEdit.PlainText
                                font: Theme.mono(11, Font.Medium)
                                color: Theme.palette.inkMuted
                                selectionColor: Theme.palette.brand
                                selectedTextColor: Theme.palette.onBrand
                                clip: true
                            }
                            AnchorIconButton {
                                objectName: "anchorCopyLink"
                                symbol: root.model.copiedLink ? "checkmark" : "link"
                                label: root.model.copiedLink ? "Lien copié" : "Copier le lien"
                                onClicked: root.model.copyLink()
                            }
                        }
                    }
                }
                Divider { visible: root.model.armed }

                Text {
                    objectName: "anchorError"
                    Layout.fillWidth: true
                    Layout.margins: 12
                    visible: text.length > 0
                    text: root.model.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(12, Font.DemiBold)
                    color: Theme.palette.danger
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                PLBanner {
                    objectName: "anchorOffline"
                    Layout.fillWidth: true
                    Layout.margins: 12
                    visible: root.model.isOffline
                    tone: PLTone.Warn
                    systemImage: "wifi.slash"
                    message: "Hors ligne : la veille continue sur cet appareil avec ses propres positions. Le serveur et le suivi à distance reprendront au retour du réseau."
                }
            }
        }
        Divider {}

        // footer
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            PLPrimaryButtonStyle {
                objectName: "anchorArm"
                visible: !root.model.armed
                tone: PLTone.Brand
                text: root.model.armLabel
                enabled: root.model.canArm
                onClicked: root.model.arm()
            }
            PLSecondaryButtonStyle {
                objectName: "anchorReanchor"
                visible: root.model.armed
                text: "Ancre au bateau"
                enabled: root.model.canReanchor
                onClicked: root.model.reanchor()
            }
            PLPrimaryButtonStyle {
                objectName: "anchorEnd"
                visible: root.model.armed
                tone: PLTone.Brand
                text: "Lever l’ancre"
                // ended on board at once: no request under way holds it back
                onClicked: root.confirmEnd = true
            }
        }
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        // Return in a number field confirms the field, not the arming
        enabled: root.visible && !root.model.armed && root.model.canArm && !root.confirmEnd
                 && !(root.Window.activeFocusItem && root.Window.activeFocusItem.cursorPosition !== undefined)
        onActivated: root.model.arm()
    }

    PLConfirmDialog {
        id: endConfirm
        objectName: "anchorEndConfirm"
        anchors.fill: parent
        isPresented: root.confirmEnd
        title: "Lever l’ancre ?"
        message: "La veille s’arrête et l’alarme ne sonnera plus."
        confirmTitle: "Lever l’ancre"
        confirmTone: PLTone.Brand
        cancelTitle: "Annuler"
        onDismissed: root.confirmEnd = false
        onConfirmed: root.model.end()
    }
}
