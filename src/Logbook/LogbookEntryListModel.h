#pragma once

#include "Logbook/LogbookEntry.h"
#include "Logbook/LogbookRows.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class LogbookJournalModel;

/**
 * The rows of one outing's journal as cards: entries with their marks, folding, actions and
 * archived versions (fetched once per entry while the list lives), periodic positions and
 * moments. Deletion goes through a sheet whose reason is cut to 300 user-perceived characters
 * and trimmed; its error stays with the reason. The rows come from the section; their texts
 * are made when a view asks for them. Main thread only.
 */
class LogbookEntryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the journal section.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString openId READ openId NOTIFY openIdChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(QString reason READ reason NOTIFY reasonChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY busyChanged)

public:
    static inline const QString kHistoryFailedText = QStringLiteral("Historique indisponible pour le moment.");
    static inline const QString kDeleteFailedText = QStringLiteral("Suppression impossible.");

    enum Role {
        KindRole = Qt::UserRole + 1,
        RowIdRole,
        EntryIdRole,
        TitleRole,
        NoteRole,
        StatusLeadRole,
        MarksRole,
        DeletedRole,
        PendingRole,
        OpenRole,
        CanCorrectRole,
        CanDeleteRole,
        ShowVersionsRole,
        ShowArchiveRole,
        HistoryLoadingRole,
        HistoryShownRole,
        HistoryRole,
        SummaryRole,
        CategoryRole,
        SlotTimeRole,
        PositionRole,
        FiguresRole,
        CompactFiguresRole,
        PostHeadingRole,
        BodyRole,
    };

    using EditHandler = std::function<void(const LogbookEntry &)>;

    explicit LogbookEntryListModel(LogbookJournalModel &model, QObject *parent = nullptr);

    /** New rows from the section; the same records in the same order keep the list's items. */
    void setRows(std::vector<LogbookRow> rows);
    [[nodiscard]] const std::vector<LogbookRow> &rows() const { return m_rows; }
    void setWithDay(bool withDay);
    /** What "Corriger" asks of the owner. */
    void setEditHandler(EditHandler handler) { m_onEdit = std::move(handler); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] QString openId() const { return m_openId.value_or(QString()); }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool deleting() const { return m_deleting.has_value(); }
    [[nodiscard]] const std::optional<LogbookEntry> &deletingEntry() const { return m_deleting; }
    [[nodiscard]] QString reason() const { return m_reason; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString confirmLabel() const;
    /** The versions fetched for an entry; none until fetched. */
    [[nodiscard]] const std::vector<LogbookEntryRevision> *history(const QString &entryId) const;
    [[nodiscard]] bool isLoadingHistory(const QString &entryId) const { return m_loadingHistory.contains(entryId); }

    /** Unfolds the entry, folding any other; folds it when it is the open one. */
    Q_INVOKABLE void toggle(const QString &entryId);
    /** Asks the owner to correct the entry (neither deleted nor pending). */
    Q_INVOKABLE void correct(const QString &entryId);
    /** Fetches the entry's archived versions, at most once while the list lives. */
    Q_INVOKABLE void loadHistory(const QString &entryId);
    /** Opens the delete sheet of the entry with an empty reason. */
    Q_INVOKABLE void beginDelete(const QString &entryId);
    /** Keeps the first 300 user-perceived characters; returns what it kept. */
    Q_INVOKABLE QString setReason(const QString &text);
    /** Archives the entry with the trimmed reason; a failure keeps the sheet, the reason and the error. */
    Q_INVOKABLE void confirmDelete();
    /** Closes the delete sheet; ignored while a deletion runs. */
    Q_INVOKABLE void cancelDelete();

Q_SIGNALS:
    void countChanged();
    void openIdChanged();
    void errorChanged();
    void deletingChanged();
    void reasonChanged();
    void busyChanged();

private:
    [[nodiscard]] const LogbookEntry *entry(const QString &entryId) const;
    [[nodiscard]] int rowOfEntry(const QString &entryId) const;
    void entryChanged(const QString &entryId);
    void setError(std::optional<QString> error);
    void setBusy(bool busy);
    void setDeleting(std::optional<LogbookEntry> entry);
    void setReasonText(const QString &reason);
    [[nodiscard]] QVariant entryData(const LogbookEntry &entry, int role) const;

    QPointer<LogbookJournalModel> m_model;
    std::vector<LogbookRow> m_rows;
    bool m_withDay = false;
    EditHandler m_onEdit;
    std::optional<QString> m_openId;
    std::optional<QString> m_error;
    std::optional<LogbookEntry> m_deleting;
    QString m_reason;
    bool m_busy = false;
    QHash<QString, std::vector<LogbookEntryRevision>> m_history;
    QSet<QString> m_loadingHistory;
};
