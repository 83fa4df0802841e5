#pragma once

#include <QtDBus/QDBusConnection>

/**
 * The desktop notices of the NMEA feed being lost and coming back, posted through the
 * desktop's notification service (org.freedesktop.Notifications). Each notice is a new
 * one, never replacing an earlier one. Without a bus or a notification service nothing is
 * shown and nothing fails. Main thread; no state.
 */
namespace NMEANotifier {
inline constexpr char kService[] = "org.freedesktop.Notifications";
inline constexpr char kPath[] = "/org/freedesktop/Notifications";

/**
 * Called before connecting to a source. Desktop notification services grant every
 * application the right to post, so there is nothing to ask.
 */
void requestAuthorization(const QDBusConnection &bus = QDBusConnection::sessionBus());
/** "Flux NMEA perdu": the relay fell back to the computer's own location. */
void postFallback(const QDBusConnection &bus = QDBusConnection::sessionBus());
/** "Flux NMEA rétabli": the relay is back on the boat's instruments. */
void postRestored(const QDBusConnection &bus = QDBusConnection::sessionBus());
} // namespace NMEANotifier
