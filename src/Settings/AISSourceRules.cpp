/*
 * Holds the decisions of the AIS source pane as functions without state. A typed MMSI passes
 * filterMMSI while it is edited, then cleanMMSI and mmsiError before it is sent. What may be
 * picked depends on the stored configuration through isEnabled, which options asks for each entry.
 * The remaining functions map a stored source to a choice, bound the freshness and build the
 * French texts.
 */
#include "Settings/AISSourceRules.h"

#include "Settings/TrackerRules.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

// The member pointer lets one function read different flags; an absent configuration, an absent
// AIS part and an unset flag all count as false.
bool hasAIS(const std::optional<VesselPositionConfig> &config, std::optional<bool> VesselPositionConfig::AIS::*flag)
{
    return config && config->ais && ((*config->ais).*flag).value_or(false);
}

} // namespace

QString AISSourceRules::filterMMSI(const QString &typed)
{
    QString kept;
    for (const QChar c : typed) {
        // Counts the characters kept, not those typed, and spaces count too: "123 456 789" just
        // fits.
        if (kept.size() == 11)
            break;
        // other scripts' digits and fractions are kept to be shown and refused, not dropped unseen
        if (c.isNumber() || c == u' ')
            kept.append(c);
    }
    return kept;
}

QString AISSourceRules::cleanMMSI(const QString &field)
{
    QString out = field;
    out.remove(u' ');
    return out;
}

QString AISSourceRules::mmsiError(const QString &field)
{
    const QString mmsi = cleanMMSI(field);
    // An empty field is valid: it means no MMSI.
    if (mmsi.isEmpty())
        return {};
    // Compares with '0' and '9' because QChar::isDigit would also accept the digits of other
    // scripts, which filterMMSI lets through.
    const bool digits = std::all_of(mmsi.begin(), mmsi.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (mmsi.size() == 9 && digits)
        return {};
    return QStringLiteral("Le MMSI compte exactement 9 chiffres de 0 à 9.");
}

QString AISSourceRules::pickedSource(const QString &stored)
{
    if (stored == u"ais" || stored == u"pelyr" || stored == u"aisstream")
        return stored;
    // "auto" also ends here, so the picker shows it as "tracker".
    return QStringLiteral("tracker");
}

QString AISSourceRules::telemetrySource(const VesselPositionConfig &kept)
{
    // "auto" must be tested before pickedSource, which would turn it into "tracker".
    return kept.positionSource == u"auto" ? QStringLiteral("auto") : pickedSource(kept.positionSource);
}

bool AISSourceRules::isEnabled(const std::optional<VesselPositionConfig> &config, const QString &source)
{
    // The stored MMSI counts, not the one being typed: "pelyr" and "aisstream" stay disabled until
    // an MMSI has been saved. "ais" needs only its own flag.
    const bool mmsi = config && config->mmsi.has_value();
    if (source == u"tracker")
        return true;
    if (source == u"ais")
        return hasAIS(config, &VesselPositionConfig::AIS::available);
    if (source == u"pelyr")
        return mmsi && hasAIS(config, &VesselPositionConfig::AIS::pelyrAvailable);
    if (source == u"aisstream")
        return mmsi && hasAIS(config, &VesselPositionConfig::AIS::aisstreamAvailable);
    return false;
}

QVariantList AISSourceRules::options(const std::optional<VesselPositionConfig> &config)
{
    QVariantList out;
    // Each value must be a name isEnabled knows; another would be offered but disabled.
    const auto option = [&](const char16_t *value, const char16_t *label) {
        const QString name = QString::fromUtf16(value);
        out.push_back(QVariantMap{{QStringLiteral("value"), name},
                                  {QStringLiteral("label"), QString::fromUtf16(label)},
                                  {QStringLiteral("enabled"), isEnabled(config, name)}});
    };
    option(u"tracker", TrackerRules::kTrackerName);
    option(u"ais", u"AIS — meilleure position");
    option(u"pelyr", u"AIS — Pelyr");
    option(u"aisstream", u"AIS — AISStream");
    return out;
}

double AISSourceRules::sentFreshness(double seconds)
{
    // NaN would pass through std::clamp unchanged, and infinity would become the upper bound; both
    // give 300 instead. Finite values are bounded: 30 becomes 60.
    if (!std::isfinite(seconds))
        return 300;
    return std::clamp(seconds, 60.0, 86'400.0);
}

QString AISSourceRules::attributionText(const std::optional<VesselPositionConfig> &config)
{
    if (!config || !config->ais || !config->ais->attributions || config->ais->attributions->empty())
        return {};
    QStringList texts;
    for (const QString &text : *config->ais->attributions)
        texts.append(text);
    return QStringLiteral("Attribution : ") + texts.join(QStringLiteral(" · "));
}

QString AISSourceRules::savedMessage(bool primed, const VesselPositionConfig &kept)
{
    if (!primed)
        return QStringLiteral("Configuration AIS enregistrée.");
    // After a prime, the text depends on whether the configuration already holds a position time.
    if (kept.ais && kept.ais->lastPositionAt)
        return QStringLiteral("Dernière position AIS récupérée ; le suivi live est maintenant actif.");
    return QStringLiteral("Connexion AIS amorcée. En attente d’une position…");
}
