import QtQuick
import PelorinLink.Anchor

// The navigation screen's anchor panel over the program's anchor watch: it fills the side
// panel it is given and draws on `engine`, the screen's map.
AnchorPanelContent {
    model: AnchorPanelModel {}
}
