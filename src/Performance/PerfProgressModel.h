#pragma once

#include "Core/CancelToken.h"
#include "Performance/PerfModels.h"
#include "Performance/PerfProgress.h"
#include "Performance/PerfSessionItem.h"
#include "Performance/PerfViewRows.h"

#include <QCoro/QCoroTask>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class Clock;
class PerfProgressStore;
class PerfSessionsStore;
class PerfWorkspaceStore;
class PerformanceScreenModel;

/** The pure rules of the progress tab's texts. Any thread. */
namespace PerfProgressTexts {

/** The caption of the two periods compared. */
[[nodiscard]] QString comparison(PerfTrendPeriod period);
/** "+2,3 pts", "-1,0 pts", "Stable" for a flat trend; empty without a direction. */
[[nodiscard]] QString delta(const PerfTrend &trend);
/** The message under the trend when one of its periods has no figure; empty otherwise. */
[[nodiscard]] QString trendMessage(const PerfTrend &trend, PerfTrendPeriod period, bool hasLive);
/** The sessions store's error, else the partial notice for `failed` days; empty when neither. */
[[nodiscard]] QString warning(const QString &sessionsError, int failed);
/** The busy row: the history loading, else the analysis count; empty when neither. */
[[nodiscard]] QString busy(bool loading, const std::optional<std::pair<int, int>> &analyzing);
/** The colour of a sailed cell of the coverage table, by its percentage of the polar. */
[[nodiscard]] const char *cellHex(double pct);
/** The opacity of a sailed cell: 0.35 to 1 by the square root of its share of the most sailed time. */
[[nodiscard]] double cellOpacity(double seconds, double reference);

} // namespace PerfProgressTexts

/**
 * The progress tab: its own PerfProgressStore, run on the sessions store's progress sessions
 * with the workspace's reference polar whenever the vessel, the polar's grid or the number of
 * sessions change; the date filter (two days with their switches, today, all dates), the
 * period of the trend, the clock read every 15 s on the program's Clock, and every text of the
 * three cards made from the visible records at each change. Made by the progress view over its
 * screen's stores, so its state lives as long as the tab. Main thread only.
 */
class PerfProgressModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(PerformanceScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
    // the filter
    Q_PROPERTY(bool useFrom READ useFrom WRITE setUseFrom NOTIFY filterChanged)
    Q_PROPERTY(bool useUntil READ useUntil WRITE setUseUntil NOTIFY filterChanged)
    Q_PROPERTY(double from READ from WRITE setFrom NOTIFY filterChanged)
    Q_PROPERTY(double until READ until WRITE setUntil NOTIFY filterChanged)
    Q_PROPERTY(bool todayMode READ todayMode NOTIFY filterChanged)
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY filterChanged)
    Q_PROPERTY(QVariantList periodOptions READ periodOptions CONSTANT)
    // card 1
    Q_PROPERTY(QString scoreText READ scoreText NOTIFY changed)
    Q_PROPERTY(QString deltaText READ deltaText NOTIFY changed)
    Q_PROPERTY(QString deltaSymbol READ deltaSymbol NOTIFY changed)
    /** "ok", "danger" or "muted". */
    Q_PROPERTY(QString deltaRole READ deltaRole NOTIFY changed)
    Q_PROPERTY(QString comparisonText READ comparisonText NOTIFY changed)
    Q_PROPERTY(QString busyText READ busyText NOTIFY changed)
    Q_PROPERTY(QString trendMessage READ trendMessage NOTIFY changed)
    Q_PROPERTY(bool invalidRange READ invalidRange NOTIFY changed)
    Q_PROPERTY(QString warningText READ warningText NOTIFY changed)
    // card 2
    Q_PROPERTY(QString tableTitle READ tableTitle NOTIFY changed)
    Q_PROPERTY(QString legendText READ legendText NOTIFY changed)
    Q_PROPERTY(QStringList twsLabels READ twsLabels NOTIFY changed)
    Q_PROPERTY(QStringList twaLabels READ twaLabels NOTIFY changed)
    /** One per cell, row by row (TWA), then column (TWS). */
    Q_PROPERTY(QList<PerfCoverageCellRow> cells READ cells NOTIFY changed)
    Q_PROPERTY(QString detailText READ detailText NOTIFY changed)
    Q_PROPERTY(bool detailMuted READ detailMuted NOTIFY changed)
    // card 3
    Q_PROPERTY(bool chartEmpty READ chartEmpty NOTIFY changed)

