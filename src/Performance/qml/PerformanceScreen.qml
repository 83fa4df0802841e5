import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The performance module: the header with the workspace's state and Save, the tab picker, the
// offline and notice banners, the workspace of the chosen tab and the footer naming the polars.
// Its shortcuts live with it, so they are gone while another module shows.
Rectangle {
    id: root

    required property PerformanceScreenModel screen
    readonly property bool regular: screen.regular(width)

    color: Theme.palette.canvas

    Shortcut {
        sequences: ["Ctrl+S"]
        enabled: root.screen.canSave
        onActivated: root.screen.save()
    }
    Shortcut {
        sequences: ["Ctrl+Z"]
        enabled: root.screen.canUndo
        onActivated: root.screen.undo()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Z"]
        enabled: root.screen.canRedo
        onActivated: root.screen.redo()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * column.pad
        // the shell's toolbar stays clear of the screen scrolled under it
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            readonly property real pad: root.regular ? 24 : 12
            x: Math.max(pad, (scroller.width - width) / 2)
            y: pad
            width: Math.min(1500, scroller.width - 2 * pad)
            spacing: 14

            PLCard {
                objectName: "performanceHeader"
                Layout.fillWidth: true
                GridLayout {
                    Layout.fillWidth: true
                    flow: root.regular ? GridLayout.LeftToRight : GridLayout.TopToBottom
                    columns: root.regular ? 3 : 1
                    columnSpacing: 10
                    rowSpacing: 8
                    RowLayout {
                        spacing: 10
                        Rectangle {
                            implicitWidth: 40
                            implicitHeight: 40
                            radius: 8
                            color: Qt.alpha(Theme.palette.brand, 0.1)
                            PLSymbol {
                                anchors.centerIn: parent
                                name: "waveform.path.ecg"
                                size: 18
                                color: Theme.palette.brand
                            }
                        }
                        ColumnLayout {
                            spacing: 2
                            Text {
                                objectName: "performanceBoat"
                                text: root.screen.boatName + " · Performance"
                                textFormat: Text.PlainText
                                font: Theme.ui(10, Font.DemiBold)
                                color: Theme.palette.inkMuted
                            }
                            Text {
                                text: "Naviguer plus vite, séance après séance"
                                textFormat: Text.PlainText
                                font: Theme.display(17, Font.DemiBold)
                                color: Theme.palette.ink
                            }
                        }
                    }
                    Item {
                        visible: root.regular
                        Layout.fillWidth: true
                    }
                    // on a narrow screen the buttons go on a second line
                    GridLayout {
                        columns: root.regular ? 6 : 3
                        columnSpacing: 10
                        rowSpacing: 8
                        PLSecondaryButtonStyle {
                            objectName: "openPolar"
                            Layout.fillWidth: false
                            text: "Voir ma polaire"
                            onClicked: root.screen.tab = "polar"
                        }
                        Rectangle {
                            objectName: "statusDot"
                            implicitWidth: 7
                            implicitHeight: 7
                            radius: 3.5
                            color: root.screen.dirty ? Theme.palette.warn : Theme.palette.ok
                        }
                        Text {
                            objectName: "performanceStatus"
                            text: root.screen.statusText
                            textFormat: Text.PlainText
                            font: Theme.ui(12, Font.Normal)
                            color: Theme.palette.inkMuted
                        }
                        PLPrimaryButtonStyle {
                            objectName: "saveButton"
                            Layout.fillWidth: false
                            text: root.screen.saving ? "…" : "Enregistrer"
                            systemImage: root.screen.saving ? "" : "square.and.arrow.down"
                            enabled: root.screen.canSave
                            onClicked: root.screen.save()
                        }
                        PLSecondaryButtonStyle {
                            objectName: "undoButton"
                            Layout.fillWidth: false
                            // the symbol alone, as in a toolbar; the title is its name
                            Accessible.name: "Annuler la dernière modification"
                            systemImage: "arrow.uturn.backward"
                            enabled: root.screen.canUndo
                            onClicked: root.screen.undo()
                        }
                        PLSecondaryButtonStyle {
                            objectName: "redoButton"
                            Layout.fillWidth: false
                            // the symbol alone, as in a toolbar; the title is its name
                            Accessible.name: "Rétablir la modification"
                            systemImage: "arrow.uturn.forward"
                            enabled: root.screen.canRedo
                            onClicked: root.screen.redo()
                        }
                    }
                }
            }

            PLSegmented {
                objectName: "performanceTabs"
                Layout.fillWidth: true
                Accessible.name: "Espaces de performance"
                options: root.screen.tabOptions
                selection: root.screen.tab
                onActivated: value => root.screen.tab = value
            }

            PLBanner {
                objectName: "offlineBanner"
                Layout.fillWidth: true
                visible: root.screen.offline
                tone: PLTone.Warn
                systemImage: "wifi.slash"
                message: "Hors ligne : l’atelier reste modifiable sur l’appareil et sera enregistré au retour du réseau."
            }

            RowLayout {
                objectName: "noticeRow"
                Layout.fillWidth: true
                visible: root.screen.noticeText !== ""
                PLBanner {
                    Layout.fillWidth: true
                    tone: root.screen.noticeError ? PLTone.Warn : PLTone.Ok
                    systemImage: root.screen.noticeError ? "exclamationmark.circle" : "checkmark"
                    message: root.screen.noticeText
                }
                PLSecondaryButtonStyle {
                    objectName: "closeNotice"
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: false
                    Accessible.name: "Fermer le message"
                    systemImage: "xmark"
                    onClicked: root.screen.dismissNotice()
                }
            }

            Loader {
                objectName: "workspacePlace"
                Layout.fillWidth: true
                active: root.screen.tab === "sessions"
                visible: active
                sourceComponent: PerfSessionsView {
                    model: root.screen.sessions
                    preferences: root.screen.preferences
                    onOpenPolar: root.screen.tab = "polar"
                }
            }
            Loader {
                objectName: "polarPlace"
                Layout.fillWidth: true
                active: root.screen.tab === "polar"
                visible: active
                sourceComponent: PerfPolarView {
                    screen: root.screen
                }
            }
            Loader {
                objectName: "sailsPlace"
                Layout.fillWidth: true
                active: root.screen.tab === "sails"
                visible: active
                sourceComponent: PerfSailsView {
                    screen: root.screen
                }
            }
            Loader {
                objectName: "progressPlace"
                Layout.fillWidth: true
                active: root.screen.tab === "progress"
                visible: active
                sourceComponent: PerfProgressView {
                    screen: root.screen
                }
            }

            RowLayout {
                objectName: "performanceFooter"
                Layout.fillWidth: true
                Text {
                    text: "Vent vrai · vitesse fond GPS (courant non corrigé) · polaire symétrique"
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "footerPolars"
                    text: root.screen.footerPolars
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
}
