pragma Singleton
import QtQuick

// How many backdrops darken a view of the window now: what floats over every screen (the chat
// button) goes under them rather than staying bright and clickable above a confirmation.
QtObject {
    property int shown: 0
}
