import QtQuick
import PelorinLink.App

// The toolbar button of a utility module (instruments, offline, settings): puts it on screen.
ToolbarIconButton {
    required property var module

    objectName: "utility_" + module.id
    systemImage: module.systemImage
    tooltip: module.title
    selected: Shell.moduleId === module.id
    onClicked: Shell.selectModule(module.id)
}
