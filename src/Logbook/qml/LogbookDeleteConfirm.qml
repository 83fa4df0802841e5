import QtQuick
import PelorinLink.Design
import PelorinLink.Logbook

// The confirmation of a navigation window's deletion, over the logbook screen. The screen makes
// it from this file at the first asking and keeps it (for its fading out); it presents it while
// the screen model is deleting.
PLConfirmDialog {
    id: dialog
    required property LogbookScreenModel screen

    objectName: "logbookDeleteConfirm"
    title: "Supprimer la navigation"
    message: dialog.screen.deleteMessage
    confirmTitle: "Supprimer"
    confirmTone: PLTone.Danger
    cancelTitle: "Annuler"
    // A dismissal cancels once the confirmation, which follows it at once, has had its turn:
    // the model lets the window go when it is confirmed.
    onDismissed: cancelAfter.start()
    onConfirmed: dialog.screen.confirmDelete()
    Timer {
        id: cancelAfter
        interval: 0
        onTriggered: {
            if (dialog.screen.deleting)
                dialog.screen.cancelDelete()
        }
    }
}
