// Signs in to an account server and prints what the analysis screen would show of the
// account's first vessel: the statistics of each series over 1 h and 12 h, and its speed records.
#include "Analytics/AnalyticsModel.h"

#include "Core/AccountToolOptions.h"
#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Kpis/KpiMath.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

void print(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

QString recordText(const std::optional<SpeedRecord> &record)
{
    if (!record)
        return QStringLiteral("— (Aucun déplacement enregistré)");
    return KpiMath::fmt(record->sog, 1) + QStringLiteral(" kn, ") + Fmt::dateTime(record->ts);
}

void printWindow(const AnalyticsModel &model, const QString &label)
{
    const std::optional<AnalyticsSeries::Coverage> coverage = model.coverage();
    print(QStringLiteral("Fenêtre ") + label + QStringLiteral(" : ") + QString::number(model.points().size())
          + QStringLiteral(" échantillons chargés")
          + (coverage ? QStringLiteral(", ") + coverage->from + QStringLiteral(" → ") + coverage->to + QStringLiteral(" · ")
                            + QString::number(coverage->count) + QStringLiteral(" points")
                      : QString())
          + (model.offline() ? QStringLiteral(" (hors ligne)") : QString()));
    for (const AnalyticsSeries::Metric &metric : AnalyticsSeries::metrics()) {
        const std::optional<AnalyticsSeries::Stats> s = model.stats(metric);
        QString line = QStringLiteral("  ") + metric.shortLabel.leftJustified(4) + u' ';
        if (!s) {
            print(line + QStringLiteral("— Capteur muet sur cette fenêtre"));
            continue;
        }
        line += QStringLiteral("dernier ") + KpiMath::fmt(s->last, 1) + QStringLiteral("  min ") + KpiMath::fmt(s->min, 1)
                + QStringLiteral("  max ") + KpiMath::fmt(s->max, 1) + QStringLiteral("  moyenne ")
                + KpiMath::fmt(s->mean, 1);
        if (metric.kind == AnalyticsSeries::Kind::Angle)
            line += QStringLiteral("  écart max ") + KpiMath::fmt(s->maxDeviation, 1);
        print(line + u' ' + metric.unit + QStringLiteral("  (") + QString::number(s->count) + QStringLiteral(" valeurs)"));
    }
}

struct Tool
{
    APIClient client{Clock::shared()};
    QTemporaryDir folder;
    QHash<QString, QVariant> settings;
    std::optional<QString> vesselId;
    std::unique_ptr<AnalyticsModel> model;
};

QCoro::Task<> run(Tool &tool, QString email, QString password)
{
    const PLUser user = co_await tool.client.login(email, password);
    if (user.vessels.empty())
        throw std::runtime_error("the account has no vessel");
    tool.vesselId = user.vessels.front().id;
    AnalyticsModel::Services services;
    services.api = &tool.client;
    services.clock = &Clock::shared();
    services.selectedVesselId = [&tool] { return tool.vesselId; };
    services.localSamples = [] { return std::vector<KpiSample>{}; };
    services.minTimeStep = [] { return 1.0; };
    services.positionSource = [] { return QStringLiteral("auto"); };
    services.deviceValue = [&tool](const QString &key) { return tool.settings.value(key); };
    services.setDeviceValue = [&tool](const QString &key, const QVariant &value) { tool.settings.insert(key, value); };
    services.cacheFolder = tool.folder.path();
    tool.model = std::make_unique<AnalyticsModel>(std::move(services));
    print(QStringLiteral("Bateau ") + user.vessels.front().name + QStringLiteral(" (") + *tool.vesselId + u')');
    for (const int minutes : {60, 720}) {
        tool.model->setWindow(minutes);
        co_await tool.model->load();
        for (const AnalyticsSeries::Window &w : AnalyticsSeries::windows()) {
            if (w.minutes == minutes)
                printWindow(*tool.model, w.label);
        }
    }
    co_await tool.model->loadRecords();
    const std::optional<SpeedRecordsSummary> &records = tool.model->records();
    if (!records) {
        print(QStringLiteral("Records momentanément indisponibles."));
    } else {
        print(QStringLiteral("Records de vitesse"));
        print(QStringLiteral("  Record absolu : ") + recordText(records->allTime));
        print(QStringLiteral("  Dernières 24 heures : ") + recordText(records->last24Hours));
        print(QStringLiteral("  Records par journée naviguée :"));
        if (records->daily.empty())
            print(QStringLiteral("    Aucune journée avec déplacement réel."));
        for (const SpeedRecord &day : records->daily)
            print(QStringLiteral("    ") + day.day + QStringLiteral(" : ") + KpiMath::fmt(day.sog, 1) + QStringLiteral(" kn"));
    }
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    AccountToolOptions::add(parser);
    parser.process(app);
    const std::optional<QString> read = AccountToolOptions::password(parser, "pelorinlink-analytics");
    if (!read)
        return 2;
    const QString password = *read;
    Tool tool;
    Async::spawn(run(tool, parser.value(QStringLiteral("email")), password), [](std::exception_ptr error) { AccountToolOptions::fail("pelorinlink-analytics", error); });
    return app.exec();
}
