import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// Content on a glass rounded rectangle of radius 8, 12 inside its edges; children declared
// inside the panel become its content.
Item {
    id: root

    default property alias content: column.data

    implicitWidth: column.implicitWidth + 24
    implicitHeight: column.implicitHeight + 24

    PLGlass {
        anchors.fill: parent
    }
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
    }
}
