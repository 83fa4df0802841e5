import QtQuick
import PelorinLink.Design
import PelorinLink.Performance

// One speed of the polar grid: a field showing the stored speed, committed on Return and on
// leaving it (a text that is no speed from 0 to 60 kn shows the stored one again), framed in
// the brand colour when selected and amber when the audit flags it, and the button of its
// learning proposal under it when there is one. Every cell is as wide, so the columns of the
// table line up under their wind speeds.
Item {
    id: root

    required property PerfPolarModel polar
    required property int w
    required property int a
    // this cell's own signals: a speed typed, a proposal or the selection moving elsewhere leaves
    // this cell as it is
    readonly property PerfPolarCell cell: polar.cellAt(w, a, polar.twaCount)
    readonly property bool selected: cell ? cell.selected : false
    readonly property int revision: cell ? cell.revision : -1
    readonly property bool issue: polar.cellIssue(w, a, revision)
    property bool showProposal: true
    property string label: polar.cellLabel(w, a, revision)
    readonly property int proposalRevision: cell ? cell.proposalRevision : -1
    readonly property string proposal: showProposal ? polar.proposalText(w, a, proposalRevision) : ""
    readonly property string stored: polar.speedText(w, a, revision)

    function commit() {
        if (!root.polar.commitCell(root.w, root.a, input.text))
            input.text = root.stored
    }

    width: 60
    implicitWidth: width
    implicitHeight: height
    height: proposalButton.visible ? 42 : 26

    PLInputFrame {
        id: field
        objectName: "cell_" + root.w + "_" + root.a
        width: root.width
        height: 26
        radius: 4
        color: root.selected ? Qt.alpha(Theme.palette.brand, 0.12) : root.issue ? Qt.alpha(Theme.palette.warn, 0.12) : "transparent"
        border.width: root.selected || root.issue ? 1 : 0
        border.color: root.selected ? Theme.palette.brand : Qt.alpha(Theme.palette.warn, 0.6)
        input: input

        TextInput {
            id: input
            objectName: "cellInput"
            anchors.fill: parent
            anchors.margins: 4
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            maximumLength: 40
            selectByMouse: true
            activeFocusOnTab: true
            enabled: !root.polar.disabled
            font: Theme.mono(12, Font.Medium)
            color: Theme.palette.ink
            selectionColor: Theme.palette.brand
            selectedTextColor: Theme.palette.onBrand
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label
            onEditingFinished: root.commit()

            // the stored speed, unless it is being typed
            Binding on text {
                when: !input.activeFocus
                value: root.stored
                restoreMode: Binding.RestoreNone
            }
        }
    }
    Text {
        id: proposalButton
        objectName: "proposal_" + root.w + "_" + root.a
        y: 27
        width: root.width
        height: 15
        horizontalAlignment: Text.AlignHCenter
        visible: root.proposal !== ""
        verticalAlignment: Text.AlignVCenter
        text: root.proposal
        textFormat: Text.PlainText
        font: Theme.mono(10, Font.Medium)
        color: Theme.palette.warn
        Accessible.role: Accessible.Button
        Accessible.name: root.proposal
        TapHandler {
            enabled: !root.polar.disabled
            onTapped: root.polar.applyAt(root.w, root.a)
        }
    }
}
