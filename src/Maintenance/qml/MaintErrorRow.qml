import QtQuick
import QtQuick.Layouts
import PelorinLink.Design

// The last failure shown at the top of a form, in the danger tone; nothing at all without one.
PLBanner {
    id: row
    property string messageText
    objectName: "errorRow"
    visible: messageText.length > 0
    tone: PLTone.Danger
    systemImage: "exclamationmark.triangle"
    message: messageText
    Layout.fillWidth: true
}
