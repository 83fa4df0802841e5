import QtQuick
import PelorinLink.Navigation

// The column of status pills over the top centre of the map: offline, downloaded weather,
// the boat's position status, a failed Windy share (a tap clears it) and the armed anchor
// watch (a tap opens its panel). Every pill comes from the banners model.
Column {
    id: root

    required property NavStatusBannersModel banners

    objectName: "statusBanners"
    spacing: 6

    Repeater {
        model: root.banners.banners
        delegate: NavInfoPill {
            id: bannerPill
            required property navBannerRow modelData
            objectName: "banner_" + bannerPill.modelData.id
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            text: bannerPill.modelData.text
            systemImage: bannerPill.modelData.systemImage
            tone: bannerPill.modelData.tone
            maximumWidth: root.width

            TapHandler {
                enabled: bannerPill.modelData.tappable
                cursorShape: Qt.PointingHandCursor
                onTapped: root.banners.tap(bannerPill.modelData.id)
            }
        }
    }
}
