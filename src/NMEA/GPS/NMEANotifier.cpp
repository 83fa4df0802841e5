#include "NMEA/GPS/NMEANotifier.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusMessage>

using namespace Qt::StringLiterals;

namespace {

/** Shows a notice at once, without waiting for the service's answer or checking it. */
void post(const QDBusConnection &bus, const QString &title, const QString &body)
{
    if (!bus.isConnected())
        return; // no session bus (a headless run): stay silent
    QDBusMessage notify = QDBusMessage::createMethodCall(QString::fromLatin1(NMEANotifier::kService),
                                                         QString::fromLatin1(NMEANotifier::kPath),
                                                         QString::fromLatin1(NMEANotifier::kService), u"Notify"_s);
    // replaces_id 0 makes the service give the notice a fresh id, so notices never replace
    // each other; with no "suppress-sound" hint the service plays its default sound.
    notify << u"PelorinLink"_s << uint(0) << QString() << title << body << QStringList() << QVariantMap()
           << int(-1);
    QDBusConnection(bus).send(notify);
}

} // namespace

void NMEANotifier::requestAuthorization(const QDBusConnection &)
{
}

void NMEANotifier::postFallback(const QDBusConnection &bus)
{
    post(bus, u"Flux NMEA perdu"_s,
         u"Bascule automatique sur la position de cet ordinateur. La trace continue ; reconnexion au réseau du bateau en cours."_s);
}

void NMEANotifier::postRestored(const QDBusConnection &bus)
{
    post(bus, u"Flux NMEA rétabli"_s, u"Retour aux instruments du bateau (position, cap, vent)."_s);
}
