#include "Performance/PerfPresets.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const char *const kPerfExampleName = "Course-croisière 40′";
const char *const kPerfExampleSource = "Modèle indicatif · à adapter au bateau";
const char *const kPerfPresetSource = "Jeu indicatif · plages à valider avec votre voilier";
const char *const kPerfComparisonSource = "Comparaison de polaires par voile · alternatives à moins de 3 %";
const char *const kPerfComparisonName = "Comparaison dOdaza";
const char *const kPerfImportedChart = "Grille importée";
const char *const kPerfCustomChart = "Sailchart personnalisé";

QString perfText(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

/** A built-in text through the translation catalogue; the French text when none translates it. */
QString perfLocalized(const char *utf8)
{
    return QCoreApplication::translate("PerfMath", utf8);
}

double perfExampleSpeed(double w, double a)
{
    const double vmax = 8.9 * (1 - std::exp(-w / 7.2));
    const double d = w - 6;
    const double a0 = 25 - std::min(d / 4, 4.0);
    const double span = 90 - a0;
    const double p = 0.2 + 0.3 * std::exp(-d / 5);
    const double k = 0.12 + 0.4 * std::exp(-d / 9);
    double f = 1;
    if (a <= 90) {
        const double u = (a - a0) / span;
        if (u < 1)
            f = std::pow(std::sin(std::max(u, 0.0) * std::numbers::pi / 2), p);
    } else {
        const double g = (a - 110) / 18;
        f = 1 - k * std::pow((a - 90) / 90, 2.2) + 0.035 * std::exp(-g * g);
    }
    return std::round(vmax * f * 100) / 100; // halves away from zero
}

std::vector<QString> perfPresetCell(const QString &preset, double w, double a)
{
    const auto codes = [](std::initializer_list<const char *> list) {
        std::vector<QString> out;
        for (const char *code : list)
            out.push_back(QString::fromLatin1(code));
        return out;
    };
    if (a < 35 || w > 35)
        return {};
    const bool cruise = preset == u"cruise";
    if (!cruise && a >= 110 && w <= 22) {
        std::vector<QString> cell = codes({preset == u"race" && a >= 150 ? "S2" : "A2"});
        if (w >= 20)
            cell.push_back(QStringLiteral("J2"));
        return cell;
    }
    if (!cruise && a >= 70 && a < 110 && w <= 12)
        return a < 85 ? codes({"C0", "J1"}) : codes({"C0"});
    if (w < 16)
        return codes({"J1"});
    if (w <= 18)
        return codes({"J1", "J2"});
    if (w < 25)
        return codes({"J2"});
    return codes({"J3"});
}

} // namespace

PerfPolar PerfMath::examplePolar()
{
    PerfPolar polar;
    polar.name = perfText(kPerfExampleName);
    polar.source = perfText(kPerfExampleSource);
    polar.tws = {6, 8, 10, 12, 14, 16, 20, 25};
    polar.twa = {32, 36, 40, 45, 50, 55, 60, 70, 80, 90, 100, 110, 120, 135, 150, 165, 180};
    for (const double w : polar.tws) {
        std::vector<double> row;
        for (const double a : polar.twa)
            row.push_back(perfExampleSpeed(w, a));
        polar.speeds.push_back(std::move(row));
    }
    return polar;
}

const std::vector<PerfSail> &PerfMath::defaultSails()
{
    static const std::vector<PerfSail> sails{
        {QStringLiteral("J1"), QStringLiteral("Génois"), QStringLiteral("#409dad"), {}},
        {QStringLiteral("J2"), QStringLiteral("Solent"), QStringLiteral("#678ece"), {}},
        {QStringLiteral("J3"), QStringLiteral("Trinquette"), QStringLiteral("#a184be"), {}},
        {QStringLiteral("C0"), QStringLiteral("Code zéro"), QStringLiteral("#cead63"), {}},
        {QStringLiteral("A2"), QStringLiteral("Spi asymétrique"), QStringLiteral("#63aa8c"), {}},
        {QStringLiteral("S2"), QStringLiteral("Spi symétrique"), QStringLiteral("#c58274"), {}},
    };
    return sails;
}

PerfSailChart PerfMath::createSailChart(const PerfPolar &polar, const QString &preset)
{
    PerfSailChart chart;
    const std::vector<PerfSail> &sails = defaultSails();
    const size_t count = preset == u"cruise" ? 3 : preset == u"asym" ? 5 : sails.size();
    chart.sails.assign(sails.begin(), sails.begin() + std::ptrdiff_t(count));
    chart.name = preset == u"cruise" ? QStringLiteral("Croisière")
               : preset == u"race"   ? QStringLiteral("Course")
                                     : QStringLiteral("Croisière sportive");
    chart.source = perfText(kPerfPresetSource);
    for (const double w : polar.tws) {
        std::vector<std::vector<QString>> row;
        for (const double a : polar.twa)
            row.push_back(perfPresetCell(preset, w, a));
        chart.cells.push_back(std::move(row));
    }
    return chart;
}

PerfWorkspace PerfMath::newWorkspace(const PerfPolar &polar)
{
    PerfWorkspace workspace;
    workspace.version = 1;
    workspace.polar = polar;
    workspace.reference = polar;
    workspace.sailchart = createSailChart(polar, QStringLiteral("asym"));
    return workspace;
}

QString PerfMath::polarName(const PerfPolar &polar)
{
    if (polar.name == perfText(kPerfExampleName) && polar.source == perfText(kPerfExampleSource))
        return perfLocalized(kPerfExampleName);
    return polar.name;
}

QString PerfMath::sourceLabel(const QString &source)
{
    for (const char *known : {kPerfExampleSource, kPerfPresetSource, kPerfComparisonSource, kPerfImportedChart, kPerfCustomChart}) {
        if (source == perfText(known))
            return perfLocalized(known);
    }
    return source;
}

QString PerfMath::sailName(const PerfSail &sail)
{
    const std::vector<PerfSail> &sails = defaultSails();
    const auto found = std::find_if(sails.begin(), sails.end(), [&](const PerfSail &s) { return s.id == sail.id; });
    if (found == sails.end() || found->name != sail.name)
        return sail.name;
    return QCoreApplication::translate("PerfMath", found->name.toUtf8().constData());
}

std::optional<QString> PerfMath::sailChartName(const PerfSailChart &chart)
{
    const QString name = chart.name.value_or(QString());
    if (chart.name && name == perfText(kPerfImportedChart) && chart.source == perfText(kPerfImportedChart))
        return perfLocalized(kPerfImportedChart);
    if (chart.name && name == perfText(kPerfComparisonName) && chart.source == perfText(kPerfComparisonSource))
        return perfLocalized(kPerfComparisonName);
    if (chart.source != perfText(kPerfPresetSource))
        return chart.name;
    for (const char *preset : {"Croisière", "Course", "Croisière sportive"}) {
        if (chart.name && name == perfText(preset))
            return perfLocalized(preset);
    }
    return chart.name;
}
