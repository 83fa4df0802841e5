#pragma once

#include "Engine/EngineScheme.h"

#include "Support/ScriptedHttpServer.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

/** The map page's bundle served by a test server, as a plain web server would serve it. */
namespace BundleReplies {

/** The bundle's file that a request under /engine/ names; empty when it names none there. */
inline QString path(const RecordedRequest &request)
{
    if (!request.target.startsWith("/engine/"))
        return {};
    const QString name = QString::fromUtf8(request.target).section(u'?', 0, 0).section(u'/', -1);
    const QString file = EngineScheme::defaultEngineFolder() + u'/' + name;
    return QFileInfo(file).isFile() ? file : QString();
}

/** That file whole, typed as the program's origin types it; 404 when there is none. */
inline ScriptedReply whole(const RecordedRequest &request)
{
    QFile file(path(request));
    if (!file.open(QIODevice::ReadOnly))
        return ScriptedReply::json(404, "{}");
    ScriptedReply reply;
    reply.headers = {{"Content-Type", EngineScheme::mime(file.fileName())}};
    reply.body = file.readAll();
    return reply;
}

} // namespace BundleReplies
