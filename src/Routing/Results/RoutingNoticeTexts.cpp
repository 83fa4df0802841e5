/*
 * Turns an error's parts, a result's warnings and the offline download status into French lines
 * ready to show. The functions keep no state, so the same input gives the same text and callers
 * can compare two builds to see whether something changed. offlineLines does the main work: it
 * sets the downloaded status against the routing settings and fills a conditional row only when
 * its case applies. A row left as an empty string means there is nothing to say.
 */
#include "Routing/Results/RoutingNoticeTexts.h"

#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingFormat.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace RoutingNoticeTexts {

QStringList suggestionLines(const QList<QString> &suggestions)
{
    QStringList lines;
    lines.reserve(suggestions.size());
    for (const QString &suggestion : suggestions)
        lines.append(u"\u2022 "_s + suggestion);
    return lines;
}

QString codeLine(const QString &code)
{
    return u"Code : "_s + code;
}

QString serverLine(const std::optional<QString> &technicalMessage)
{
    // Only an absent message gives an empty line; one that is present but empty still gets the
    // prefix.
    return technicalMessage ? u"Message du serveur : "_s + *technicalMessage : QString();
}

QString copyLabel(bool copied)
{
    return copied ? u"Référence copiée"_s : u"Copier la référence"_s;
}

QStringList warnings(const std::optional<RoutingResult> &result)
{
    QStringList lines;
    // No result and a result without actionable warnings both end as an empty list.
    if (!result)
        return lines;
    for (const QString &warning : RoutingCatalog::actionableWarnings(result->warnings))
        lines.append(warning);
    return lines;
}

QString zoneCount(qint64 zones)
{
    // Only exactly 1 takes the singular, so zero reads "0 zones".
    return zones == 1 ? u"1 zone"_s : QString::number(zones) + u" zones"_s;
}

namespace {

QString shortNames(const std::vector<QString> &ids)
{
    QStringList names;
    for (const QString &id : ids)
        names.append(RoutingCatalog::weatherMeta(id).shortName);
    return names.join(u", "_s);
}

QString downloadDate(double ms)
{
    // Checked before the cast below, since converting NaN or a double beyond qint64's range is
    // undefined. The bound of 1e15 ms is about 31,700 years either side of 1970. Past it an
    // invalid date is passed on, which leaves the wording of a missing date to RoutingFormat.
    if (!std::isfinite(ms) || std::abs(ms) > 1e15)
        return RoutingFormat::date(QDateTime());
    return RoutingFormat::date(QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC));
}

} // namespace

OfflineLines offlineLines(const RtOfflineRoutingStatus &status, const std::vector<QString> &selectedModels, bool useWaves,
                          bool useCurrents)
{
    OfflineLines lines;
    lines.header = status.online ? u"Mode météo téléchargée : calcul sur cet appareil"_s
                                 : u"Calcul sur cet appareil, sans réseau"_s;
    if (status.online)
        lines.network = u"Le réseau est disponible mais n’est pas utilisé. Pour calculer sur le serveur, décochez « Naviguer sur la météo téléchargée » dans la Navigation."_s;
    lines.download = u"Météo téléchargée le "_s + downloadDate(status.downloadedAt) + u" · "_s + zoneCount(status.zones)
                     + u" avec trait de côte. Départ, arrivée et route restent dans ces zones."_s;
    // An empty list gets its own words, as joining no names would leave the line with nothing
    // before its full stop.
    lines.models = u"Modèles disponibles : "_s + (status.models.empty() ? u"aucun vent téléchargé"_s : shortNames(status.models))
                   + u"."_s;
    QStringList marine;
    if (status.waves)
        marine.append(u"vagues"_s);
    if (status.currents)
        marine.append(u"courants"_s);
    lines.marine = u"Données marines : "_s + (marine.isEmpty() ? u"aucune"_s : marine.join(u", "_s)) + u"."_s;
    std::vector<QString> missing;
    // Keeps the order of the selection: with A, B, C selected and only B downloaded, the row names
    // A, then C.
    for (const QString &id : selectedModels)
        if (std::find(status.models.begin(), status.models.end(), id) == status.models.end())
            missing.push_back(id);
    if (!missing.empty())
        lines.missingModels = u"Modèles non téléchargés : "_s + shortNames(missing) + u". Choisissez un modèle disponible."_s;
    // Warns only when the data is both asked for and absent; the marine row above tells what is
    // there either way.
    if (useWaves && !status.waves)
        lines.missingWaves = u"Vagues non téléchargées : décochez-les dans « Bateau, polaire et données marines »."_s;
    if (useCurrents && !status.currents)
        lines.missingCurrents = u"Courants non téléchargés : décochez-les dans « Bateau, polaire et données marines »."_s;
    return lines;
}

} // namespace RoutingNoticeTexts
