#pragma once

#include "Core/Clock.h"
#include "Maintenance/MaintScreenRules.h"
#include "Maintenance/MaintBudget.h"
#include "Maintenance/MaintShopping.h"
#include "Maintenance/MaintTicketsModel.h"

#include <QCoro/QCoroTask>
#include <QtCore/QAbstractListModel>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class MaintStore;
class NetworkMonitor;
class MaintFormModel;
class MaintTicketFormModel;
class MaintEventFormModel;
class MaintInvoiceFormModel;

/** The texts of one intervention's card in the journal. */
struct MaintLogCardText
{
    Q_GADGET
    QML_VALUE_TYPE(maintLogCardText)
    Q_PROPERTY(QString eventId MEMBER eventId)
    Q_PROPERTY(QString day MEMBER day)
    Q_PROPERTY(QString monthYear MEMBER monthYear)
    Q_PROPERTY(QString categoryLabel MEMBER categoryLabel)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString ticketLine MEMBER ticketLine)
    Q_PROPERTY(QString notes MEMBER notes)
    Q_PROPERTY(QString labor MEMBER labor)
    Q_PROPERTY(QString engine MEMBER engine)
    Q_PROPERTY(QString cost MEMBER cost)

public:
    QString eventId;
    QString day;
    QString monthYear;
    QString categoryLabel;
    QString category;
    QString title;
    QString ticketLine;
    QString notes;
    QString labor;
    QString engine;
    QString cost;
};

/**
 * The journal of interventions as the log tab lists it, in the store's order, as rows of as
 * many cards as the width holds (`MaintScreenRules::journalColumns`). It keeps no copy: a card's
 * texts (day, month, category, linked ticket, facts) are made when the view asks for them, so
 * only the rows in view cost anything. Main thread.
 */
class MaintLogListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the maintenance screen")
    /** Rows of cards. */
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    /** Interventions. */
    Q_PROPERTY(int cardCount READ cardCount NOTIFY countChanged)
    /** The width the rows are laid out in, set by the view; it gives the columns. */
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY columnsChanged)
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)
    /** The width of one card in the row. */
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY columnsChanged)

public:
    enum Role {
        FirstRole = Qt::UserRole + 1, ///< the index of the row's first intervention
        CardsRole,                    ///< how many cards the row holds
    };

    explicit MaintLogListModel(MaintStore &store, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int cardCount() const { return m_count; }
    [[nodiscard]] double availableWidth() const { return m_width; }
    void setAvailableWidth(double width);
    [[nodiscard]] int columns() const { return m_columns; }
    [[nodiscard]] double cardWidth() const;
    /** The card of the intervention at `index` in the store's order; empty texts beyond the log. */
    Q_INVOKABLE [[nodiscard]] MaintLogCardText card(int index) const;

Q_SIGNALS:
    void countChanged();
    void columnsChanged();

private:
    MaintStore &m_store;
    int m_count = 0;
    double m_width = 0;
    int m_columns = 1;
};

/**
 * The maintenance screen's state over the maintenance store: the vessel it shows (loaded at
 * each change, nothing without one), the section (kept in the settings), the sheet with its
 * form, the deletion awaiting its confirmation, the banners' texts and the attachment opened in
 * the preview. Forms never delete: they ask, and the screen confirms 0.35 s after their sheet
 * closed. Main thread only.
 */
class MaintScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString vesselId READ vesselId WRITE setVesselId NOTIFY vesselIdChanged)
    Q_PROPERTY(bool hasVessel READ hasVessel NOTIFY vesselIdChanged)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QVariantList tabOptions READ tabOptions CONSTANT)
    /** The first load of a vessel without cache runs: only the placeholder shows. */
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString offlineBanner READ offlineBanner NOTIFY stateChanged)
    /** How many records of the log did not read and are not shown; empty when all did. */
    Q_PROPERTY(QString skippedNotice READ skippedNotice NOTIFY stateChanged)
    Q_PROPERTY(bool showsErrorRow READ showsErrorRow NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool openingDocument READ openingDocument NOTIFY stateChanged)
    /** "" without sheet, else "ticket", "event", "invoice", "shopping" or "settings". */
    Q_PROPERTY(QString sheetKind READ sheetKind NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetId READ sheetId NOTIFY sheetChanged)
    Q_PROPERTY(QObject *form READ form NOTIFY sheetChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletionChanged)
    Q_PROPERTY(QString deletionTitle READ deletionTitle NOTIFY deletionChanged)
    Q_PROPERTY(QString deletionMessage READ deletionMessage NOTIFY deletionChanged)
    /** The local copy of the attachment to preview; empty for none. */
    Q_PROPERTY(QString previewPath READ previewPath NOTIFY previewChanged)
    Q_PROPERTY(QString previewName READ previewName NOTIFY previewChanged)
    Q_PROPERTY(MaintLogListModel *log READ log CONSTANT)
    Q_PROPERTY(MaintTicketListModel *tickets READ tickets CONSTANT)
    Q_PROPERTY(MaintBudgetModel *budget READ budget CONSTANT)
    Q_PROPERTY(MaintShoppingListModel *shopping READ shopping CONSTANT)

