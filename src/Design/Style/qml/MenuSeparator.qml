import QtQuick
import QtQuick.Templates as T
import PelorinLink.Design

// A hairline between groups of a menu.
T.MenuSeparator {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    verticalPadding: 4
    horizontalPadding: 8

    contentItem: Rectangle {
        implicitWidth: 160
        implicitHeight: 1
        color: Theme.palette.line
    }
}
