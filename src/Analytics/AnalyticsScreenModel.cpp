#include "Analytics/AnalyticsScreenModel.h"

#include "Core/Async.h"
#include "Core/Fmt.h"
#include "Design/Color.h"
#include "Design/Theme.h"
#include "Kpis/KpiMath.h"
#include "Kpis/KpiSettings.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>

namespace {

AnalyticsRecordTile screenTile(const QString &title, const std::optional<SpeedRecord> &record, bool accent)
{
    return {title,
            record ? QString(KpiMath::fmt(record->sog, 1) + QStringLiteral(" kn")) : QStringLiteral("—"),
            record ? Fmt::InstantFormat::current("EEEdMMMyjmm")(record->ts) : QStringLiteral("Aucun déplacement enregistré"),
            accent};
}

AnalyticsChip screenChip(const AnalyticsSeries::Metric &m, bool selected)
{
    return {m.key, m.shortLabel, m.label, m.icon, AnalyticsScreenModel::color(m), selected};
}

} // namespace

AnalyticsScreenModel::Options AnalyticsScreenModel::Options::program()
{
    Options o;
    o.graphsPerRow = [] { return KpiSettings::of(PreferencesStore::shared()).analyticsGraphsPerRow; };
    o.minTimeStep = [] { return KpiSettings::of(PreferencesStore::shared()).analyticsMinTimeStep; };
    o.set = [](const QString &key, double value) {
        PreferencesStore &store = PreferencesStore::shared();
        PreferencesStore::Settings settings = store.settings();
        settings[key] = JSONValue(value);
        store.setSettings(std::move(settings));
        store.scheduleSave();
    };
    o.watch = [](QObject *receiver, std::function<void()> changed) {
        QObject::connect(&PreferencesStore::shared(), &PreferencesStore::settingsChanged, receiver, std::move(changed));
    };
    return o;
}

AnalyticsScreenModel::AnalyticsScreenModel(QObject *parent)
    : AnalyticsScreenModel(AnalyticsModel::Services::program(), Options::program(), parent)
{
}

AnalyticsScreenModel::AnalyticsScreenModel(AnalyticsModel::Services services, Options options, QObject *parent)
    : QObject(parent), m_model(std::make_unique<AnalyticsModel>(std::move(services))), m_options(std::move(options))
{
    AnalyticsModel *model = m_model.get();
    connect(model, &AnalyticsModel::windowChanged, this, &AnalyticsScreenModel::windowChanged);
    connect(model, &AnalyticsModel::loadingChanged, this, &AnalyticsScreenModel::loadingChanged);
    connect(model, &AnalyticsModel::offlineChanged, this, &AnalyticsScreenModel::offlineChanged);
    connect(model, &AnalyticsModel::recordsOpenChanged, this, &AnalyticsScreenModel::recordsOpenChanged);
    connect(model, &AnalyticsModel::pointsChanged, this, &AnalyticsScreenModel::contentChanged);
    connect(model, &AnalyticsModel::selectedRawChanged, this, &AnalyticsScreenModel::contentChanged);
    // the window changes what `filtered` keeps at once, before the new samples come
    connect(model, &AnalyticsModel::windowChanged, this, &AnalyticsScreenModel::contentChanged);
    connect(model, &AnalyticsModel::recordsChanged, this, &AnalyticsScreenModel::recordsChanged);
    connect(model, &AnalyticsModel::recordsErrorChanged, this, &AnalyticsScreenModel::recordsChanged);
    connect(&Theme::shared(), &Theme::paletteChanged, this, &AnalyticsScreenModel::contentChanged);
    if (m_options.watch)
        m_options.watch(this, [this] { Q_EMIT contentChanged(); });
}

AnalyticsScreenModel::~AnalyticsScreenModel() = default;

QVariantList AnalyticsScreenModel::windowOptions() const
{
    QVariantList out;
    for (const AnalyticsSeries::Window &w : AnalyticsSeries::windows())
        out.append(QVariantMap{{QStringLiteral("value"), w.minutes}, {QStringLiteral("label"), w.label}});
    return out;
}

void AnalyticsScreenModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active && !m_started) {
        m_started = true;
        m_model->start();
    }
    Q_EMIT activeChanged();
}

QString AnalyticsScreenModel::coverageText() const
{
    const auto coverage = m_model->coverage();
    if (!coverage)
        return {};
    return coverage->from + QStringLiteral(" → ") + coverage->to + QStringLiteral(" · ") + QString::number(coverage->count)
           + QStringLiteral(" points");
}

QColor AnalyticsScreenModel::color(const AnalyticsSeries::Metric &metric)
{
    const Theme &theme = Theme::shared();
    return Color::fromHex(theme.ownColor(theme.isDark() ? metric.dark : metric.light));
}

QList<AnalyticsChip> AnalyticsScreenModel::chips() const
{
    const std::set<QString> selected = m_model->selected();
    QList<AnalyticsChip> out;
    for (const AnalyticsSeries::Metric &m : AnalyticsSeries::metrics())
        out.append(screenChip(m, selected.contains(m.key)));
    return out;
}

QString AnalyticsScreenModel::speedText(std::optional<double> value)
{
    return KpiMath::fmt(value, 1);
}

QString AnalyticsScreenModel::angleText(std::optional<double> value)
{
    return KpiMath::fmt(value, 0);
}

