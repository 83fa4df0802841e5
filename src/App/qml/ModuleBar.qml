import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.App

// The bar of main modules: one capsule per module, the one on screen in brand on a light
// brand wash; titles show when wide, otherwise only the selected module's. The capsules sit in a
// Row, not a RowLayout, as every row a Repeater rebuilds does (see docs/ARCHITECTURE.md).
// `titledWidth` is the bar's width with every title, whatever `wide` is, and
// `selectedTitledWidth` its width with the selected module's title alone, for the toolbar to
// tell what fits; where not even that does, every capsule shows its symbol alone.
Row {
    id: root
    objectName: "moduleBar"

    property bool wide: true
    /** Whether the selected module shows its title when the others show none. */
    property bool selectedTitled: true
    readonly property real titledWidth: root.widthWith(true)
    readonly property real selectedTitledWidth: root.widthWith(false)

    function widthWith(everyTitle) {
        let width = Math.max(0, capsules.count - 1) * root.spacing
        for (let i = 0; i < capsules.count; ++i) {
            const capsule = capsules.itemAt(i)
            if (capsule)
                width += everyTitle || capsule.selected ? capsule.titledWidth : capsule.bareWidth
        }
        return width
    }

    spacing: 2

    Repeater {
        id: capsules
        model: Shell.mainModules

        delegate: PLButtonBase {
            id: item

            required property shellModuleRow modelData
            readonly property bool selected: Shell.moduleId === item.modelData.id
            readonly property bool titled: root.wide || (selected && root.selectedTitled)

            objectName: "module_" + item.modelData.id
            readonly property real titledWidth: symbol.implicitWidth + label.spacing + Math.ceil(selectedWidth.advanceWidth) + 20
            readonly property real bareWidth: symbol.implicitWidth + 12
            // a capsule without its title keeps less room around its symbol, so that the
            // selected module's title fits whole in a narrow window
            implicitWidth: label.implicitWidth + (item.titled ? 20 : 12)
            implicitHeight: 28
            hoverEnabled: true
            Accessible.name: item.modelData.title
            Accessible.selected: selected
            ToolTip.visible: hovered
            ToolTip.text: item.modelData.title
            ToolTip.delay: 600
            onClicked: Shell.selectModule(item.modelData.id)

            background: Rectangle {
                radius: height / 2
                color: item.selected ? Qt.rgba(Theme.palette.brand.r, Theme.palette.brand.g, Theme.palette.brand.b, 0.14)
                                     : "transparent"
            }
            contentItem: Item {
                RowLayout {
                    id: label
                    anchors.centerIn: parent
                    spacing: 6

                    PLSymbol {
                        id: symbol
                        name: item.modelData.systemImage
                        size: 13
                        color: item.selected ? Theme.palette.brand : Theme.palette.ink
                    }
                    Text {
                        objectName: "moduleTitle"
                        // As wide as the semibold title of the selected item, so that selecting
                        // an item moves none of them.
                        Layout.preferredWidth: Math.ceil(selectedWidth.advanceWidth)
                        visible: item.titled
                        text: item.modelData.title
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        font: Theme.ui(13, item.selected ? Font.DemiBold : Font.Medium)
                        color: item.selected ? Theme.palette.brand : Theme.palette.ink
                        maximumLineCount: 1

                        TextMetrics {
                            id: selectedWidth
                            text: item.modelData.title
                            font: Theme.ui(13, Font.DemiBold)
                        }
                    }
                }
            }
        }
    }
}
