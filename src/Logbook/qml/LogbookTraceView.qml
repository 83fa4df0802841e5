import QtQuick
import PelorinLink.Logbook

// The static drawing of an outing's track; the card or map around it carries the description,
// so the drawing itself is hidden from assistive technologies.
LogbookTraceCanvas {
    Accessible.ignored: true
}
