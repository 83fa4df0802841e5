#include "Engine/MapEngine.h"

#include <QtCore/QDir>

// Until the loopback origin lands: the page's files from the source tree.
MapEngine::Origin MapEngine::defaultOrigin()
{
    const QString folder = QStringLiteral(PLK_SOURCE_DIR "/resources/engine");
    return {QUrl::fromLocalFile(folder + QStringLiteral("/map.html")),
            [folder](const QUrl &url) { return url.isLocalFile() && url.toLocalFile().startsWith(folder + u'/'); }, nullptr};
}
