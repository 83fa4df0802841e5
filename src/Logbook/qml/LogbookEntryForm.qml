import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Logbook

// The sheet in which a crew member writes a new journal entry or corrects one: header, the
// action, the category's fields, the note, the time, the position and instruments, the
// validation line and the two buttons (Ctrl+Return confirms). The form's state and rules are
// the model's; showing the sheet again keeps what was typed.
Rectangle {
    id: sheet

    required property LogbookEntryFormModel form

    implicitWidth: 460
    implicitHeight: 640
    width: Math.max(420, implicitWidth)
    height: Math.max(520, implicitHeight)
    color: Theme.palette.canvas

    // Prepared as soon as the form is handed over, before the sheet's bindings and fields are
    // made, so that they are made once with the entry's values rather than made empty and then
    // told of every value.
    onFormChanged: form.prepare()
    onVisibleChanged: if (visible) form.prepare()

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: !sheet.form.busy
        onActivated: sheet.form.submit()
    }

    component Caption: Text {
        textFormat: Text.PlainText
        font: Theme.ui(11, Font.DemiBold)
        color: Theme.palette.inkMuted
        Layout.fillWidth: true
        elide: Text.ElideRight
    }

    // A one-line input framed like the program's fields; its text is pushed back by the model
    // when the model changes it (a cut, the preparation).
    component FieldInput: PLInputFrame {
        id: frame
        property string key
        property string placeholder
        property bool numeric: false
        Layout.fillWidth: true
        implicitHeight: 30
        radius: 5
        color: Theme.palette.panelAlt
        border.width: 1
        input: editor
        TextInput {
            id: editor
            objectName: "field_" + frame.key
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            verticalAlignment: TextInput.AlignVCenter
            horizontalAlignment: TextInput.AlignRight
            clip: true
            font: frame.numeric ? Theme.mono(12, Font.Medium) : Theme.ui(13, Font.Normal)
            color: Theme.palette.ink
            selectByMouse: true
            inputMethodHints: frame.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            Accessible.name: frame.placeholder
            Component.onCompleted: text = sheet.form.fieldValue(frame.key)
            onTextEdited: {
                const stored = sheet.form.setFieldValue(frame.key, text);
                if (stored !== text)
                    text = stored;
            }
            Connections {
                target: sheet.form
                function onStateChanged() {
                    const stored = sheet.form.fieldValue(frame.key);
                    if (stored !== editor.text)
                        editor.text = stored;
                }
            }
        }
        Text {
            anchors.fill: editor
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            visible: editor.text.length === 0
            text: frame.placeholder
            textFormat: Text.PlainText
            font: editor.font
            color: Theme.palette.inkMuted
            elide: Text.ElideLeft
        }
    }

    // A choice among labelled chips; `selected` is an index.
    component Chips: Flow {
        id: chips
        property var labels: []
        property int selected: -1
        signal chosen(int index)
        Layout.fillWidth: true
        spacing: 4
        Repeater {
            model: chips.labels
            Rectangle {
                required property string modelData
                required property int index
                objectName: "chip_" + modelData
                implicitWidth: chipText.implicitWidth + 16
                implicitHeight: 26
                radius: 13
                color: index === chips.selected ? Theme.palette.brand : Theme.palette.panelAlt
                border.width: 1
                border.color: index === chips.selected ? Theme.palette.brand : Theme.palette.line
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checked: index === chips.selected
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: parent.modelData
                    textFormat: Text.PlainText
                    font: Theme.ui(12, Font.Medium)
                    color: parent.index === chips.selected ? Theme.palette.onBrand : Theme.palette.ink
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !sheet.form.busy
                    onClicked: chips.chosen(parent.index)
                }
            }
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.bottomMargin: toolbar.height
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroll.availableWidth - 32
            x: 16
            spacing: 14

            Item { implicitHeight: 2 }

            RowLayout {
                spacing: 10
                LogbookCategoryBadge {
                    category: sheet.form.category
                    size: 34
                }
                ColumnLayout {
                    spacing: 1
                    Text {
                        objectName: "formEyebrow"
                        text: sheet.form.eyebrow
                        textFormat: Text.PlainText
                        font: Theme.ui(10, Font.DemiBold)
                        color: Theme.palette.ownColorOr(sheet.form.colorHex, Theme.palette.ink)
                    }
                    Text {
                        objectName: "formTitle"
                        text: sheet.form.categoryLabel
                        textFormat: Text.PlainText
                        font: Theme.display(17, Font.DemiBold)
                        color: Theme.palette.ink
                    }
                }
            }

            ColumnLayout {
                visible: sheet.form.actions.length >= 2
                spacing: 4
                Caption { text: "Événement" }
                Chips {
                    objectName: "actionPicker"
                    labels: sheet.form.actions.map(a => a.label)
                    selected: sheet.form.actions.findIndex(a => a.key === sheet.form.action)
                    onChosen: index => sheet.form.action = sheet.form.actions[index].key
                }
            }

            Column {
                Layout.fillWidth: true
                spacing: 14
                Repeater {
                    model: sheet.form.fields
                    ColumnLayout {
                        id: fieldRow
                        required property logbookFieldRow modelData
                        width: parent.width
                        spacing: 4
                        Caption { text: fieldRow.modelData.label }
                        FieldInput {
                            visible: fieldRow.modelData.kind !== "select"
                            key: fieldRow.modelData.key
                            placeholder: fieldRow.modelData.placeholder
                            numeric: fieldRow.modelData.kind === "number"
                        }
                        // Only a select makes its chips; for any other kind they stay hidden and empty.
                        Chips {
                            visible: fieldRow.modelData.kind === "select"
                            objectName: "select_" + fieldRow.modelData.key
                            labels: fieldRow.modelData.kind === "select" ? fieldRow.modelData.choices : []
                            selected: sheet.form.note, sheet.form.optionIndex(fieldRow.modelData.key) // re-read on each change
                            onChosen: index => sheet.form.chooseOption(fieldRow.modelData.key, index)
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 4
                Caption { text: "Remarques" }
                // The whole box is the text area: a press anywhere in it, or Tab, gives it the
                // focus; past eight lines it scrolls and follows the cursor.
                Flickable {
                    id: noteFlick
                    objectName: "noteFlick"
                    Layout.fillWidth: true
                    implicitHeight: Math.min(8, Math.max(3, noteEdit.lineCount)) * 18 + 12
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}
                    TextArea.flickable: TextArea {
                        id: noteEdit
                        objectName: "noteEdit"
                        placeholderText: "Remarques (facultatif)"
                        Accessible.name: "Remarques"
                        Component.onCompleted: text = sheet.form.note
                        onTextChanged: if (text !== sheet.form.note) sheet.form.note = text
                        Connections {
                            target: sheet.form
                            function onStateChanged() {
                                if (noteEdit.text !== sheet.form.note)
                                    noteEdit.text = sheet.form.note;
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                visible: sheet.form.allowTimeEdit
                spacing: 4
                Caption { text: "Heure de l’événement" }
                PLDateTimePicker {
                    id: whenPicker
                    objectName: "whenPicker"
                    accessibleName: "Heure de l’événement"
                    value: sheet.form.when
                    onCommitted: value => {
                        if (value !== sheet.form.when)
                            sheet.form.when = value;
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: "Si vous changez l’heure, la position est reprise sur la trace à cette heure-là."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Normal)
                    color: Theme.palette.inkMuted
                }
                Text {
                    objectName: "formAlarmNote"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: sheet.form.alarmNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.ui(11, Font.Medium)
                    color: Theme.palette.ink
                }
            }

            ColumnLayout {
                spacing: 2
                RowLayout {
                    spacing: 6
                    PLSymbol {
                        name: "mappin"
                        size: 12
                        color: Theme.palette.inkMuted
                    }
                    Text {
                        objectName: "formPosition"
                        text: sheet.form.positionText
                        textFormat: Text.PlainText
                        font: Theme.mono(12, Font.Medium)
                        color: Theme.palette.ink
                    }
                }
                Text {
                    objectName: "formSnapshot"
                    visible: text.length > 0
                    text: sheet.form.snapshotText
                    textFormat: Text.PlainText
                    font: Theme.mono(12, Font.Medium)
                    color: Theme.palette.inkMuted
                }
            }

            Text {
                objectName: "formValidation"
                visible: text.length > 0
                Layout.fillWidth: true
                text: sheet.form.validation
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.ui(12, Font.Normal)
                color: Theme.palette.warn
            }

            Item { implicitHeight: 8 }
        }
    }

    Rectangle {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 52
        color: Theme.palette.panel
        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: 1
            color: Theme.palette.line
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            Button {
                objectName: "formCancel"
                text: "Annuler"
                enabled: !sheet.form.busy
                onClicked: sheet.form.cancel()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "formConfirm"
                text: sheet.form.confirmLabel
                highlighted: true
                enabled: !sheet.form.busy
                onClicked: sheet.form.submit()
            }
        }
    }
}
