#pragma once

#include "Analytics/AnalyticsModel.h"
#include "Analytics/AnalyticsScreenRows.h"
#include "Analytics/AnalyticsSeries.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

/**
 * What the analysis screen shows, as texts and lists its view binds to: the window picker, the
 * coverage line, the series chips, the statistics cards, the records card and the two chart
 * panels, over one `AnalyticsModel`. The two analysis options (graphs per row, minimum time
 * step) are account-wide preferences written here. Everything derived is rebuilt when the
 * samples, the selection, the options or the theme change, and announced by `contentChanged`.
 * Main thread.
 */
class AnalyticsScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList windowOptions READ windowOptions CONSTANT)
    Q_PROPERTY(int window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(bool recordsOpen READ recordsOpen WRITE setRecordsOpen NOTIFY recordsOpenChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString coverageText READ coverageText NOTIFY contentChanged)
    Q_PROPERTY(QList<AnalyticsChip> chips READ chips NOTIFY contentChanged)
    Q_PROPERTY(QList<AnalyticsSeriesCard> statCards READ statCards NOTIFY contentChanged)
    Q_PROPERTY(int graphsPerRow READ graphsPerRow NOTIFY contentChanged)
    Q_PROPERTY(int minTimeStepChoice READ minTimeStepChoice NOTIFY contentChanged)
    Q_PROPERTY(QString recordsState READ recordsState NOTIFY recordsChanged)
    Q_PROPERTY(QList<AnalyticsRecordTile> recordTiles READ recordTiles NOTIFY recordsChanged)
    Q_PROPERTY(QList<AnalyticsDayRow> dailyRows READ dailyRows NOTIFY recordsChanged)
    Q_PROPERTY(QString chartState READ chartState NOTIFY contentChanged)
    Q_PROPERTY(int chartColumns READ chartColumns NOTIFY contentChanged)
    Q_PROPERTY(QList<AnalyticsChip> speedLegend READ speedLegend NOTIFY contentChanged)
    Q_PROPERTY(QList<AnalyticsChip> angleLegend READ angleLegend NOTIFY contentChanged)

public:
    /** The account-wide options: the KPI settings' two fields and a way to write one. */
    struct Options
    {
        std::function<int()> graphsPerRow;
        std::function<double()> minTimeStep;
        /** Stores a JSON number under a preference key and schedules the save. */
        std::function<void(const QString &key, double value)> set;
        /** Calls `changed` (in `receiver`'s life) whenever the preferences change. */
        std::function<void(QObject *receiver, std::function<void()> changed)> watch;

        /** Over PreferencesStore::shared(). */
        [[nodiscard]] static Options program();
    };

    /** The choices of the two options' pickers. */
    static inline const std::vector<int> kGraphsPerRowChoices{1, 2, 3};
    static inline const std::vector<int> kMinTimeStepChoices{1, 5, 10, 30, 60};
    static inline const QString kGraphsPerRowKey = QStringLiteral("analyticsGraphsPerRow");
    static inline const QString kMinTimeStepKey = QStringLiteral("analyticsMinTimeStep");

    /** The program's: over the program's stores. */
    explicit AnalyticsScreenModel(QObject *parent = nullptr);
    AnalyticsScreenModel(AnalyticsModel::Services services, Options options, QObject *parent = nullptr);
    ~AnalyticsScreenModel() override;

    [[nodiscard]] AnalyticsModel &model() { return *m_model; }

    [[nodiscard]] QVariantList windowOptions() const;
    [[nodiscard]] int window() const { return m_model->window(); }
    void setWindow(int minutes) { m_model->setWindow(minutes); }
    [[nodiscard]] bool loading() const { return m_model->loading(); }
    [[nodiscard]] bool offline() const { return m_model->offline(); }
    [[nodiscard]] bool recordsOpen() const { return m_model->recordsOpen(); }
    void setRecordsOpen(bool open) { m_model->setRecordsOpen(open); }
    /** The screen shows: the first time, the samples and the records load. */
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

    /** "from → to · n points", empty under two samples. */
    [[nodiscard]] QString coverageText() const;
    /** One per series in table order. */
    [[nodiscard]] QList<AnalyticsChip> chips() const;
    /** One per series in table order, selected or not. */
    [[nodiscard]] QList<AnalyticsSeriesCard> statCards() const;
    [[nodiscard]] int graphsPerRow() const;
    /** The marked choice of the minimum time step; 0 when the stored value is none of them. */
    [[nodiscard]] int minTimeStepChoice() const;
    /** "error", "records" or "loading". */
    [[nodiscard]] QString recordsState() const;
    /** The two tiles, the all-time record first; none before the records load. */
    [[nodiscard]] QList<AnalyticsRecordTile> recordTiles() const;
    /** The day rows, as the records list them. */
    [[nodiscard]] QList<AnalyticsDayRow> dailyRows() const;
    /** "waiting" (under two samples), "panels" or "none" (no series selected). */
    [[nodiscard]] QString chartState() const;
    /** The chart grid's columns: the number of panels shown, at most the graphs per row. */
    [[nodiscard]] int chartColumns() const;
    /** The legend chips of each panel, its selected series; empty when the panel does not show. */
    [[nodiscard]] QList<AnalyticsChip> speedLegend() const { return legend(AnalyticsSeries::Kind::Speed); }
    [[nodiscard]] QList<AnalyticsChip> angleLegend() const { return legend(AnalyticsSeries::Kind::Angle); }

    /** The colour of a series: its dark or light colour by the theme, as the night draws it. */
    [[nodiscard]] static QColor color(const AnalyticsSeries::Metric &metric);
    /** The selected series of a kind, in table order. */
    [[nodiscard]] std::vector<AnalyticsSeries::Metric> panelMetrics(AnalyticsSeries::Kind kind) const;

    /** Switches a series on or off; the stored text keeps the table's order and only its keys. */
    Q_INVOKABLE void toggle(const QString &key);
    Q_INVOKABLE void setGraphsPerRow(int n);
    Q_INVOKABLE void setMinTimeStep(int seconds);
    /** "Actualiser": the samples alone. */
    Q_INVOKABLE void reload();
    /** The samples, then the records. */
    Q_INVOKABLE void refresh();

    /** The stored selection after switching `key`: table keys only, in table order. */
    [[nodiscard]] static QString toggled(const QString &raw, const QString &key);
    /** A speed in the card's format ("6.4"), "—" when absent or not finite. */
    [[nodiscard]] static QString speedText(std::optional<double> value);
    /** An angle to the nearest degree, halves away from zero ("275"), "—" when absent or not finite. */
    [[nodiscard]] static QString angleText(std::optional<double> value);

Q_SIGNALS:
    void windowChanged();
    void loadingChanged();
    void offlineChanged();
    void recordsOpenChanged();
    void activeChanged();
    void contentChanged();
    void recordsChanged();

private:
    [[nodiscard]] QList<AnalyticsChip> legend(AnalyticsSeries::Kind kind) const;

    std::unique_ptr<AnalyticsModel> m_model;
    Options m_options;
    bool m_active = false;
    bool m_started = false;
};
