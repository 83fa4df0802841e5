// The demo vessel's maintenance log: what a season of looking after a cruising yacht leaves.

#include "devserver/MaintenanceLog.h"

#include "devserver/Crypto.h"
#include "devserver/Database.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kSeedDayMs = 86'400'000;

struct SeedClock
{
    std::int64_t nowMs;
    int year;
    std::int64_t yearStartMs;

    explicit SeedClock(std::int64_t now) : nowMs(now)
    {
        const std::time_t seconds = std::time_t(now / 1000);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        year = utc.tm_year + 1900;
        std::tm start{};
        start.tm_year = utc.tm_year;
        start.tm_mday = 1;
        yearStartMs = std::int64_t(timegm(&start)) * 1000;
    }

    /** `days` before now, but not before the second day of this year: the log's spending stays this year's. */
    [[nodiscard]] std::int64_t daysAgo(int days) const
    {
        return std::max(nowMs - days * kSeedDayMs, yearStartMs + kSeedDayMs + 12 * 3'600'000);
    }
    [[nodiscard]] static std::string day(std::int64_t ms)
    {
        const std::time_t seconds = std::time_t(ms / 1000);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char text[48];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
        return text;
    }
    [[nodiscard]] std::string dayIn(int days) const { return day(nowMs + days * kSeedDayMs); }
};

Json::Value seedItem(const char *name, bool acquired, const char *url = "")
{
    return {{"id", "item-" + Crypto::randomHex(6)}, {"name", name}, {"acquired", acquired}, {"purchaseUrl", url}};
}

struct SeedTicket
{
    const char *title;
    const char *description;
    const char *category;
    const char *priority;
    const char *status;
    std::optional<int> dueInDays;
    std::optional<double> dueEngineHours;
    double estimatedHours;
    double actualHours;
    double estimatedCost;
    std::vector<Json::Value> items;
    int ageDays;
};

} // namespace

