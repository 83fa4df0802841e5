import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Regatta
import PelorinLink.Waypoints

// The course of a race drawn on its own map: the map with the instruction over it, the buttons
// that place the start (and the finish) by tapping and add a mark at the map's centre, the
// typed coordinates of each end, the finish options and one row per mark (number, name,
// rounding side, order, removal, coordinates). The view shows the editor it is given and
// hands it every action.
ColumnLayout {
    id: root

    required property CourseEditor editor
    /**
     * The pointer is over the map or pressed on it: a form that scrolls this editor leaves its
     * drags and its wheel to the map meanwhile, so that a handle dragged up or down moves the
     * handle and the wheel zooms the map without scrolling the form too.
     */
    readonly property bool holdsPointer: mapHover.hovered || mapPress.active

    readonly property color startColor: Theme.palette.ownColor("#16a34a")
    readonly property color finishColor: Theme.palette.ownColor("#e11d48")
    readonly property color markColor: Theme.palette.ownColor("#f59e0b")

    objectName: "regattaCourseEditor"
    spacing: 12
    Component.onCompleted: root.editor.setup()
    Component.onDestruction: root.editor.disappear()

    Binding {
        target: root.editor.engine
        property: "theme"
        value: Theme.name
    }

    component CoordinateField: ZoneTextField {
        id: field

        required property CourseEditor editor
        required property string target
        required property bool latitude
        required property string shown

        Layout.fillWidth: true
        placeholder: field.latitude ? "Lat." : "Long."
        Accessible.name: field.latitude ? "Lat." : "Long."
        text: field.shown
        onShownChanged: field.input.text = field.shown
        function commit() {
            field.editor.setCoordinate(field.target, field.latitude, field.input.text)
            field.input.text = field.shown
        }
        onAccepted: field.commit()
        Connections {
            target: field.input
            function onActiveFocusChanged() {
                if (!field.input.activeFocus)
                    field.commit()
            }
        }
    }

    component EndFields: ColumnLayout {
        id: end

        required property CourseEditor editor
        required property string title
        required property string placementId
        required property color tint

        Layout.fillWidth: true
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: end.title
                textFormat: Text.PlainText
                font: Theme.ui(11, Font.Bold)
                color: end.tint
            }
            Item {
                Layout.fillWidth: true
            }
            PLIconButton {
                objectName: "place-" + end.placementId
                symbol: end.editor.placement === end.placementId ? "scope" : "plus.viewfinder"
                selected: end.editor.placement === end.placementId
                showsText: false
                label: "Placer " + end.title + " en cliquant sur la carte"
                onClicked: end.editor.togglePlacement(end.placementId)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            CoordinateField {
                objectName: end.placementId + "-lat"
                editor: end.editor
                target: end.placementId
                latitude: true
                shown: end.editor.ends[end.placementId].lat
            }
            CoordinateField {
                objectName: end.placementId + "-lng"
                editor: end.editor
                target: end.placementId
                latitude: false
                shown: end.editor.ends[end.placementId].lng
            }
        }
    }

    Rectangle {
        objectName: "courseMap"
        Layout.fillWidth: true
        Layout.preferredHeight: 300
        radius: 10
        color: Theme.palette.panelAlt
        clip: true

        MapEngineView {
            anchors.fill: parent
            engine: root.editor.engine
        }
        // Above the map's view, passive: the view still gets every press, move and wheel.
        Item {
            anchors.fill: parent
            HoverHandler {
                id: mapHover
            }
            PointHandler {
                id: mapPress
            }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            width: Math.min(instruction.implicitWidth + 20, parent.width - 16)
            height: instruction.implicitHeight + 12
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.7)

            Text {
                id: instruction
                objectName: "courseInstruction"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 20)
                text: root.editor.instruction
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.ui(11, Font.Bold)
                color: "white"
            }
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8

        PLSecondaryButtonStyle {
            objectName: "placeStartButton"
            text: root.editor.startPlaced ? "Départ placé" : "Placer le départ"
            systemImage: "flag"
            onClicked: root.editor.placeStart()
        }
        PLSecondaryButtonStyle {
            objectName: "addMarkButton"
            text: "Ajouter une bouée"
            systemImage: "plus"
            onClicked: root.editor.addMark()
        }
        PLSecondaryButtonStyle {
            objectName: "placeFinishButton"
            visible: !root.editor.finishUsesStart
            text: root.editor.finishPlaced ? "Arrivée placée" : "Placer l’arrivée"
            systemImage: "mappin"
            onClicked: root.editor.placeFinish()
        }
    }

    EndFields {
        editor: root.editor
        title: "Départ · extrémité 1"
        placementId: "startA"
        tint: root.startColor
    }
    EndFields {
        editor: root.editor
        title: "Départ · extrémité 2"
        placementId: "startB"
        tint: root.startColor
    }
    PLSwitch {
        objectName: "finishUsesStartSwitch"
        Layout.fillWidth: true
        text: "L’arrivée utilise la même ligne que le départ"
        checked: root.editor.finishUsesStart
        onToggled: root.editor.finishUsesStart = checked
    }
    EndFields {
        visible: !root.editor.finishUsesStart
        editor: root.editor
        title: "Arrivée · extrémité 1"
        placementId: "finishA"
        tint: root.finishColor
    }
    EndFields {
        visible: !root.editor.finishUsesStart
        editor: root.editor
        title: "Arrivée · extrémité 2"
        placementId: "finishB"
        tint: root.finishColor
    }
    PLSwitch {
        objectName: "finishReverseSwitch"
        visible: root.editor.finishUsesStart
        Layout.fillWidth: true
        text: "Franchissement dans le sens inverse du départ"
        checked: root.editor.finishReverse
        onToggled: root.editor.finishReverse = checked
    }

    Column {
        id: markColumn
        Layout.fillWidth: true
        spacing: 12

        Repeater {
            objectName: "markRows"
            model: root.editor.marks

            delegate: ColumnLayout {
                id: row

                required property int index
                required property string localId
                required property int number
                required property string name
                required property string rounding
                required property string lat
                required property string lng

                objectName: "markRow" + row.number
                width: markColumn.width
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Rectangle {
                        implicitWidth: 26
                        implicitHeight: 26
                        radius: 6
                        color: root.markColor
                        Text {
                            anchors.centerIn: parent
                            text: row.number
                            font: Theme.ui(11, Font.Bold)
                            color: "white"
                        }
                    }
                    ZoneTextField {
                        id: nameField
                        objectName: "markName" + row.number
                        Layout.fillWidth: true
                        placeholder: "Nom de la bouée " + row.number
                        Accessible.name: "Nom de la bouée " + row.number
                        text: row.name
                        onEdited: text => root.editor.setMarkName(row.localId, text)
                    }
                    PLSegmented {
                        objectName: "markRounding" + row.number
                        Layout.preferredWidth: 180
                        Accessible.name: "Contournement de la bouée " + row.number
                        options: [{ value: "port", label: "À bâbord" }, { value: "starboard", label: "À tribord" }]
                        selection: row.rounding
                        onActivated: value => root.editor.setMarkRounding(row.localId, value)
                    }
                    PLIconButton {
                        objectName: "markUp" + row.number
                        symbol: "arrow.up"
                        showsText: false
                        enabled: row.index > 0
                        label: "Monter la bouée " + row.number
                        onClicked: root.editor.moveMark(row.index, row.index - 1)
                    }
                    PLIconButton {
                        objectName: "markDown" + row.number
                        symbol: "arrow.down"
                        showsText: false
                        enabled: row.index < root.editor.markCount - 1
                        label: "Descendre la bouée " + row.number
                        onClicked: root.editor.moveMark(row.index, row.index + 1)
                    }
                    PLIconButton {
                        objectName: "markDelete" + row.number
                        symbol: "trash"
                        showsText: false
                        tint: Theme.palette.danger
                        label: "Supprimer la bouée " + row.number
                        onClicked: root.editor.removeMark(row.localId)
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    CoordinateField {
                        objectName: "markLat" + row.number
                        editor: root.editor
                        target: row.localId
                        latitude: true
                        shown: row.lat
                    }
                    CoordinateField {
                        objectName: "markLng" + row.number
                        editor: root.editor
                        target: row.localId
                        latitude: false
                        shown: row.lng
                    }
                }
            }
        }
    }
}
