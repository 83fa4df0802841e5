#pragma once

#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookPDF.h"

#include <QtCore/QTimeZone>

#include <array>

/**
 * A sample journal for the logbook document's tool and benchmark: a coastal outing with
 * entries of every category, periodic positions, corrections and daily summaries, read back
 * from its JSON text as a journal from the server is, so that its fingerprint is the real one.
 */
namespace LogbookPDFSample {

/** 3 June 2025, 08:00 in Paris. */
inline constexpr qint64 kStart = 1748930400000;

struct Size
{
    int entries = 60;
    int periodic = 24;
    int corrections = 8;
    int days = 2;
};

/** The typed journal written as the server's JSON text and read back, `raw` included. */
inline LogbookJournal decoded(const LogbookJournal &journal)
{
    JSONValue::Array entries;
    for (const LogbookEntry &entry : journal.entries)
        entries.push_back(entry.toJSON());
    JSONValue::Object revisions;
    for (const auto &[id, versions] : journal.revisions) {
        JSONValue::Array list;
        for (const LogbookEntryRevision &version : versions)
            list.push_back(version.toJSON());
        revisions.emplace(id, JSONValue(std::move(list)));
    }
    JSONValue::Array periodic;
    for (const LogbookPeriodicPosition &position : journal.periodic)
        periodic.push_back(position.toJSON());
    JSONValue::Array days;
    for (const LogbookDaySummary &day : journal.days)
        days.push_back(day.toJSON());
    JSONValue::Object reply{{QStringLiteral("start"), JSONValue(journal.start)},
                            {QStringLiteral("end"), JSONValue(journal.end)},
                            {QStringLiteral("cadence"), JSONValue(journal.cadence)},
                            {QStringLiteral("entries"), JSONValue(std::move(entries))},
                            {QStringLiteral("revisions"), JSONValue(std::move(revisions))},
                            {QStringLiteral("periodic"), JSONValue(std::move(periodic))},
                            {QStringLiteral("days"), JSONValue(std::move(days))},
                            {QStringLiteral("totals"), journal.totals.toJSON()},
                            {QStringLiteral("profile"), journal.profile.toJSON()}};
    if (journal.voyage)
        reply.emplace(QStringLiteral("voyage"), journal.voyage->toJSON());
    return LogbookJournal::decode(JSONValue(std::move(reply)).data());
}

inline LogbookJournal journal(const Size &size = {})
{
    static const std::array<const char *, 6> notes{
        "Largué les amarres, cap sur la sortie du chenal.",
        "Vent établi, mer peu agitée ; on file bon train sous grand-voile et génois.",
        "",
        "Croisé un cargo au large, route de collision évitée en abattant de 20°.",
        "Relevé au compas de l'amer de la pointe, position confirmée.",
        "Grains en vue au sud-ouest, un ris pris par précaution."};
    LogbookJournal j;
    const qint64 span = qint64(std::max(size.days, 1)) * 86'400'000;
    j.start = kStart;
    j.end = kStart + span;
    j.cadence = 1;
    for (int i = 0; i < size.entries; ++i) {
        LogbookEntry e;
        e.id = QStringLiteral("entry-%1").arg(i, 5, 10, QLatin1Char('0'));
        e.category = LogbookCatalog::allCategories[size_t(i) % LogbookCatalog::allCategories.size()];
        const LogbookCategoryMeta meta = LogbookCatalog::meta(e.category);
        e.action = meta.actions.empty() ? QString() : meta.actions[size_t(i / 11) % meta.actions.size()].key;
        e.occurredAt = kStart + span * i / std::max(size.entries, 1) + 17'000;
        e.lat = 47.70 - i * 0.003;
        e.lng = -3.37 - i * 0.004;
        e.note = QString::fromUtf8(notes[size_t(i) % notes.size()]);
        e.details = {{QStringLiteral("sogKn"), JSONValue(5.5 + (i % 30) / 10.0)},
                     {QStringLiteral("cogDeg"), JSONValue(double((i * 37) % 360))},
                     {QStringLiteral("twsKn"), JSONValue(12 + (i % 50) / 10.0)},
                     {QStringLiteral("twdDeg"), JSONValue(double((200 + i * 7) % 360))}};
        e.origin = i % 13 == 5 ? LogbookEntryOrigin::replay : LogbookEntryOrigin::manual;
        e.revision = i < size.corrections ? 2 : 1;
        e.createdAt = e.updatedAt = e.occurredAt;
        if (i % 17 == 9)
            e.deletedAt = e.occurredAt + 600'000;
        j.entries.push_back(e);
        if (i < size.corrections) {
            LogbookEntryRevision version;
            version.revision = 1;
            version.change = e.deletedAt ? QStringLiteral("delete") : QStringLiteral("update");
            version.archivedAt = e.occurredAt + 300'000;
            version.reason = i % 2 ? QStringLiteral("Heure corrigée d'après le journal papier") : QString();
            version.entry = e;
            version.entry.revision = 1;
            version.entry.note = QStringLiteral("Première saisie");
            j.revisions[e.id] = {version};
        }
    }
    for (int i = 0; i < size.periodic; ++i) {
        LogbookPeriodicPosition p;
        p.slotTs = kStart + qint64(i) * 3'600'000;
        p.ts = p.slotTs + 42'000;
        p.lat = 47.70 - i * 0.02;
        p.lng = -3.37 - i * 0.025;
        p.sog = 5.8 + (i % 7) / 10.0;
        p.cog = double((215 + i * 3) % 360);
        p.tws = 14.2 + (i % 5) / 10.0;
        p.twd = 275.5;
        p.logNm = i * 5.75;
        j.periodic.push_back(p);
    }
    for (int d = 0; d < size.days; ++d) {
        LogbookDaySummary day;
        const QDate date = QDate(2025, 6, 3).addDays(d);
        day.day = date.toString(QStringLiteral("yyyy-MM-dd"));
        day.startTs = kStart + d * 86'400'000LL;
        day.endTs = day.startTs + 36'000'000;
        day.distanceNm = 42.25 + d;
        day.movingMs = 25'200'000 + d * 60'000;
        day.maxSog = 7.45;
        day.maxTws = d % 2 ? std::optional<double>() : std::optional<double>(21.3);
        day.engineMs = d % 2 ? 0 : 2'700'000;
        j.days.push_back(day);
    }
    j.totals = {42.25 * size.days, 25'200'000.0 * size.days, 2'700'000};
    j.profile = {QStringLiteral("Étoile de Mer"), QStringLiteral("227123456"), QStringLiteral("LO 123456"),
                 QStringLiteral("FGH1234"), QStringLiteral("Lorient"), QStringLiteral("France"),
                 QStringLiteral("Voilier de croisière"), QStringLiteral("11.5")};
    LogbookVoyageState voyage;
    voyage.sheet = {QStringLiteral("Lorient"), QStringLiteral("Belle-Île-en-Mer"), QStringLiteral("Anne Le Goff"),
                    {{QStringLiteral("Anne Le Goff"), QStringLiteral("Chef de bord")},
                     {QStringLiteral("Luc"), QString()},
                     {QStringLiteral("Maëlle"), QStringLiteral("Équipière")}},
                    QStringLiteral("Navigation côtière par beau temps ; escale prévue au Palais.")};
    voyage.saved = true;
    j.voyage = voyage;
    return decoded(j);
}

inline LogbookPDFInput input(const Size &size = {})
{
    LogbookPDFInput in;
    in.title = QStringLiteral("Traversée vers Belle-Île");
    in.journal = journal(size);
    in.generatedAt = QDateTime::fromMSecsSinceEpoch(kStart + 3 * 86'400'000LL, QTimeZone::utc());
    in.timeZone = QTimeZone("Europe/Paris");
    return in;
}

} // namespace LogbookPDFSample
