import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import PelorinLink.Design

// Picks one value among labelled options ({ value, label }) in equal segments, with a brand
// thumb that springs to the selected one. The selection is the caller's: a click emits
// `activated(value)` and the caller sets `selection`; a selection matching no option shows
// no thumb.
Rectangle {
    id: root

    property var options: []
    property var selection
    readonly property int selectedIndex: options.findIndex(option => option.value === selection)
    readonly property var thumbSpring: Theme.spring(0.18, 0.85)
    /**
     * The labels' one size, in points: 13, or smaller so that the longest label fits its
     * segment (down to 7.5), every segment keeping the same face.
     */
    readonly property real labelSize: {
        let scale = 1
        for (const option of options) {
            const natural = labelMetrics.advanceWidth(option.label)
            if (natural > 0)
                scale = Math.min(scale, (track.segmentWidth - 8) / natural)
        }
        return Math.max(7.5, 13 * scale)
    }

    FontMetrics {
        id: labelMetrics
        font: Theme.ui(13, Font.Medium)
    }

    signal activated(var value)

    Layout.fillWidth: true
    implicitWidth: 240
    implicitHeight: 34
    color: Theme.palette.panelAlt
    radius: 5
    border.width: 1
    border.color: Theme.palette.line

    Item {
        id: track

        readonly property int count: root.options.length
        readonly property real segmentWidth: count > 0 ? (width - 2 * (count - 1)) / count : 0

        anchors.fill: parent
        anchors.margins: 2

        Rectangle {
            id: thumb
            objectName: "segmentedThumb"
            visible: root.selectedIndex >= 0
            x: Math.max(0, root.selectedIndex) * (track.segmentWidth + 2)
            width: track.segmentWidth
            height: track.height
            radius: 4
            color: Theme.palette.brand

            Behavior on x {
                enabled: thumb.visible
                SpringAnimation {
                    spring: root.thumbSpring.spring
                    damping: root.thumbSpring.damping
                    mass: root.thumbSpring.mass
                    epsilon: 0.25
                }
            }
        }
        Row {
            anchors.fill: parent
            spacing: 2

            Repeater {
                model: root.options

                delegate: T.AbstractButton {
                    id: segment

                    required property var modelData
                    required property int index
                    readonly property bool selected: index === root.selectedIndex

                    width: track.segmentWidth
                    height: track.height
                    implicitHeight: 30
                    text: modelData.label
                    checkable: false
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.checked: selected
                    onClicked: root.activated(modelData.value)

                    background: Item {
                        PLFocusRing {
                            target: segment
                            cornerRadius: 4
                        }
                    }
                    contentItem: Text {
                        objectName: "segmentLabel"
                        text: segment.text
                        textFormat: Text.PlainText
                        font: Theme.ui(root.labelSize, Font.Medium)
                        // every label takes the size the longest fits in; at the smallest, cut
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                        color: segment.selected ? Theme.palette.onBrand : Theme.palette.inkMuted
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight

                        Behavior on color {
                            ColorAnimation {
                                duration: 180
                            }
                        }
                    }
                }
            }
        }
    }
}
