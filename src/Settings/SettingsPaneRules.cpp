/*
 * Computes the texts, choices and normalised values of the settings panes from plain arguments,
 * without reading any store. Several functions come in pairs that must agree: a trace duration is
 * turned into a picker tag and back, and typed alert addresses are filtered and then compared with
 * what was typed. Stored values that are missing or out of range are replaced by defaults or held
 * to limits here. Only engineRevision() touches the disk.
 */
#include "Settings/SettingsPaneRules.h"

#include "Core/Fmt.h"
#include "Core/IcuRegex.h"
#include "Core/JSONEncode.h"
#include "Settings/Pref.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>

#include <QtCore/QSet>

#include <algorithm>
#include <cmath>

namespace SettingsPaneRules {

const std::vector<SessionBlock> &sessionBlocks()
{
    static const std::vector<SessionBlock> blocks{
        {u"summary"_qs, u"Résumé de séance"_qs, u"Durée, distance, vent et vitesse."_qs},
        {u"kpis"_qs, u"KPI de performance"_qs, u"% polaire, VMG, temps perdu et manœuvres."_qs},
        {u"trace"_qs, u"Trace"_qs, u"Parcours sur la carte, coloré par performance ou allure."_qs},
        {u"polar"_qs, u"Polaire"_qs, u"Points navigués comparés aux vitesses cibles."_qs},
        {u"coaching"_qs, u"Coaching"_qs, u"Conseils et points forts de la séance."_qs},
        {u"balance"_qs, u"Répartition"_qs, u"Allures, amures et forces de vent."_qs},
        {u"timeline"_qs, u"Chronologie"_qs, u"Courbes de vitesse, de vent et de performance."_qs},
        {u"details"_qs, u"Détail des bords et manœuvres"_qs, u"Tableaux des bords, virements et empannages."_qs},
    };
    return blocks;
}

QStringList toggledBlocks(const QStringList &hidden, const QString &blockId, bool shown)
{
    QStringList next = hidden;
    next.removeAll(blockId);
    if (!shown)
        next.append(blockId);
    // Rebuilding from the known blocks gives the order and drops strangers: hiding "trace" when
    // "details" and "kpis" are hidden gives kpis, trace, details.
    QStringList result;
    for (const SessionBlock &block : sessionBlocks()) {
        if (next.contains(block.id))
            result.append(block.id);
    }
    return result;
}

QString moduleDescription(AppModule module)
{
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a new module that has no text here.
    switch (module.value()) {
    case AppModule::Case::Dashboard: return u"Synthèse chiffrée de la navigation en cours."_qs;
    case AppModule::Case::Analytics: return u"Courbes de vitesse, de cap et de vent dans le temps."_qs;
    case AppModule::Case::Routing: return u"Calcul météo, carte des routes et points de passage."_qs;
    case AppModule::Case::Regatta: return u"Carte multi-bateaux accessible par un code de course."_qs;
    case AppModule::Case::Logbook: return u"Journal des navigations et relecture des traces."_qs;
    case AppModule::Case::Performance: return u"Tables de polaires et vitesses cibles du bateau."_qs;
    case AppModule::Case::Maintenance: return u"Tickets, carnet de maintenance, factures et budget du bateau."_qs;
    case AppModule::Case::Navigation:
    case AppModule::Case::Instruments:
    case AppModule::Case::Offline:
    case AppModule::Case::Settings: return {};
    }
    return {};
}

QString windStatus(bool enabled, std::optional<double> tws, std::optional<double> twd)
{
    if (!enabled)
        return u"Désactivé par défaut. Les valeurs de vent manquantes restent vides."_qs;
    // Both values are needed: a speed without a direction still reads as waiting.
    if (tws && twd)
        return u"Activé · le vent du bateau est reçu et reste prioritaire."_qs;
    return u"Activé · en attente d’une position et de données météo disponibles."_qs;
}

QString languageName(const QLocale &locale)
{
    QString code = QLocale::languageToCode(locale.language());
    // The C locale and "any language" name no real language, so they are tested by value and not
    // by their code alone.
    if (code.isEmpty() || locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        code = u"fr"_qs;
    const QString name = QLocale(code).nativeLanguageName();
    if (name.isEmpty())
        return u"—"_qs;
    QString capitalised;
    bool wordStart = true;
    for (const QChar c : name) {
        capitalised.append(wordStart ? c.toUpper() : c.toLower());
        // Only white space starts a new word; a letter after a hyphen stays in lower case.
        wordStart = c.isSpace();
    }
    return capitalised;
}

QString engineRevision(const QStringList &files)
{
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The read is bounded, so an unexpectedly large file is never loaded whole; the label
        // needs just its first 12 characters.
        const QByteArray bytes = file.read(4096);
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        if (utf8.hasError())
            return u"—"_qs;
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? u"—"_qs : trimmed.left(12);
    }
    return u"—"_qs;
}

QStringList engineRevisionFiles(const QString &engineFolder)
{
    const QString name = u"engine-revision.txt"_qs;
    // The path must come without a trailing slash, since dir() would otherwise give the folder
    // itself and not its parent. For "/a/map" the two places are "/a/map" and "/a".
    return {QDir(engineFolder).filePath(name), QFileInfo(engineFolder).dir().filePath(name)};
}

QString serverLabel(const QUrl &baseURL)
{
    return baseURL.host().isEmpty() ? baseURL.toString() : baseURL.host();
}

QStringList alertEmails(const QStringList &pieces)
{
    static const IcuRegex address(uR"(^[^\s@]{1,64}@[^\s@]{1,190}\.[^\s@]{2,}$)"_qs);
    QStringList accepted;
    QSet<QString> seen;
    for (const QString &piece : pieces) {
        qsizetype from = 0;
        qsizetype to = piece.size();
        while (from < to && (piece[from] == u' ' || piece[from] == u'\t'))
            ++from;
        while (to > from && (piece[to - 1] == u' ' || piece[to - 1] == u'\t'))
            --to;
        // Lower-casing comes before the duplicate test, so two spellings that differ by case count
        // as one address.
        const QString candidate = piece.mid(from, to - from).toLower();
        if (!address.matchesWhole(candidate) || seen.contains(candidate))
            continue;
        seen.insert(candidate);
        accepted.append(candidate);
        // The limit is tested right after an addition, so the list never exceeds it and later
        // pieces are not looked at.
        if (accepted.size() == kMaxAlertEmails)
            break;
    }
    return accepted;
}

bool alertEmailsDropSome(const QString &typed)
{
    const QStringList pieces = Pref::typedList(typed);
    QSet<QString> distinct;
    for (const QString &piece : pieces)
        distinct.insert(piece.toLower());
    // Repeats are merged on both sides and do not count as dropped: one address typed twice gives
    // 1 against 1, false, while four different valid ones give 4 against 3, true.
    return distinct.size() > alertEmails(pieces).size();
}

QString gpsLostLabel(double minutes)
{
    if (minutes == 0)
        return u"Jamais"_qs;
    // Fmt::duration() is given seconds: 5 minutes go in as 300.
    return Fmt::duration(minutes * 60, Fmt::DurationStyle::WholeMinutes);
}

QString logStepLabel(double minutes)
{
    if (minutes == 0)
        return u"Aucun"_qs;
    // past an hour the label keeps the whole hours only
    return Fmt::duration(minutes >= 60 ? std::floor(minutes / 60) * 3600 : minutes * 60, Fmt::DurationStyle::Minutes);
}

std::optional<double> traceMinutes(const JSONValue *entry)
{
    return entry ? entry->asDouble() : std::nullopt;
}

double traceDurationChoice(std::optional<double> minutes, bool custom)
{
    // Without a number the answer is "all data" even while `custom` is set, so this test has to
    // come first.
    if (!minutes)
        return -1;
    // The comparison is exact: 1440 is a preset and comes back as itself, 100 is not and gives 0.
    if (custom || std::find(std::begin(kTracePresets), std::end(kTracePresets), *minutes) == std::end(kTracePresets))
        return 0;
    return *minutes;
}

JSONValue traceDurationValue(double choice, std::optional<double> minutes)
{
    if (choice < 0)
        return JSONValue(nullptr);
    // Choosing the custom tag keeps the current length, which may equal a preset. The stored
    // number alone then does not tell that custom was chosen, hence the `custom` argument of
    // traceDurationChoice().
    if (choice == 0)
        return JSONValue(minutes.value_or(1440));
    return JSONValue(choice);
}

double traceCustomValue(std::optional<double> minutes, bool unitDays)
{
    const double factor = unitDays ? 1440 : 60;
    // 100 minutes in hours is 1.67 and shows 2; 10 minutes rounds to 0 and is raised to 1.
    return std::max(1.0, std::round(minutes.value_or(1440) / factor));
}

double traceCustomMinutes(double typed, bool unitDays)
{
    const double factor = unitDays ? 1440 : 60;
    // Half an hour gives 30 minutes, 0 is raised to 1, and 2,000 days, or 2,880,000 minutes, come
    // down to kMaxTraceMinutes.
    return std::clamp(typed * factor, 1.0, kMaxTraceMinutes);
}

WaypointDefaults WaypointDefaults::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("defaultKind"), o.required<double>("softRadiusNm")};
}

JSONValue WaypointDefaults::toJSON() const
{
    return JSONEncode::object({{"defaultKind", defaultKind}, {"softRadiusNm", softRadiusNm}});
}

double waypointRadius(double radiusNm)
{
    // The finite test comes first, so an infinite radius gives the smallest value and not the
    // largest.
    if (!std::isfinite(radiusNm) || radiusNm < 0.2)
        return 0.2;
    // Capping comes before rounding: 5 gives 3, and 0.26 becomes 2.6 tenths, then 3, then 0.3.
    return std::round(std::min(radiusNm, 3.0) * 10) / 10;
}

WaypointDefaults waypointDefaults(const std::optional<WaypointDefaults> &stored)
{
    if (!stored)
        return {u"hard"_qs, 0.2};
    return {stored->defaultKind == u"soft" ? u"soft"_qs : u"hard"_qs, waypointRadius(stored->softRadiusNm)};
}

} // namespace SettingsPaneRules
