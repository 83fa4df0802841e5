#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Engine/GeoFeature.h"
#include "Engine/MapEngine.h"
#include "Logbook/LogbookEntry.h"
#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookTraceCanvas.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <span>
#include <vector>

/** What the outing trace map sends its page and reads back from it. Pure: no state, any thread. */
namespace LogbookTraceMapRules {

inline constexpr char16_t kTraceOverlay[] = u"logbook-trace";
inline constexpr char16_t kEntriesOverlay[] = u"logbook-entries";
inline constexpr int kTraceZ = 10;
inline constexpr int kEntriesZ = 20;
inline constexpr char16_t kTraceColor[] = u"#0369a1";
inline constexpr double kMobSize = 1.3;

/** The box of a track, west before east; across 180° east passes 180 (longitudes unwrapped). */
struct Bounds
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    friend bool operator==(const Bounds &, const Bounds &) = default;
};

/** The points of `trace` that can be mapped: finite, latitude within ±90°. */
[[nodiscard]] std::vector<LogbookTracePoint> mappable(std::span<const LogbookTracePoint> trace);
/**
 * The track's positions as drawn: each longitude carried on from the one before by the shorter
 * way round, so a track across 180° is one line there and not one around the world.
 */
[[nodiscard]] std::vector<GeoPosition> unwrapped(std::span<const LogbookTracePoint> trace);
/** The number of track points, "-", then each entry's id, revision and deletion time (0 when none). */
[[nodiscard]] QString overlayKey(std::size_t tracePoints, std::span<const LogbookEntry> entries);
/** The values merged into the page's "init": the first point, zoom 9, the standard base, the theme. */
[[nodiscard]] JSONValue::Object initialValues(const LogbookTracePoint &first, const QString &theme);
/** The line with its casing, "start" on the first point and "finish" on the last. */
[[nodiscard]] std::vector<GeoFeature> traceFeatures(std::span<const LogbookTracePoint> trace);
/**
 * The arguments of "setOverlay" for the track: traceFeatures() as the page's tables, the line's
 * positions as the steps between their millionths of a degree, which the page reads back as that
 * FeatureCollection.
 */
[[nodiscard]] QByteArray traceOverlayArguments(std::span<const LogbookTracePoint> trace);
/** One "entry" marker per located entry that is not deleted, in entry order, placed to a millionth of a degree. */
[[nodiscard]] std::vector<GeoFeature> entryFeatures(std::span<const LogbookEntry> entries);
/**
 * The arguments of "setOverlay" for the entries: entryFeatures() as the page's table of points,
 * the colours, icons and labels their categories repeat written once.
 */
[[nodiscard]] QByteArray entriesOverlayArguments(std::span<const LogbookEntry> entries);
/** The box of the track alone; none for an empty track. */
[[nodiscard]] std::optional<Bounds> bounds(std::span<const LogbookTracePoint> trace);
/** The arguments of "fitBounds" for `box`: padding 20, zoom at most 12. */
[[nodiscard]] JSONValue fitArguments(const Bounds &box);
/**
 * The entry id a "tap" event selects: the "id" of the first hit of the entries overlay. None
 * when the event is no tap, has no list of hits, hit no entry marker or its id is not a text:
 * the selection then stays as it is.
 */
[[nodiscard]] std::optional<QString> tappedEntryId(const QString &type, const JSONValue &body);

} // namespace LogbookTraceMapRules

/**
 * The trace map of one past outing: a map engine of its own named "logbook", the track with
 * its start and finish, one marker per located journal entry, fitted to the track; a tapped
 * marker selects its entry for the popover. Under two points there is nothing to map and the
 * view shows the static drawing, which this model keeps fed. While shown it listens to its
 * engine and draws whenever `overlayKey` changes; hidden or gone, it stops listening and its
 * drawing is cancelled, so a late tap or page answer touches nothing. Main thread only.
 */
class LogbookTraceMapModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(MapEngine *engine READ engine NOTIFY engineChanged)
    Q_PROPERTY(LogbookHistoryModel *history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(LogbookJournalModel *journal READ journal WRITE setJournal NOTIFY journalChanged)
    Q_PROPERTY(LogbookTraceCanvas *canvas READ canvas WRITE setCanvas NOTIFY canvasChanged)
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool mapShown READ mapShown NOTIFY traceChanged)
    Q_PROPERTY(QString overlayKey READ overlayKey NOTIFY overlayKeyChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap selectedSummary READ selectedSummary NOTIFY selectionChanged)

