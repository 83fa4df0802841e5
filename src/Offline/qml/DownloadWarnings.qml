import QtQuick
import PelorinLink.Design
import PelorinLink.Offline

// The warnings before a download of `bytes` (null when not measured), one warn banner each, in
// the rules' order; nothing, and no room taken, when there is none.
Column {
    id: root

    property var bytes: null
    property DownloadPolicyModel policy: DownloadPolicyModel {}
    // drawn again when the network, the power mode or the free space change (the revision moves)
    readonly property var shown: root.policy.revision >= 0 ? root.policy.warnings(root.bytes) : []

    objectName: "downloadWarnings"
    visible: shown.length > 0
    spacing: 6

    Repeater {
        model: root.shown
        delegate: PLBanner {
            required property string modelData
            objectName: "downloadWarning"
            width: root.width
            tone: PLTone.Warn
            systemImage: "exclamationmark.triangle"
            message: modelData
        }
    }
}
