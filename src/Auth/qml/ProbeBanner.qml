import QtQuick
import PelorinLink.Design
import PelorinLink.Auth

// The outcome of the server connection test; nothing while idle or running.
PLBanner {
    id: root

    property int state: ServerSettingsForm.Idle
    property string text

    visible: state === ServerSettingsForm.Reachable || state === ServerSettingsForm.Degraded
             || state === ServerSettingsForm.Failed
    tone: state === ServerSettingsForm.Reachable ? PLTone.Ok
        : state === ServerSettingsForm.Degraded ? PLTone.Warn : PLTone.Danger
    systemImage: state === ServerSettingsForm.Reachable ? "checkmark.circle"
               : state === ServerSettingsForm.Degraded ? "exclamationmark.circle" : "xmark.circle"
    message: text
}
