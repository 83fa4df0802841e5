import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Waypoints

// A number typed as text, in monospaced digits, at most 140 points wide: it takes any text;
// the form reads it when saving and names a field it cannot read.
ZoneTextField {
    id: field
    font: Theme.mono(13, Font.Medium)
    Layout.preferredWidth: 140
    Layout.maximumWidth: 140
    implicitWidth: 140
}
