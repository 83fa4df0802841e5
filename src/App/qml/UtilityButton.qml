import QtQuick
import PelorinLink.Design
import PelorinLink.App

// The toolbar button of a utility module (instruments, offline, settings): puts it on screen.
// The instruments button carries the instrument link's state: a dot and its tooltip.
ToolbarIconButton {
    id: button

    required property shellModuleRow module
    readonly property bool showsLink: module.id === "instruments" && Shell.linkStateLabel.length > 0

    objectName: "utility_" + module.id
    systemImage: module.systemImage
    tooltip: showsLink ? module.title + " · " + Shell.linkStateLabel : module.title
    selected: Shell.moduleId === module.id
    onClicked: Shell.selectModule(module.id)

    Rectangle {
        objectName: "linkDot"
        visible: button.showsLink && Shell.linkDotTone >= 0
        width: 6
        height: 6
        radius: 3
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 2
        anchors.topMargin: 2
        color: Shell.linkDotTone >= 0 ? Theme.palette.tone(Shell.linkDotTone) : "transparent"
    }
}
