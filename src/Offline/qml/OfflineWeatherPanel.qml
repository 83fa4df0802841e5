import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Offline

// Offline weather beside the navigation map: zones are drawn and adjusted on that map under
// the zone hint bar, and the download screen, in its narrow form, shows the rest; while a zone
// is drawn only the hint bar shows. Shown, the map frames every zone; gone, the editor leaves it.
ColumnLayout {
    id: root

    required property MapEngine engine
    readonly property ZoneMapEditor editor: zoneEditor

    objectName: "offlineWeatherPanel"
    spacing: 0

    ZoneMapEditor {
        id: zoneEditor
        engine: root.engine
        followsStore: true
    }

    function show() {
        zoneEditor.attach()
        zoneEditor.fitAll()
    }
    Component.onCompleted: if (root.visible) root.show()
    Component.onDestruction: zoneEditor.detach()
    onVisibleChanged: root.visible ? root.show() : zoneEditor.detach()

    ZoneHintBar {
        Layout.fillWidth: true
        Layout.margins: 10
        visible: zoneEditor.hint !== ""
        hint: zoneEditor.hint
        drawing: zoneEditor.drawing
        onDone: zoneEditor.stopEditing()
    }

    Flickable {
        id: scroller
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 320
        // while a zone is drawn only the hint shows
        visible: !zoneEditor.drawing
        contentHeight: screen.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        WeatherDownloadView {
            id: screen
            x: 12
            y: 12
            width: scroller.width - 24
            model: WeatherDownloadViewModel {}
            editor: zoneEditor
        }
    }
}