QList<AnalyticsSeriesCard> AnalyticsScreenModel::statCards() const
{
    QList<AnalyticsSeriesCard> out;
    const QLocale locale;
    for (const AnalyticsSeries::Metric &m : AnalyticsSeries::metrics()) {
        const std::optional<AnalyticsSeries::Stats> s = m_model->stats(m);
        const bool speed = m.kind == AnalyticsSeries::Kind::Speed;
        QList<AnalyticsStatCell> cells;
        QString value = QStringLiteral("—");
        if (s) {
            value = speed ? speedText(s->last) : angleText(s->last);
            if (speed) {
                cells = {AnalyticsStatCell{QStringLiteral("Min"), speedText(s->min)},
                         AnalyticsStatCell{QStringLiteral("Moy."), speedText(s->mean)},
                         AnalyticsStatCell{QStringLiteral("Max"), speedText(s->max)}};
            } else {
                const QString mean = angleText(s->mean);
                const QString deviation = angleText(s->maxDeviation);
                cells = {AnalyticsStatCell{QStringLiteral("Moy. circ."), Fmt::angle(s->mean)},
                         AnalyticsStatCell{QStringLiteral("Écart max"), deviation == u"—" ? deviation : QString(u'±' + Fmt::angle(s->maxDeviation))},
                         AnalyticsStatCell{QStringLiteral("Échant."), locale.toString(s->count)}};
            }
        }
        out.append(AnalyticsSeriesCard{m.key, m.label, m.icon, color(m), value, m.unit, !s.has_value(), cells});
    }
    return out;
}

int AnalyticsScreenModel::graphsPerRow() const
{
    // read as 1 to 3 already; held there again so a grid is never made with no column
    return std::clamp(m_options.graphsPerRow ? m_options.graphsPerRow() : 2, 1, 3);
}

int AnalyticsScreenModel::minTimeStepChoice() const
{
    const double step = m_options.minTimeStep ? m_options.minTimeStep() : 1;
    const double whole = std::trunc(step);
    if (step != whole)
        return 0;
    const auto found = std::find(kMinTimeStepChoices.begin(), kMinTimeStepChoices.end(), int(whole));
    return found == kMinTimeStepChoices.end() ? 0 : *found;
}

QString AnalyticsScreenModel::recordsState() const
{
    if (m_model->records())
        return QStringLiteral("records");
    return m_model->recordsError() ? QStringLiteral("error") : QStringLiteral("loading");
}

QList<AnalyticsRecordTile> AnalyticsScreenModel::recordTiles() const
{
    const auto &records = m_model->records();
    if (!records)
        return {};
    return {screenTile(QStringLiteral("Record absolu"), records->allTime, true),
            screenTile(QStringLiteral("Dernières 24 heures"), records->last24Hours, false)};
}

QList<AnalyticsDayRow> AnalyticsScreenModel::dailyRows() const
{
    const auto &records = m_model->records();
    QList<AnalyticsDayRow> out;
    if (!records)
        return out;
    for (const SpeedRecord &day : records->daily) {
        out.append(AnalyticsDayRow{Fmt::InstantFormat::current("EEEdMMMy")(day.ts), QString(KpiMath::fmt(day.sog, 1) + QStringLiteral(" kn"))});
    }
    return out;
}

std::vector<AnalyticsSeries::Metric> AnalyticsScreenModel::panelMetrics(AnalyticsSeries::Kind kind) const
{
    const std::set<QString> selected = m_model->selected();
    std::vector<AnalyticsSeries::Metric> out;
    for (const AnalyticsSeries::Metric &m : AnalyticsSeries::metrics()) {
        if (m.kind == kind && selected.contains(m.key))
            out.push_back(m);
    }
    return out;
}

QString AnalyticsScreenModel::chartState() const
{
    if (m_model->filtered().size() < 2)
        return QStringLiteral("waiting");
    const bool any = !panelMetrics(AnalyticsSeries::Kind::Speed).empty() || !panelMetrics(AnalyticsSeries::Kind::Angle).empty();
    return any ? QStringLiteral("panels") : QStringLiteral("none");
}

int AnalyticsScreenModel::chartColumns() const
{
    const int panels = int(!panelMetrics(AnalyticsSeries::Kind::Speed).empty())
                       + int(!panelMetrics(AnalyticsSeries::Kind::Angle).empty());
    return std::max(1, std::min(panels, graphsPerRow()));
}

QList<AnalyticsChip> AnalyticsScreenModel::legend(AnalyticsSeries::Kind kind) const
{
    QList<AnalyticsChip> out;
    for (const AnalyticsSeries::Metric &m : panelMetrics(kind))
        out.append(screenChip(m, true));
    return out;
}

QString AnalyticsScreenModel::toggled(const QString &raw, const QString &key)
{
    std::set<QString> s = AnalyticsSeries::selected(raw);
    if (!s.erase(key))
        s.insert(key);
    QStringList keys;
    for (const AnalyticsSeries::Metric &m : AnalyticsSeries::metrics()) {
        if (s.contains(m.key))
            keys << m.key;
    }
    return keys.join(u',');
}

void AnalyticsScreenModel::toggle(const QString &key)
{
    m_model->setSelectedRaw(toggled(m_model->selectedRaw(), key));
}

void AnalyticsScreenModel::setGraphsPerRow(int n)
{
    if (m_options.set && std::find(kGraphsPerRowChoices.begin(), kGraphsPerRowChoices.end(), n) != kGraphsPerRowChoices.end())
        m_options.set(kGraphsPerRowKey, n);
}

void AnalyticsScreenModel::setMinTimeStep(int seconds)
{
    if (m_options.set && std::find(kMinTimeStepChoices.begin(), kMinTimeStepChoices.end(), seconds) != kMinTimeStepChoices.end())
        m_options.set(kMinTimeStepKey, seconds);
}

void AnalyticsScreenModel::reload()
{
    Async::spawn(m_model->load());
}

void AnalyticsScreenModel::refresh()
{
    Async::spawn(m_model->refresh());
}
