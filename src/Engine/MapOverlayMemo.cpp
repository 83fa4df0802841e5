/*
 * Drops a command whose text equals the last one sent under its key; overlay ids and send() keys
 * share m_sent, so equal names would overwrite each other's entry.
 */
#include "Engine/MapOverlayMemo.h"

#include "Engine/MapEngine.h"

bool MapOverlayMemo::setOverlay(MapEngine &engine, const QString &id, int z, const std::vector<GeoFeature> &features)
{
    // written straight to text: a long track's tree would cost more than its drawing
    return setOverlayText(engine, id, MapEngine::overlayArguments(id, z, features));
}

bool MapOverlayMemo::setOverlayText(MapEngine &engine, const QString &id, QByteArray arguments)
{
    // A new id and a cleared one both hold nullopt, so the next set goes out even if its text is
    // unchanged.
    std::optional<QByteArray> &sent = m_sent[id];
    if (sent && *sent == arguments)
        return false;
    sent = arguments;
    engine.sendData(QStringLiteral("setOverlay"), std::move(arguments));
    return true;
}

bool MapOverlayMemo::clearOverlay(MapEngine &engine, const QString &id)
{
    // An id never seen still sends its clear; only a repeated clear returns false.
    const auto found = m_sent.find(id);
    if (found != m_sent.end() && !found->second)
        return false;
    m_sent[id] = std::nullopt;
    engine.send(QStringLiteral("clearOverlay"), JSONValue::object({{"id", id}}));
    return true;
}

bool MapOverlayMemo::send(MapEngine &engine, const QString &key, const QString &command, const JSONValue &arguments)
{
    QByteArray text = arguments.data();
    std::optional<QByteArray> &sent = m_sent[key];
    if (sent && *sent == text)
        return false;
    // Stored before the move below gives the text away.
    sent = text;
    engine.sendData(command, std::move(text));
    return true;
}
