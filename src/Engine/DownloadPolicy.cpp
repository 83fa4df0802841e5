/*
 * Turns one snapshot of network, power and storage into either a single blocking reason or a list
 * of warnings, keeping no state between calls.
 */
#include "Engine/DownloadPolicy.h"

#include "Core/BatteryMonitor.h"
#include "Core/Fmt.h"
#include "Core/NetworkMonitor.h"

#include <QtCore/QCoreApplication>

namespace {

QString tr(const char *french)
{
    return QCoreApplication::translate("DownloadPolicy", french);
}

constexpr qint64 kOneGigabyte = 1'000'000'000;

} // namespace

DownloadPolicy::Facts DownloadPolicy::factsOf(const NetworkMonitor &network, const BatteryMonitor *battery,
                                              std::optional<qint64> freeSpace)
{
    // Positional: the values must follow the field order of Facts, and swapped bools would still
    // compile.
    return {network.isOnline(), network.isExpensive(), network.isConstrained(),
            battery != nullptr && battery->isLowPowerMode(), freeSpace};
}

bool DownloadPolicy::refusesNetwork(bool wifiOnly, bool large, const Facts &facts)
{
    // Either flag is enough, so a constrained Wi-Fi is refused too; a download not marked large
    // passes.
    return wifiOnly && large && (facts.expensive || facts.constrained);
}

std::optional<QString> DownloadPolicy::blockReason(std::optional<qint64> bytes, bool large, bool wifiOnly,
                                                   const Facts &facts)
{
    if (!facts.online)
        return tr("Reconnectez-vous pour télécharger.");
    if (refusesNetwork(wifiOnly, large, facts))
        return tr("Réglé sur « Wi-Fi seulement » : connectez-vous à un Wi-Fi, ou désactivez l’option dans Stockage.");
    // An unknown size or free space never blocks, and an exact fit is allowed.
    if (!bytes || !facts.freeSpace || *facts.freeSpace >= *bytes)
        return std::nullopt;
    return tr("Espace insuffisant sur l’appareil : %1 nécessaires, %2 libres.")
        .arg(Fmt::bytes(*bytes), Fmt::bytes(*facts.freeSpace));
}

QStringList DownloadPolicy::warnings(std::optional<qint64> bytes, const Facts &facts)
{
    QStringList list;
    if (facts.online && facts.expensive)
        list.append(tr("Connexion cellulaire ou partagée : ce téléchargement peut être facturé."));
    if (facts.online && facts.constrained)
        list.append(tr("Mode données réduites actif : le téléchargement peut être lent ou suspendu."));
    if (facts.lowPower)
        list.append(tr("Mode économie d’énergie : le système peut ralentir le téléchargement."));
    // The first comparison keeps the subtraction positive. With 5 GB free, a 4.2 GB download
    // leaves 0.8 GB and warns; a 4 GB one leaves exactly 1 GB and does not.
    if (bytes && facts.freeSpace && *bytes < *facts.freeSpace && *facts.freeSpace - *bytes < kOneGigabyte)
        list.append(tr("Il restera moins de 1 Go libre sur l’appareil."));
    return list;
}