public:
    /** For QML: the model makes its own "logbook" engine with a web view once created. */
    explicit LogbookTraceMapModel(QObject *parent = nullptr);
    /** A model drawing on `engine`, which it does not own. */
    explicit LogbookTraceMapModel(MapEngine &engine, QObject *parent = nullptr);
    /** Stops listening and cancels the drawing in flight. */
    ~LogbookTraceMapModel() override;

    [[nodiscard]] MapEngine *engine() const { return m_engine; }

    /** A history model whose track the map follows; none keeps the track it was given. */
    [[nodiscard]] LogbookHistoryModel *history() const { return m_history; }
    void setHistory(LogbookHistoryModel *history);
    /** A journal model whose entries the map follows; none keeps the entries it was given. */
    [[nodiscard]] LogbookJournalModel *journal() const { return m_journal; }
    void setJournal(LogbookJournalModel *journal);
    /** The static drawing shown under two points: given the same track and entries. */
    [[nodiscard]] LogbookTraceCanvas *canvas() const { return m_canvas; }
    void setCanvas(LogbookTraceCanvas *canvas);

    /** The track, in time order; points that cannot be mapped are left out. */
    void setTrace(std::span<const LogbookTracePoint> trace);
    [[nodiscard]] const std::vector<LogbookTracePoint> &trace() const { return m_trace; }
    void setEntries(std::vector<LogbookEntry> entries);
    [[nodiscard]] const std::vector<LogbookEntry> &entries() const { return m_entries; }

    /** The program's theme ("light", "dark", "nightRed"): the page's look, and the initial "theme". */
    [[nodiscard]] QString theme() const { return m_theme; }
    void setTheme(const QString &theme);
    /** Whether the map view is on screen: shown, it configures the page once, listens and draws. */
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);

    /** Two mappable points or more: the map, else the static drawing. */
    [[nodiscard]] bool mapShown() const { return m_trace.size() > 1; }
    [[nodiscard]] QString overlayKey() const { return m_overlayKey; }
    [[nodiscard]] bool configured() const { return m_configured; }
    [[nodiscard]] const std::optional<QUuid> &listener() const { return m_listener; }
    [[nodiscard]] bool listening() const { return m_listening; }

    [[nodiscard]] const std::optional<LogbookEntry> &selected() const { return m_selected; }
    [[nodiscard]] bool hasSelection() const { return m_selected.has_value(); }
    /** LogbookEntrySummary::describe of the selected entry; empty without one. */
    [[nodiscard]] QVariantMap selectedSummary() const;
    /** The popover closed. */
    Q_INVOKABLE void clearSelection();

    /** Sends both overlays once the page is ready, then fits the map to the track. */
    QCoro::Task<> draw();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void engineChanged();
    void historyChanged();
    void journalChanged();
    void canvasChanged();
    void themeChanged();
    void shownChanged();
    void traceChanged();
    void overlayKeyChanged();
    void selectionChanged();

private:
    /** Shown with two points or more: configured, listening and drawing. */
    void updateActive();
    void configure();
    void handle(const EngineEvent &event);
    void startDraw();
    void stopDraw();
    void updateKey();
    void feedCanvas();
    void setSelected(std::optional<LogbookEntry> entry);

    QPointer<MapEngine> m_engine;
    QPointer<LogbookHistoryModel> m_history;
    QPointer<LogbookJournalModel> m_journal;
    QPointer<LogbookTraceCanvas> m_canvas;
    QMetaObject::Connection m_historyFollowed;
    QMetaObject::Connection m_journalFollowed;
    QMetaObject::Connection m_readyFollowed;
    std::vector<LogbookTracePoint> m_trace;
    std::vector<LogbookEntry> m_entries;
    QString m_theme;
    QString m_overlayKey;
    bool m_shown = false;
    bool m_active = false;
    bool m_configured = false;
    bool m_listening = false;
    std::optional<QUuid> m_listener;
    std::optional<LogbookEntry> m_selected;
    /** The drawing in flight: cancelled by the next one, by hiding and by the model going. */
    CancelToken m_drawing;
    /** The key last drawn on the page, none before its first drawing. */
    std::optional<QString> m_drawnKey;
};