void MaintenanceLog::seedDemo(Database &db, const std::string &vesselId, std::int64_t nowMs)
{
    // Once only: the seeded document stays when the user empties the log, so nothing comes back.
    if (db.queryOne("SELECT 1 FROM maintenance_records WHERE vessel_id = ? LIMIT 1", {vesselId})
        || db.queryOne("SELECT 1 FROM maintenance_documents WHERE vessel_id = ? AND seeded = 1", {vesselId}))
        return;
    const SeedClock clock(nowMs);
    const std::vector<SeedTicket> tickets{
        {"Vidange moteur et filtres", "Huile, filtre à huile et filtre à gazole avant la saison.", "engine", "high",
         "planned", 20, 1250, 3, 0, 180,
         {seedItem("Huile 15W40, 5 L", false, "https://www.example.com/huile-15w40"), seedItem("Filtre à huile", true),
          seedItem("Filtre à gazole", false)},
         40},
        {"Remplacer la turbine de pompe à eau de mer", "Débit faible à l’échappement depuis la dernière sortie.",
         "engine", "critical", "in_progress", 5, std::nullopt, 2, 1, 65,
         {seedItem("Turbine de pompe", true), seedItem("Joint de couvercle", false)}, 12},
        {"Réviser le winch de génois tribord", "Nettoyer, graisser et changer les cliquets usés.", "rigging", "normal",
         "backlog", std::nullopt, std::nullopt, 2, 0, 40, {seedItem("Graisse à winch", false)}, 65},
        {"Contrôle du gréement dormant", "Haubans, étai et ridoirs : inspection par le gréeur.", "rigging", "high",
         "planned", 45, std::nullopt, 4, 0, 350, {}, 30},
        {"Carénage et antifouling", "Grutage, nettoyage haute pression, deux couches d’antifouling.", "hull", "high",
         "backlog", 90, std::nullopt, 16, 0, 1200,
         {seedItem("Antifouling 2,5 L (×2)", false), seedItem("Anodes d’arbre et de safran", false)}, 20},
        {"Recoudre la bande anti-UV du génois", "Bande décousue sur deux mètres près du point d’écoute.", "sails",
         "normal", "done", std::nullopt, std::nullopt, 3, 3.5, 220, {}, 50},
        {"Remplacer les batteries de servitude", "Les batteries ne tiennent plus la nuit au mouillage.", "electrical",
         "high", "in_progress", 10, std::nullopt, 3, 1, 640,
         {seedItem("Batteries AGM 100 Ah (×2)", true), seedItem("Cosses et gaine thermo", false)}, 15},
        {"Réparer la pompe de cale électrique", "Le flotteur reste bloqué en position basse.", "plumbing", "critical",
         "planned", 2, std::nullopt, 1.5, 0, 90, {seedItem("Flotteur de pompe de cale", false)}, 6},
        {"Révision du radeau de survie", "Révision triennale chez l’agréé.", "safety", "high", "planned", 60,
         std::nullopt, 1, 0, 450, {}, 25},
        {"Changer les fusées de détresse périmées", "", "safety", "normal", "done", std::nullopt, std::nullopt, 0.5,
         0.5, 120, {}, 70},
        {"Mettre à jour les cartes du traceur", "Cartouche Atlantique et logiciel du traceur.", "electronics", "low",
         "backlog", std::nullopt, std::nullopt, 1, 0, 150, {}, 35},
        {"Renouveler l’assurance", "Comparer les offres avant l’échéance.", "admin", "normal", "done", std::nullopt,
         std::nullopt, 1, 1, 480, {}, 80},
    };
    std::vector<std::string> ids;
    for (const SeedTicket &t : tickets) {
        Json::Value fields{{"title", t.title},
                           {"description", t.description},
                           {"category", t.category},
                           {"priority", t.priority},
                           {"status", t.status},
                           {"estimatedHours", t.estimatedHours},
                           {"actualHours", t.actualHours},
                           {"estimatedCost", t.estimatedCost},
                           {"requiredItems", t.items}};
        if (t.dueInDays)
            fields["dueDate"] = clock.dayIn(*t.dueInDays);
        if (t.dueEngineHours)
            fields["dueEngineHours"] = *t.dueEngineHours;
        Json::Value record = created(Kind::Ticket, fields, vesselId, nowMs - t.ageDays * kSeedDayMs);
        record["updatedAt"] = nowMs - t.ageDays * kSeedDayMs / 2;
        if (std::string(t.status) == "done")
            record["completedAt"] = clock.daysAgo(t.ageDays / 2);
        insert(db, Kind::Ticket, record);
        ids.push_back(record["id"].get<std::string>());
    }

    const auto event = [&](std::optional<std::size_t> ticket, const char *title, const char *category, int daysAgo,
                           std::optional<double> engineHours, double labor, double cost, const char *notes) {
        Json::Value fields{{"title", title}, {"category", category}, {"performedAt", clock.daysAgo(daysAgo)},
                           {"laborHours", labor}, {"cost", cost}, {"notes", notes}};
        if (ticket)
            fields["ticketId"] = ids[*ticket];
        if (engineHours)
            fields["engineHours"] = *engineHours;
        Json::Value record = created(Kind::Event, fields, vesselId, clock.daysAgo(daysAgo));
        insert(db, Kind::Event, record);
        return record["id"].get<std::string>();
    };
    const std::string sailRepair = event(5, "Réparation de la bande anti-UV du génois", "sails", 25, std::nullopt, 3.5,
                                         220, "Génois déposé à la voilerie, repris deux jours plus tard.");
    const std::string flares = event(9, "Remplacement des fusées de détresse", "safety", 35, std::nullopt, 0.5, 118.9,
                                     "Anciennes fusées rapportées au shipchandler.");
    (void)event(1, "Démontage de la pompe à eau de mer", "engine", 3, 1243, 1, 0,
                "Turbine fendue sur trois ailettes ; pièce commandée.");
    (void)event(std::nullopt, "Nettoyage du filtre à eau de mer", "engine", 40, 1198, 0.5, 12,
                "Algues dans le bol ; joint remplacé.");
    (void)event(6, "Pose des batteries neuves", "electrical", 1, std::nullopt, 1, 0, "Reste à refaire les cosses.");

    const std::string documentId = "md-" + Crypto::randomHex(8);
    db.execute("INSERT INTO maintenance_documents (id, vessel_id, mime, bytes, created_ms, seeded) VALUES (?, ?, ?, ?, ?, 1)",
               {documentId, vesselId, std::string("application/pdf"), std::int64_t(samplePdf().size()),
                clock.daysAgo(25)});
    const auto invoice = [&](const char *vendor, const std::string &number, int daysAgo, const char *category,
                             double amount, const char *family, std::optional<std::size_t> ticket,
                             const std::string &eventId, const std::string &document, const char *notes) {
        Json::Value fields{{"vendor", vendor}, {"invoiceNumber", number}, {"invoiceDate", SeedClock::day(clock.daysAgo(daysAgo))},
                           {"category", category}, {"amount", amount}, {"family", family},
                           {"documentUrl", document}, {"notes", notes}};
        if (ticket)
            fields["ticketId"] = ids[*ticket];
        if (!eventId.empty())
            fields["eventId"] = eventId;
        insert(db, Kind::Invoice, created(Kind::Invoice, fields, vesselId, clock.daysAgo(daysAgo)));
    };
    const std::string year = std::to_string(clock.year);
    invoice("Voilerie du Ponant", "VP-" + year + "-0142", 24, "sails", 220, "maintenance", 5, sailRepair,
            documentUrl(vesselId, documentId), "Reprise de la bande anti-UV.");
    invoice("Accastillage Diffusion Lorient", "AD-58213", 2, "electrical", 612.4, "maintenance", 6, "", "",
            "Deux batteries AGM 100 Ah.");
    invoice("Port de Lorient — Kernével", "PK-" + year + "-0087", 300, "other", 2150, "port", std::nullopt, "", "",
            "Contrat annuel au ponton.");
    invoice("Assurance Mer & Voile", "AMV-" + year + "-3391", 80, "admin", 480, "insurance", 11, "", "",
            "Multirisque plaisance, franchise 300 €.");
    invoice("Uship Lorient", "U-44102", 35, "safety", 118.9, "maintenance", 9, flares, "", "Fusées main rouges (×3).");
    invoice("Douane — DAFN", "DAFN-" + year, 120, "admin", 96, "taxes", std::nullopt, "", "",
            "Droit annuel de francisation et de navigation.");

    const auto shopping = [&](const char *name, const char *note, bool acquired, const char *url,
                              std::optional<std::size_t> ticket, int daysAgo) {
        Json::Value fields{{"name", name}, {"note", note}, {"acquired", acquired}, {"purchaseUrl", url}};
        if (ticket)
            fields["ticketId"] = ids[*ticket];
        insert(db, Kind::Shopping, created(Kind::Shopping, fields, vesselId, nowMs - daysAgo * kSeedDayMs));
    };
    shopping("Liquide de refroidissement 5 L", "Pour compléter après la vidange.", false, "", 0, 10);
    shopping("Ampoules LED de feux de navigation", "Culot BA15D, 12 V.", false,
             "https://www.example.com/ampoules-ba15d", std::nullopt, 8);
    shopping("Gants de manutention", "", true, "", std::nullopt, 30);
    shopping("Ruban adhésif de voilerie", "Pour les réparations de bord.", false, "", std::nullopt, 4);

    db.execute("INSERT INTO maintenance_budgets (vessel_id, year, amount, updated_ms) VALUES (?, ?, ?, ?)",
               {vesselId, std::int64_t(clock.year), 6500.0, clock.daysAgo(90)});
    const std::vector<std::pair<const char *, double>> envelopes{
        {"port", 2300}, {"insurance", 500}, {"maintenance", 2500}, {"taxes", 100}, {"optimization", 800}, {"other", 300}};
    for (const auto &[family, amount] : envelopes)
        db.execute("INSERT INTO maintenance_budget_lines (vessel_id, year, family, amount, updated_ms) VALUES (?, ?, ?, ?, ?)",
                   {vesselId, std::int64_t(clock.year), std::string(family), amount, clock.daysAgo(90)});
}

std::string MaintenanceLog::samplePdf()
{
    const std::string content = "BT /F1 18 Tf 72 760 Td (Voilerie du Ponant) Tj ET\n"
                                "BT /F1 11 Tf 72 735 Td (Facture - reprise de la bande anti-UV du genois) Tj ET\n"
                                "BT /F1 11 Tf 72 715 Td (Montant TTC : 220,00 EUR) Tj ET\n";
    const std::vector<std::string> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}
