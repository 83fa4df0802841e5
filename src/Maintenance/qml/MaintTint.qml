pragma Singleton
import QtQuick
import PelorinLink.Design
import PelorinLink.Maintenance

// The colours of the maintenance categories in the current theme: their own tint by day and at
// dusk; at night the palette's brand on chips and its ink on texts, as the logbook's categories.
QtObject {
    function chip(category) {
        return Theme.palette.ownColorOr(MaintViews.categoryColorHex(category) || "#64748b", Theme.palette.brand);
    }
    function text(category) {
        return Theme.palette.ownColorOr(MaintViews.categoryColorHex(category) || "#64748b", Theme.palette.ink);
    }
    // The tones of a ticket's priority and status.
    function priority(key) {
        return key === "low" ? Theme.palette.inkMuted : key === "high" ? Theme.palette.warn
             : key === "critical" ? Theme.palette.danger : Theme.palette.brand;
    }
    function status(key) {
        return key === "backlog" ? Theme.palette.inkMuted : key === "in_progress" ? Theme.palette.warn
             : key === "done" ? Theme.palette.ok : Theme.palette.brand;
    }
}
