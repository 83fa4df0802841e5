import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Auth

// What the window shows while nobody is signed in: one scrolling, centred column holding the
// screen of the flow's route, at most 460 wide, on the canvas. A new flow starts on sign-in.
Rectangle {
    id: root

    objectName: "authFlowView"

    readonly property AuthFlow flow: authFlow
    readonly property var spring: Theme.spring(0.5, 0.85)

    color: Theme.palette.canvas

    AuthFlow {
        id: authFlow
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: screen.height + 40 + 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
            visible: scroller.contentHeight > scroller.height
        }

        Loader {
            id: screen
            objectName: "authScreen"
            x: (scroller.width - width) / 2
            y: 40
            width: Math.min(460, scroller.width - 40)
            height: item ? item.implicitHeight : 0
            sourceComponent: {
                switch (authFlow.route) {
                case AuthFlow.Register: return registerScreen
                case AuthFlow.Forgot: return forgotScreen
                case AuthFlow.Reset: return resetScreen
                default: return loginScreen
                }
            }
            onLoaded: {
                item.width = Qt.binding(() => screen.width)
                appear.restart()
            }

            SpringAnimation {
                id: appear
                target: screen.item
                property: "opacity"
                from: Theme.reduceMotion ? 1 : 0
                to: 1
                spring: root.spring.spring
                damping: root.spring.damping
                epsilon: 0.01
            }
        }
    }

    Component {
        id: loginScreen
        LoginView {
            flow: root.flow
        }
    }
    Component {
        id: registerScreen
        RegisterView {
            flow: root.flow
            initialToken: root.flow.token
        }
    }
    Component {
        id: forgotScreen
        PasswordForgotView {
            flow: root.flow
        }
    }
    Component {
        id: resetScreen
        PasswordResetView {
            flow: root.flow
            initialToken: root.flow.token
        }
    }
}
