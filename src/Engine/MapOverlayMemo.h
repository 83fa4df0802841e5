#pragma once

#include "Core/JSONValue.h"
#include "Engine/GeoFeature.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <vector>

class MapEngine;

/**
 * What one map page already holds: per overlay id (or command key), the bytes it last received.
 * A send whose bytes equal those is dropped, so a map redrawn from the same data costs the page
 * nothing. A page that reloaded or restyled holds none of it: forget() and send everything again.
 * Main thread only.
 */
class MapOverlayMemo
{
public:
    /** "setOverlay" of the features unless the page holds these very bytes; true when sent. */
    bool setOverlay(MapEngine &engine, const QString &id, int z, const std::vector<GeoFeature> &features);
    /** "setOverlay" of arguments already written (MapEngine::overlayArguments); true when sent. */
    bool setOverlayText(MapEngine &engine, const QString &id, QByteArray arguments);
    /** "clearOverlay" unless the overlay is known to be cleared already; true when sent. */
    bool clearOverlay(MapEngine &engine, const QString &id);
    /** A page command kept under `key`, sent unless its arguments equal the last ones; true when sent. */
    bool send(MapEngine &engine, const QString &key, const QString &command, const JSONValue &arguments);
    /** The page's drawing of `id` is no longer what was last sent whole. */
    void drop(const QString &id) { m_sent.erase(id); }
    /** The page holds nothing that was sent: every overlay and command goes again. */
    void forget() { m_sent.clear(); }

private:
    /** Per id, the bytes the page last received; none for a cleared overlay. */
    std::map<QString, std::optional<QByteArray>> m_sent;
};
