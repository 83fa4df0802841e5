#pragma once

#include "Logbook/LogbookExportSheetModel.h"
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookRows.h"
#include "Logbook/LogbookViewRows.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class LogbookEntryFormModel;
class LogbookEntryListModel;
class LogbookJournalModel;
class LogbookOutbox;

/**
 * The journal block of an outing page over the page's journal model and recorded history:
 * the offline and error states, the day cards, the filters and the cadence, the merged rows
 * (handed to its entry list), the category picker, a fresh entry form for each new entry or
 * correction, and the export sheet. It loads nothing by itself, except again each time the
 * outbox delivers queued entries. Main thread only.
 */
class LogbookJournalSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the outing page with its journal.")
    Q_PROPERTY(LogbookEntryListModel *list READ list CONSTANT)
    Q_PROPERTY(bool offline READ offline NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool firstLoading READ firstLoading NOTIFY stateChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY stateChanged)
    Q_PROPERTY(QList<LogbookDayCard> dayCards READ dayCards NOTIFY stateChanged)
    Q_PROPERTY(int cadence READ cadence NOTIFY stateChanged)
    Q_PROPERTY(QList<LogbookCadenceRow> cadences READ cadences CONSTANT)
    Q_PROPERTY(QList<LogbookCategoryRow> categories READ categories CONSTANT)
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
    Q_PROPERTY(bool showPeriodic READ showPeriodic NOTIFY filtersChanged)
    Q_PROPERTY(bool showPosts READ showPosts NOTIFY filtersChanged)
    Q_PROPERTY(bool showDeleted READ showDeleted NOTIFY filtersChanged)
    Q_PROPERTY(QString postsChipTitle READ postsChipTitle NOTIFY stateChanged)
    Q_PROPERTY(LogbookEntryFormModel *form READ form NOTIFY formChanged)
    Q_PROPERTY(LogbookExportSheetModel *exportSheet READ exportSheet NOTIFY exportSheetChanged)

public:
    LogbookJournalSectionModel(LogbookJournalModel &model, std::vector<LogbookHistoryPoint> points,
                               LogbookOutbox &outbox, QObject *parent = nullptr);
    ~LogbookJournalSectionModel() override;

    /** How the export sheet reaches the desktop; the desktop's own unless set. */
    void setExportSheetServices(LogbookExportSheetModel::Services services) { m_sheetServices = std::move(services); }

    /** The outing's loaded history, for the entry forms' context and the export trace. */
    void setPoints(std::vector<LogbookHistoryPoint> points) { m_points = std::move(points); }

    [[nodiscard]] LogbookEntryListModel *list() const { return m_list; }
    [[nodiscard]] bool offline() const;
    [[nodiscard]] QString errorText() const;
    /** Loading with nothing to show yet: the progress line stands in for the list. */
    [[nodiscard]] bool firstLoading() const;
    [[nodiscard]] bool canExport() const;
    /** A card of each day summary, in the journal's order. */
    [[nodiscard]] QList<LogbookDayCard> dayCards() const;
    [[nodiscard]] int cadence() const;
    /** Each cadence offered. */
    [[nodiscard]] QList<LogbookCadenceRow> cadences() const;
    /** The eleven categories, in catalogue order. */
    [[nodiscard]] QList<LogbookCategoryRow> categories() const;
    [[nodiscard]] bool picking() const { return m_picking; }
    [[nodiscard]] bool showPeriodic() const { return m_filters.periodic; }
    [[nodiscard]] bool showPosts() const { return m_filters.posts; }
    [[nodiscard]] bool showDeleted() const { return m_filters.deleted; }
    [[nodiscard]] QString postsChipTitle() const;
    [[nodiscard]] LogbookEntryFormModel *form() const { return m_form; }
    [[nodiscard]] LogbookExportSheetModel *exportSheet() const { return m_exportSheet; }
    /** The route the export draws. */
    [[nodiscard]] std::vector<LogbookTracePoint> exportTrace() const;

    Q_INVOKABLE void togglePicker();
    /** "periodic", "posts" or "deleted". */
    Q_INVOKABLE void toggleFilter(const QString &filter);
    Q_INVOKABLE void chooseCadence(int hours);
    Q_INVOKABLE void retry();
    /** Opens a fresh form for a new entry of the category (its raw value); closes the picker. */
    Q_INVOKABLE void compose(const QString &category);
    /** Opens a fresh form correcting the entry; closes the picker. */
    void correct(const LogbookEntry &entry);
    Q_INVOKABLE void closeForm();
    /** Opens the export sheet while a journal is held. */
    Q_INVOKABLE void openExport();
    Q_INVOKABLE void closeExport();

Q_SIGNALS:
    void stateChanged();
    void pickingChanged();
    void filtersChanged();
    void formChanged();
    void exportSheetChanged();

private:
    void rebuildRows();
    void openForm(LogbookCategory category, std::optional<LogbookEntry> editing);
    void setPicking(bool picking);

    QPointer<LogbookJournalModel> m_model;
    std::vector<LogbookHistoryPoint> m_points;
    LogbookOutbox &m_outbox;
    LogbookEntryListModel *m_list = nullptr;
    LogbookRowFilters m_filters{true, true, true};
    bool m_picking = false;
    LogbookEntryFormModel *m_form = nullptr;
    LogbookExportSheetModel *m_exportSheet = nullptr;
    std::optional<LogbookExportSheetModel::Services> m_sheetServices;
};
