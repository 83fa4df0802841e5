#pragma once

#include "Core/Async.h"
#include "Logbook/LogbookDetailModel.h"
#include "Logbook/LogbookNavigationEditorModel.h"
#include "Logbook/LogbookScreenTexts.h"
#include "Logbook/LogbookTraceCanvas.h"
#include "Logbook/LogbookViewRows.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class Clock;
class LogbookOutbox;
class LogbookStore;
class NetworkMonitor;

/**
 * The logbook screen's state over the logbook store: the vessel task (attach, then the outbox's
 * resume; run again for another vessel, nothing without one), how many outings show (six, six
 * more at each step of the pager, six again when the mode or the range changes), the editor
 * sheet's draft, the window awaiting deletion, the outing pages opened, and every text the
 * screen draws, rebuilt from the store's lists when they or its flags change. It keeps no copy
 * of the lists. Main thread only.
 */
class LogbookScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString vesselId READ vesselIdText WRITE setVesselIdText NOTIFY vesselIdChanged)
    Q_PROPERTY(bool hasVessel READ hasVessel NOTIFY vesselIdChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(int rangeDays READ rangeDays WRITE setRangeDays NOTIFY changed)
    Q_PROPERTY(QVariantList modeOptions READ modeOptions NOTIFY changed)
    Q_PROPERTY(QVariantList rangeOptions READ rangeOptions CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    /** "failed", "empty", "loading" or "list". */
    Q_PROPERTY(QString listState READ listState NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed)
    Q_PROPERTY(QString emptyButton READ emptyButton NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY changed)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QList<LogbookMonthRow> sections READ sections NOTIFY changed)
    Q_PROPERTY(bool pagerShown READ pagerShown NOTIFY changed)
    Q_PROPERTY(QString pagerButton READ pagerButton NOTIFY changed)
    Q_PROPERTY(QString pagerLine READ pagerLine NOTIFY changed)
    Q_PROPERTY(QString offlineBanner READ offlineBanner NOTIFY changed)
    Q_PROPERTY(LogbookNavigationEditorModel *editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deletingChanged)

public:
    struct Services
    {
        LogbookStore &store;
        NetworkMonitor &network;
        LogbookOutbox &outbox;
        Clock &clock;
        /** Makes the page of an opened outing; empty: a page over the program's stores. */
        std::function<LogbookDetailModel *(const LogbookOuting &)> page;
    };

    /** The screen over the program's stores. */
    explicit LogbookScreenModel(QObject *parent = nullptr);
    explicit LogbookScreenModel(Services services, QObject *parent = nullptr);
    ~LogbookScreenModel() override;

    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }
    /** Another vessel attaches the store to it, then resumes its outbox; none does nothing. */
    void setVesselId(std::optional<QString> vesselId);
    [[nodiscard]] QString vesselIdText() const { return m_vesselId.value_or(QString()); }
    void setVesselIdText(const QString &vesselId);
    [[nodiscard]] bool hasVessel() const { return m_vesselId.has_value(); }

    [[nodiscard]] QString mode() const;
    void setMode(const QString &mode);
    [[nodiscard]] int rangeDays() const;
    void setRangeDays(int days);
    /** {value, label} of "Vue jour" and the navigations. */
    [[nodiscard]] QVariantList modeOptions() const;
    [[nodiscard]] QVariantList rangeOptions() const;
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] QString listState() const;
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] QString emptyButton() const;
    [[nodiscard]] QString error() const;

    [[nodiscard]] int visibleCount() const { return m_visibleCount; }
    /** The pager's step: six more, never past the list. */
    Q_INVOKABLE void showMore();

    [[nodiscard]] QString modeLabel() const;
    /** {label, value, unit} of each totals tile; empty for an empty list. */
    [[nodiscard]] QVariantList tiles() const;
    /**
     * {key, label, totals, outings} of each month section shown; each outing is its card's
     * texts: {id, record, navigation, title, span, duration, wind, windAverage, windMaximum,
     * windDirection, windRotation, distance, averageSog, maximumSog, positions, today,
     * accessibleName, deleteName}.
     */
    [[nodiscard]] QList<LogbookMonthRow> sections() const;
    /** The id of the record outing, empty without one. */
    [[nodiscard]] QString recordId() const;
    [[nodiscard]] bool pagerShown() const;
    [[nodiscard]] QString pagerButton() const;
    [[nodiscard]] QString pagerLine() const;
    /** Empty while no banner shows. */
    [[nodiscard]] QString offlineBanner() const;

    /** The three refresh actions: a load of the store and nothing else. */
    Q_INVOKABLE void refresh();

    [[nodiscard]] LogbookNavigationEditorModel *editor() const { return m_editor; }
    /** Opens the editor on a new window (no id) or on the navigation window `id`; nothing while it is open. */
    Q_INVOKABLE void openEditor(const QString &id = {});
    Q_INVOKABLE void closeEditor();

    [[nodiscard]] bool deleting() const { return m_deleting.has_value(); }
    [[nodiscard]] QString deleteMessage() const;
    /** Asks to delete the navigation window `id`; a day or an unknown id asks nothing. */
    Q_INVOKABLE void askDelete(const QString &id);
    /** Deletes the window that awaited confirmation, once, and closes the dialog. */
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

    /** The page of the outing `id`, owned by the screen until released; null for an unknown id. */
    Q_INVOKABLE LogbookDetailModel *openOuting(const QString &id);
    /** The page went back off the stack. */
    Q_INVOKABLE void releaseOuting(LogbookDetailModel *page);
    /** Gives the card's thumbnail the outing's track. */
    Q_INVOKABLE void drawTrace(LogbookTraceCanvas *canvas, const QString &id) const;

Q_SIGNALS:
    void changed();
    void vesselIdChanged();
    void editorChanged();
    void deletingChanged();

private:
    /** The lists made again for their next reader, then `changed`. */
    void touch();
    void resetVisible();
    [[nodiscard]] const LogbookOuting *find(const QString &id) const;
    QCoro::Task<> attachVessel(QString vesselId, Generation::Ticket ticket);

    Services m_services;
    std::optional<QString> m_vesselId;
    /** Bumped at each change of vessel: an earlier attach resumes no outbox. */
    Generation m_vesselTask;
    int m_visibleCount = LogbookScreenTexts::kPageStep;
    LogbookNavigationEditorModel *m_editor = nullptr;
    std::optional<LogbookOuting> m_deleting;
    std::vector<QPointer<LogbookDetailModel>> m_pages;
    /** Made once per change: every binding of the view reads the same lists. */
    mutable std::optional<QVariantList> m_tiles;
    mutable std::optional<QList<LogbookMonthRow>> m_sections;
};
