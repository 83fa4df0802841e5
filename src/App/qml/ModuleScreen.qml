import QtQuick
import PelorinLink.Design

// The screen of one module. A module whose screen is not part of the program yet shows the
// design system's empty state with its title.
Item {
    id: root

    property string moduleId
    property string title
    property string systemImage

    PLEmptyState {
        objectName: "moduleEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width, 420)
        title: root.title
        systemImage: root.systemImage
    }
}
