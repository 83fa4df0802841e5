import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import PelorinLink.Design

// Picks one value among labelled options ({ value, label }) in equal segments, with a brand
// thumb that springs to the selected one. The selection is the caller's: a click emits
// `activated(value)` and the caller sets `selection`; a selection matching no option shows
// no thumb.
//
// The picker sits on many screens, several to a header, so each segment is one item with its
// label, not a control: it takes the focus on a click as a button does, and the keys that
// click a button reach it through a button made only while a segment has the focus.
Rectangle {
    id: root

    property var options: []
    property var selection
    readonly property int selectedIndex: parts.values.indexOf(selection)
    readonly property var thumbSpring: Theme.spring(0.18, 0.85)
    /**
     * The labels' one size, in points: 13, or smaller so that the longest label fits its
     * segment (down to 7.5), every segment keeping the same face.
     */
    readonly property real labelSize: {
        const room = track.segmentWidth - 8;
        return Math.max(7.5, 13 * (widestLabel > 0 ? Math.min(1, room / widestLabel) : 1));
    }

    signal activated(var value)

    // the options' values and labels, read once; the labels measured once at the full size
    readonly property var parts: Theme.optionParts(options)
    readonly property real widestLabel: Theme.widestUiText(parts.labels, 13, Font.Medium)
    readonly property font labelFont: Theme.ui(labelSize, Font.Medium)
    readonly property color selectedInk: Theme.palette.onBrand
    readonly property color ink: Theme.palette.inkMuted
    readonly property real segmentWidth: track.segmentWidth
    readonly property real segmentHeight: track.height
    // the segment holding the focus, and whether a press gave it (no ring then)
    property Item focusedSegment: null
    property bool pointerFocus: false
    property bool pressing: false

    function activate(index: int) {
        if (enabled && index >= 0 && index < parts.values.length)
            activated(parts.values[index]);
    }
    function noteFocus(segment: Item, focused: bool) {
        if (focused) {
            pointerFocus = pressing;
            focusedSegment = segment;
        } else if (focusedSegment === segment) {
            focusedSegment = null;
        }
    }

    Layout.fillWidth: true
    implicitWidth: 240
    implicitHeight: 34
    color: Theme.palette.panelAlt
    radius: 5
    border.width: 1
    border.color: Theme.palette.line
    Keys.forwardTo: focusParts.item ? [focusParts.item] : []

    Item {
        id: track

        readonly property int count: root.parts.labels.length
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
        Loader {
            // Made only while a segment has the focus: a bare button over it, which its keys
            // are forwarded to, so that Space (and whatever else the platform's buttons take)
            // clicks it on release as a button does, and the ring while the focus is the
            // keyboard's. The button takes no pointer: the segments lie above it.
            id: focusParts
            active: root.focusedSegment !== null
            x: root.focusedSegment ? root.focusedSegment.x : 0
            width: track.segmentWidth
            height: track.height
            sourceComponent: T.AbstractButton {
                // the picker, untyped: a component of its file reaches its ids only unqualified
                readonly property var picker: root

                focusPolicy: Qt.NoFocus
                hoverEnabled: false
                Accessible.ignored: true
                onClicked: picker.activate(picker.focusedSegment ? picker.focusedSegment.index : -1)

                PLFocusRing {
                    target: parent.picker.focusedSegment
                    cornerRadius: 4
                    visible: !parent.picker.pointerFocus
                }
            }
        }
        Row {
            anchors.fill: parent
            spacing: 2

            Repeater {
                model: track.count

                delegate: MouseArea {
                    id: segment

                    required property int index
                    // the picker, untyped: a delegate reaches the file's ids only unqualified
                    readonly property var picker: root
                    readonly property bool selected: index === picker.selectedIndex

                    width: picker.segmentWidth
                    height: picker.segmentHeight
                    activeFocusOnTab: true
                    cursorShape: Qt.ArrowCursor
                    Accessible.role: Accessible.Button
                    Accessible.name: label.text
                    Accessible.checked: selected
                    Accessible.onPressAction: picker.activate(index)
                    onActiveFocusChanged: picker.noteFocus(segment, activeFocus)
                    onPressed: {
                        picker.pressing = true;
                        forceActiveFocus(Qt.MouseFocusReason);
                        picker.pressing = false;
                    }
                    onClicked: picker.activate(index)

                    Text {
                        id: label
                        objectName: "segmentLabel"
                        width: segment.width
                        height: segment.height
                        text: segment.picker.parts.labels[segment.index] ?? ""
                        textFormat: Text.PlainText
                        font: segment.picker.labelFont
                        // every label takes the size the longest fits in; at the smallest, cut
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                        color: segment.selected ? segment.picker.selectedInk : segment.picker.ink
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