public:
    /** The settings key of the section shown. */
    static inline const QString kTabKey = QStringLiteral("maintenance.tab");

    struct Services
    {
        MaintStore &store;
        NetworkMonitor &network;
        Clock &clock;
        /** Whether an account is signed in (documents are the account's). */
        std::function<bool()> signedIn;
        /** Fetches a server document into the private folder; its local path. */
        std::function<QCoro::Task<QString>(QString link, QString name)> download;
        /** Opens a web link in the user's browser. */
        std::function<bool(const QUrl &)> openExternal;
        /** The server's address, against which an attachment's host is compared. */
        std::function<QUrl()> baseUrl;
    };

    /** The screen over the program's stores. */
    explicit MaintScreenModel(QObject *parent = nullptr);
    MaintScreenModel(Services services, QObject *parent = nullptr);
    ~MaintScreenModel() override;

    [[nodiscard]] QString vesselId() const { return m_vesselId; }
    /** Another vessel closes the sheet, drops late downloads and loads its log; "" shows the empty state. */
    void setVesselId(const QString &id);
    [[nodiscard]] bool hasVessel() const { return !m_vesselId.isEmpty(); }
    [[nodiscard]] QString tab() const { return MaintScreenRules::raw(m_tab); }
    void setTab(const QString &raw);
    [[nodiscard]] static QVariantList tabOptions() { return MaintScreenRules::tabOptions(); }

    [[nodiscard]] bool showsPlaceholder() const;
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] QString offlineBanner() const;
    [[nodiscard]] QString skippedNotice() const;
    [[nodiscard]] bool showsErrorRow() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool openingDocument() const { return m_downloads.opening(); }

    [[nodiscard]] const std::optional<MaintSheet> &sheet() const { return m_sheet; }
    [[nodiscard]] QString sheetKind() const { return m_sheet ? m_sheet->kindKey() : QString(); }
    [[nodiscard]] QString sheetId() const { return m_sheet ? m_sheet->id() : QString(); }
    [[nodiscard]] QObject *form() const;
    /** Shows the sheet (replacing the one on screen), with its form for the three record sheets. */
    void openSheet(MaintSheet sheet);
    Q_INVOKABLE void newTicket();
    Q_INVOKABLE void newEvent();
    Q_INVOKABLE void newInvoice();
    /** The log tab's edit of an intervention, by id; an id the log lacks does nothing. */
    Q_INVOKABLE void editEvent(const QString &eventId);
    Q_INVOKABLE void closeSheet();

    [[nodiscard]] const std::optional<MaintDeletion> &deletion() const { return m_deletion; }
    [[nodiscard]] bool deleting() const { return m_deletion.has_value(); }
    [[nodiscard]] QString deletionTitle() const { return m_deletion ? m_deletion->title() : QString(); }
    [[nodiscard]] QString deletionMessage() const { return m_deletion ? m_deletion->message() : QString(); }
    /** Asks to confirm a deletion, replacing one pending. */
    void requestDeletion(MaintDeletion deletion);
    /** The same, 0.35 s from now: a form's request, once its sheet has gone. */
    void requestDeletionLater(MaintDeletion deletion);
    Q_INVOKABLE void requestEventDeletion(const QString &eventId);
    /** The tickets tab's actions on a ticket, by id; an id the log lacks does nothing. */
    Q_INVOKABLE void editTicket(const QString &ticketId);
    Q_INVOKABLE void logTicket(const QString &ticketId);
    Q_INVOKABLE void requestTicketDeletion(const QString &ticketId);
    /** The budget tab's actions on an invoice, by id; an id the log lacks does nothing. */
    Q_INVOKABLE void editInvoice(const QString &invoiceId);
    Q_INVOKABLE void requestInvoiceDeletion(const QString &invoiceId);
    Q_INVOKABLE void openInvoiceDocument(const QString &invoiceId);
    /** The sheet "Budget & prévisions" of the current year. */
    Q_INVOKABLE void openBudgetSettings();
    /** The shopping tab's edit of a free item, by id. */
    Q_INVOKABLE void editShoppingItem(const QString &itemId);
    /** The current year in the local calendar, as the budget tab shows it. */
    [[nodiscard]] int currentYear() const;
    /** Deletes the record shown, when it still belongs to the vessel shown; the dialog closes either way. */
    Q_INVOKABLE void confirmDeletion();
    Q_INVOKABLE void cancelDeletion();

    /** Opens an invoice's attachment: a web page on another host in the browser, the server's document in the preview. */
    Q_INVOKABLE void openDocument(const QString &link, const QString &name);
    [[nodiscard]] QString previewPath() const { return m_previewPath; }
    [[nodiscard]] QString previewName() const { return m_previewName; }
    Q_INVOKABLE void closePreview();

    Q_INVOKABLE void dismissError();
    /** Loads the vessel's log again; nothing without a vessel. */
    Q_INVOKABLE void refresh();

    [[nodiscard]] MaintLogListModel *log() { return &m_log; }
    [[nodiscard]] MaintTicketListModel *tickets() { return &m_tickets; }
    [[nodiscard]] MaintBudgetModel *budget() { return &m_budget; }
    [[nodiscard]] MaintShoppingListModel *shopping() { return &m_shopping; }

Q_SIGNALS:
    void vesselIdChanged();
    void tabChanged();
    void stateChanged();
    void sheetChanged();
    void deletionChanged();
    void previewChanged();

private:
    void setSheet(std::optional<MaintSheet> sheet, std::unique_ptr<MaintFormModel> form);
    void wireForm(MaintFormModel &form, std::optional<MaintDeletion> deletion);
    QCoro::Task<> download(QString link, QString name);
    QCoro::Task<> performDeletion(MaintDeletion deletion);

    Services m_services;
    MaintLogListModel m_log;
    MaintTicketListModel m_tickets;
    MaintBudgetModel m_budget;
    MaintShoppingListModel m_shopping;
    QString m_vesselId;
    MaintTab m_tab = MaintTab::tickets;
    std::optional<MaintSheet> m_sheet;
    std::unique_ptr<MaintFormModel> m_form;
    std::optional<MaintDeletion> m_deletion;
    Clock::TimerId m_deletionTimer{};
    bool m_deletionTimerSet = false;
    MaintScreenRules::Downloads m_downloads;
    QString m_previewPath;
    QString m_previewName;
};