public:
    static constexpr qint64 kTickMs = 15'000;
    static inline const QString kInvalidRangeText =
        QStringLiteral("La date de fin doit être postérieure ou égale à la date de début.");

    struct Services
    {
        PerfWorkspaceStore &workspace;
        PerfSessionsStore &sessions;
        Clock &clock;
        PerfProgressStore *progress = nullptr; // made over the offline store when none
    };

    explicit PerfProgressModel(QObject *parent = nullptr);
    ~PerfProgressModel() override;

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] PerformanceScreenModel *screen() const;
    void setScreen(PerformanceScreenModel *screen);
    /** Binds the stores (tests; QML binds them through `screen`), for `user` and `vessel` ("demo" when empty). */
    void bind(Services services, std::optional<QString> user, QString vessel);
    void setAccount(std::optional<QString> user, QString vessel);

    [[nodiscard]] bool useFrom() const { return m_useFrom; }
    void setUseFrom(bool on);
    [[nodiscard]] bool useUntil() const { return m_useUntil; }
    void setUseUntil(bool on);
    [[nodiscard]] double from() const { return m_from; }
    void setFrom(double ms);
    [[nodiscard]] double until() const { return m_until; }
    void setUntil(double ms);
    [[nodiscard]] bool todayMode() const { return m_todayMode; }
    [[nodiscard]] QString period() const { return PerfProgress::periodText(m_period); }
    void setPeriod(const QString &period);
    [[nodiscard]] static QVariantList periodOptions();

    Q_INVOKABLE void showToday();
    Q_INVOKABLE void showAllDates();
    /** Selects the cell, or clears the selection when it is the one selected. */
    Q_INVOKABLE void toggleCell(int w, int a);

    [[nodiscard]] QString scoreText() const { return m_scoreText; }
    [[nodiscard]] QString deltaText() const { return m_deltaText; }
    [[nodiscard]] QString deltaSymbol() const { return m_deltaSymbol; }
    [[nodiscard]] QString deltaRole() const { return m_deltaRole; }
    [[nodiscard]] QString comparisonText() const { return PerfProgressTexts::comparison(m_period); }
    [[nodiscard]] QString busyText() const { return m_busyText; }
    [[nodiscard]] QString trendMessage() const { return m_trendMessage; }
    [[nodiscard]] bool invalidRange() const { return m_range.invalid; }
    [[nodiscard]] QString warningText() const { return m_warningText; }
    [[nodiscard]] QString tableTitle() const;
    [[nodiscard]] QString legendText() const;
    [[nodiscard]] QStringList twsLabels() const;
    [[nodiscard]] QStringList twaLabels() const;
    [[nodiscard]] const QList<PerfCoverageCellRow> &cells() const { return m_cellList; }
    [[nodiscard]] QString detailText() const { return m_detailText; }
    [[nodiscard]] bool detailMuted() const { return m_detailMuted; }
    [[nodiscard]] bool chartEmpty() const { return m_chartRows.empty(); }

    /** The days of the chart, ascending; the four bands in PerfProgress::allures' order. */
    [[nodiscard]] const std::vector<PerfAllureRow> &chartRows() const { return m_chartRows; }
    [[nodiscard]] const std::vector<PerfCoverageCell> &coverage() const { return m_coverage; }
    [[nodiscard]] const PerfTrend &trend() const { return m_trend; }
    [[nodiscard]] PerfProgressStore *store() const { return m_progress; }
    [[nodiscard]] double now() const { return m_now; }
    /** The text the analysis restarts on: vessel, polar signature and number of sessions. */
    [[nodiscard]] QString analysisKey() const;
    /** How many times the records were derived again (tests). */
    [[nodiscard]] int recomputations() const { return m_recomputations; }

Q_SIGNALS:
    void screenChanged();
    void filterChanged();
    void changed();

private:
    [[nodiscard]] const PerfPolar &polar() const;
    [[nodiscard]] const std::vector<PerfSessionItem> &sessions() const;
    void follow();
    void restartIfDue();
    /** Derives the texts again once the current event is handled, however many changes it brought. */
    void scheduleRecompute();
    void recompute();
    QCoro::Task<> tick(CancelToken cancel);

    std::optional<Services> m_services;
    QPointer<PerformanceScreenModel> m_screen;
    PerfProgressStore *m_progress = nullptr;
    std::optional<QString> m_user;
    QString m_vessel = QStringLiteral("demo");
    bool m_complete = false;
    QString m_runKey;
    CancelToken m_ticking;

    bool m_useFrom = false;
    bool m_useUntil = false;
    double m_from = 0;
    double m_until = 0;
    bool m_todayMode = false;
    PerfTrendPeriod m_period = PerfTrendPeriod::h24;
    std::optional<std::pair<int, int>> m_cell;
    double m_now = 0;

    PerfProgressRange m_range;
    PerfTrend m_trend;
    std::vector<PerfCoverageCell> m_coverage;
    std::vector<PerfAllureRow> m_chartRows;
    QString m_scoreText;
    QString m_deltaText;
    QString m_deltaSymbol;
    QString m_deltaRole;
    QString m_busyText;
    QString m_trendMessage;
    QString m_warningText;
    QList<PerfCoverageCellRow> m_cellList;
    QString m_detailText;
    bool m_detailMuted = true;
    int m_recomputations = 0;
    bool m_recomputeDue = false;
};
