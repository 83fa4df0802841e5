import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing.UI

// One atmospheric model of the weather models page: shown or hidden in the form (a click
// flips it), whether it is selected for calculation, and the badge and warn border while the
// recommendations advise it. `card` is one of the page's "cards".
PLButtonBase {
    id: root

    property rtWeatherModelRow card

    objectName: "card_" + root.card.id
    padding: 10
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.card.label
    Accessible.checked: root.card.shown

    background: Rectangle {
        objectName: "cardBackground"
        radius: 10
        color: root.card.shown ? Qt.alpha(Theme.palette.brand, 0.1) : "transparent"
        border.width: root.card.recommended ? 2 : 1
        border.color: root.card.recommended ? Theme.palette.warn
            : root.card.shown ? Qt.alpha(Theme.palette.brand, 0.5) : Theme.palette.line
    }
    contentItem: RowLayout {
        spacing: 10

        PLSymbol {
            objectName: "cardCheck"
            Layout.alignment: Qt.AlignTop
            name: root.card.shown ? "checkmark.square.fill" : "square"
            color: root.card.shown ? Theme.palette.brand : Theme.palette.inkMuted
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2

            RtWeatherModelDescription {
                Layout.fillWidth: true
                row: root.card
            }
            Text {
                objectName: "cardSelection"
                text: root.card.selected ? "Sélectionné pour le calcul" : "Non sélectionné"
                textFormat: Text.PlainText
                font: Theme.ui(10, Font.DemiBold)
                color: Theme.palette.inkMuted
            }
        }
        RtRecommendedBadge {
            Layout.alignment: Qt.AlignTop
            visible: root.card.recommended
        }
    }
}
