import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// A framed panel with an optional eyebrow header (and its symbol) above its content, which
// stacks 10 apart; children declared inside the card become its content.
Rectangle {
    id: root

    property string title
    property string systemImage
    default property alias content: column.data

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 2 * column.inset
    implicitHeight: column.implicitHeight + 2 * column.inset
    color: Theme.palette.panel
    radius: 6
    border.width: 1
    border.color: Theme.palette.line

    // Placed by bindings rather than anchors, which hold only once the card is complete: the
    // content made before then is laid out at the card's width from the start.
    ColumnLayout {
        id: column
        readonly property real inset: 14
        x: inset
        y: inset
        width: root.width - 2 * inset
        height: root.height - 2 * inset
        spacing: 10

        // made only for a titled card; untitled, an empty hidden slot
        Loader {
            objectName: "cardHeader"
            visible: active
            active: root.title.length > 0
            sourceComponent: RowLayout {
                spacing: 6

                PLSymbol {
                    visible: root.systemImage.length > 0
                    name: root.systemImage
                    size: 10
                    color: Theme.palette.brand
                }
                PLEyebrow {
                    text: root.title
                }
            }
        }
    }
}
