#pragma once

#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"

#include <QtGui/QImage>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <memory>
#include <optional>

/**
 * The "navigation" map page drawn by MapLibre in a shown 480×360 window through the Engine's
 * QML view. Chromium draws only on a display with WebGL: tests check draws() and skip without
 * it (or fail under PLK_REQUIRE_WEBGL, set where the display is known to draw).
 */
class ShownMap
{
public:
    /** On the program's origin, or on `origin` (a test server's) when given. */
    explicit ShownMap(NetworkMonitor &network, std::optional<MapEngine::Origin> origin = std::nullopt);

    /** The view could not be created: the component's error, else empty. */
    [[nodiscard]] QString error() const { return m_error; }
    /** Waits for the page; true when it draws its map. */
    [[nodiscard]] bool draws();
    /**
     * For a test that needs the drawn map: fails on an error, or where the page cannot draw under
     * PLK_REQUIRE_WEBGL, and skips otherwise. The test goes on only while this returns true.
     */
    [[nodiscard]] bool drawsOrSkips();
    [[nodiscard]] MapEngine &engine() { return *m_engine; }
    [[nodiscard]] QImage grab() { return m_window.grabWindow(); }
    /** The map's view in its window (480×360 unless a test sizes it). */
    [[nodiscard]] QQuickItem *view() const { return m_view.get(); }

private:
    QQmlEngine m_qml;
    QQmlComponent m_component{&m_qml};
    std::unique_ptr<QQuickItem> m_view;
    QQuickWindow m_window;
    std::unique_ptr<MapEngine> m_engine;
    QString m_error;
};
