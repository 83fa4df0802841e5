import QtQuick
import PelorinLink.Design
import PelorinLink.Auth
import PelorinLink.Engine

// The content of the main window, chosen from the account store: the splash while the
// session is restored and no account is known, the sign-in flow without an account, the
// shell with one. A change of the signed-in account fades the new content in.
Rectangle {
    id: root
    objectName: "rootView"

    readonly property string content: Account.isRestoring && !Account.hasUser ? "splash"
                                    : Account.hasUser ? "shell" : "auth"

    color: Theme.palette.canvas

    // The hidden map engine that answers the page services lives as long as the window.
    EngineServiceHost {
    }

    Loader {
        id: loader
        objectName: "rootContent"
        anchors.fill: parent
        sourceComponent: root.content === "splash" ? splash : root.content === "shell" ? shell : authFlow
    }

    // Only a change of account animates: the splash gives way to sign-in without one.
    property string shownUserId: Account.userId
    onShownUserIdChanged: {
        if (!Theme.reduceMotion)
            fade.restart()
    }

    NumberAnimation {
        id: fade
        target: loader
        property: "opacity"
        from: 0
        to: 1
        duration: 350
        easing.type: Easing.InOutQuad
    }

    Component {
        id: splash
        SplashView {
        }
    }
    Component {
        id: authFlow
        AuthFlowView {
        }
    }
    Component {
        id: shell
        AppShell {
        }
    }
}
