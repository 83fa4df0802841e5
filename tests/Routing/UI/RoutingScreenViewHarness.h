#pragma once

// What the routing screen's view tests share: the scene that shows a given screen, and the
// items a stock Qt Quick Controls style made.
#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtQml/QQmlContext>
#include <QtQuick/QQuickItem>

namespace RoutingViews {

inline const QByteArray kScreenScene = R"(
import QtQuick
import PelorinLink.Routing.UI

RoutingScreenView {
    property QtObject given
    screen: given
}
)";

/** The items under `item` that a stock Qt Quick Controls style made, by their files. */
inline void stockItemsUnder(QQuickItem *item, QStringList &stock)
{
    if (const QQmlContext *context = qmlContext(item)) {
        const QString url = context->baseUrl().toString();
        if (url.contains(QStringLiteral("/QtQuick/Controls/")))
            stock.append(url);
    }
    for (QQuickItem *child : item->childItems())
        stockItemsUnder(child, stock);
}

} // namespace RoutingViews
