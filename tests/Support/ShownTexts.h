#pragma once

// The rules every text a person reads keeps, whatever screen shows it: speeds in "kn", a
// decimal comma, positions in the one display form of Fmt::coordinate, plurals that agree
// with their number, ages as "il y a 4 s", and no English. Used over the texts of every item a
// themed view test shows, and over the French strings of the sources. Header only.
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>
#include <vector>

namespace ShownTexts {

/** One text broken by one rule. */
struct Fault
{
    QString text;
    QString rule;
};

namespace Detail {

inline const QRegularExpression &re(const char *pattern)
{
    // one compiled expression per pattern for the whole run: the checks run over every screenshot;
    // a deque keeps the expressions already handed out where they are
    thread_local std::deque<std::pair<const char *, QRegularExpression>> made;
    for (const auto &[key, expression] : made)
        if (key == pattern)
            return expression;
    made.emplace_back(pattern, QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::UseUnicodePropertiesOption));
    return made.back().second;
}

/** The text without what is not French prose: addresses, mail, file names with a dot and version-like dotted runs. */
inline QString prose(QString text)
{
    text.replace(re(R"(\S+://\S+|\S+@\S+\.\S+|\b\d+(\.\d+){2,}\b|\b[\w-]+\.(pdf|gpx|kml|csv|json|png|jpe?g|pmtiles|mbtiles|txt|zip|plk)\b)"),
                 QStringLiteral(" "));
    // a licence's name: "CC BY 4.0", "CC BY-SA 3.0"
    text.replace(re(R"(\bCC BY(-[A-Z]{2})* \d+\.\d+\b)"), QStringLiteral(" "));
    // a weather model's name as its maker writes it: "GFS Wave 0.25°", "ECMWF WAM 0.25°"
    text.replace(re(R"(\b[A-Z][A-Z0-9-]{2,}( [A-Z][\w-]*)* \d+\.\d+°)"), QStringLiteral(" "));
    return text;
}

} // namespace Detail

/** The rules `text`, as shown to a person, breaks: none for a text that keeps them all. */
inline QStringList brokenRules(const QString &shown)
{
    using Detail::re;
    const QString text = Detail::prose(shown);
    QStringList broken;
    // knots are "kn" on every screen (a sentence may still spell out "nœuds")
    if (text.contains(re(R"((?<![\p{L}\d_])(nd|nds|kt|kts|knots?)(?![\p{L}\d_]))")))
        broken << QStringLiteral("speed unit other than \"kn\"");
    // a number a person reads takes the decimal comma
    if (text.contains(re(R"((?<![\p{L}\d._/\\#])\d+\.\d+(?![\d.]))")))
        broken << QStringLiteral("decimal point in a number");
    // positions: degrees and decimal minutes with the hemisphere, "47°05,660 N  003°22,866 W"
    const QRegularExpression &dm = re(R"((\d+)°\s*(\d+(?:[.,]\d+)?)\s*['′]?\s*([NSEW])(?![\p{L}]))");
    for (auto it = dm.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const bool latitude = m.captured(3) == u"N" || m.captured(3) == u"S";
        const bool displayForm = m.captured(1).size() == (latitude ? 2 : 3)
                                 && m.captured(2).contains(re(R"(^\d\d,\d\d\d$)"))
                                 && text.mid(m.capturedStart(2) + m.capturedLength(2), 1) == u" ";
        if (!displayForm) {
            broken << QStringLiteral("position not in the display form");
            break;
        }
    }
    if (text.contains(re(R"(-?\d{1,3}[.,]\d{3,}\s*°?\s*[,;/]\s*-?\d{1,3}[.,]\d{3,}\s*°?)")))
        broken << QStringLiteral("position in decimal degrees");
    // 0 and 1 take the singular, 2 and more the plural
    const QRegularExpression &one
        = re(R"((?<![\d,.\p{L}])[01]\s+(?!(?:fois|mois|pas|cas|temps|poids|relais|repas|bras|corps|avis|accès|succès|progrès|près|après|dans|sous|sans|plus|moins|tous|très|vers|depuis|jours? ouvrés)\b)(\p{Ll}{3,}s)(?![\p{L}]))");
    const QRegularExpression &many = re(
        R"((?<![\d,.\p{L}])(?:[2-9]|[1-9]\d+)\s+(virement|empannage|manœuvre|point|jour|nuit|heure|minute|seconde|semaine|entrée|sortie|message|photo|vidéo|note|moment|bateau|alarme|événement|membre|équipier|page|route|zone|fichier|élément|escale|tâche|cible|instrument|sortie|trace|passage|modèle|source|voile)(?![\p{L}]))");
    // "2 point(s)" hedges where the number decides
    if (text.contains(one) || text.contains(many) || text.contains(re(R"(\p{L}\(s\))")))
        broken << QStringLiteral("plural that does not agree");
    // an age reads "il y a 4 s", never "4 s il y a"
    if (text.contains(re(R"(\d+\s*(s|min|h|j)\s+il y a)")))
        broken << QStringLiteral("age written backwards");
    // no English on screen
    if (text.contains(re(R"((?i)(?<![\p{L}_])(weather|routing|loading|cancel|delete|settings|speed|wind|heading|depth|knots|unknown|error|search|today|yesterday|close|none)(?![\p{L}_]))")))
        broken << QStringLiteral("English word");
    return broken;
}

/** The faults of every text of `texts`, each text with the rules it breaks. */
inline std::vector<Fault> faults(const QStringList &texts)
{
    std::vector<Fault> found;
    for (const QString &text : texts)
        for (const QString &rule : brokenRules(text))
            found.push_back({text, rule});
    return found;
}

} // namespace ShownTexts
