import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Performance

// The polar tab: the editor card (the selected cell, the view picker and the curves, the
// table or the audit), the management panel, the learning panel and the targets. Its state
// is the polar model's, made with the view, so a new tab starts afresh; nothing reacts while
// the workspace is not ready or is being saved.
ColumnLayout {
    id: root

    required property PerformanceScreenModel screen
    readonly property alias polar: model
    readonly property bool regular: model.regular(width)

    spacing: 14

    PerfPolarModel {
        id: model
        screen: root.screen
    }

    // the editor and the selected point side by side from the regular width, stacked below
    GridLayout {
        objectName: "polarColumns"
        Layout.fillWidth: true
        columns: root.regular ? 2 : 1
        columnSpacing: 14
        rowSpacing: 14

        PLCard {
            objectName: "polarEditor"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            enabled: !model.disabled

            Text {
                objectName: "polarEditorTitle"
                Layout.fillWidth: true
                text: "Polaire du bateau · " + model.boatName
                textFormat: Text.PlainText
                font: Theme.display(17, Font.DemiBold)
                color: Theme.palette.ink
                wrapMode: Text.WordWrap
            }
            Flow {
                objectName: "polarSelection"
                Layout.fillWidth: true
                spacing: 12
                Row {
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: model.windColor
                    }
                    Text {
                        objectName: "selectedAdjusted"
                        text: model.adjustedText
                        textFormat: Text.PlainText
                        font: Theme.ui(12, Font.Normal)
                        color: Theme.palette.inkMuted
                    }
                }
                PLChip {
                    objectName: "compareToggle"
                    visible: model.view === "curves"
                    text: model.referenceText
                    selected: model.compare
                    frameHeight: 24
                    onClicked: model.compare = !model.compare
                }
                Text {
                    objectName: "selectedReference"
                    visible: model.view !== "curves"
                    text: model.referenceText
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Text {
                    objectName: "selectedCell"
                    text: model.windAngleText
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Normal)
                    color: Theme.palette.inkMuted
                }
            }
            PLSegmented {
                objectName: "polarViews"
                Layout.fillWidth: true
                Accessible.name: "Vues de la polaire"
                options: model.viewOptions
                selection: model.view
                onActivated: value => model.view = value
            }
            Loader {
                objectName: "polarMode"
                Layout.fillWidth: true
                sourceComponent: model.view === "table" ? tableView : model.view === "audit" ? auditView : curvesView
            }
        }

        PerfPolarAside {
            objectName: "polarAside"
            polar: model
            Layout.fillWidth: !root.regular
            Layout.preferredWidth: root.regular ? 320 : -1
            Layout.maximumWidth: root.regular ? 320 : Number.POSITIVE_INFINITY
            Layout.alignment: Qt.AlignTop
        }
    }

    PerfPolarManage {
        polar: model
        enabled: !model.disabled
    }
    PerfPolarLearning {
        polar: model
        enabled: !model.disabled
    }
    PerfPolarTargets {
        polar: model
    }

    Component {
        id: tableView
        PerfPolarTable {
            polar: model
        }
    }
    Component {
        id: auditView
        PerfPolarAudit {
            polar: model
        }
    }
    Component {
        id: curvesView
        PerfPolarCurves {
            polar: model
        }
    }
}
