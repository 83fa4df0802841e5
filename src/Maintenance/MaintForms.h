#pragma once

#include "Design/FileDialogs.h"
#include "Maintenance/MaintFormRules.h"
#include "Maintenance/MaintRecords.h"
#include "Maintenance/MaintStore.h"

#include <QCoro/QCoroTask>
#include <QtCore/QAbstractListModel>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QThreadPool>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>



/**
 * What the maintenance views look up: the vocabularies as {key, label, symbol, colorHex} lists
 * for their pickers, and the web links of purchase and document texts, opened through
 * ExternalLink. Main thread.
 */
class MaintViews : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(QVariantList priorities READ priorities CONSTANT)
    Q_PROPERTY(QVariantList statuses READ statuses CONSTANT)
    Q_PROPERTY(QVariantList families READ families CONSTANT)

public:
    using QObject::QObject;
    [[nodiscard]] static QVariantList categories();
    [[nodiscard]] static QVariantList priorities();
    [[nodiscard]] static QVariantList statuses();
    [[nodiscard]] static QVariantList families();
    /** The category's own colour "#rrggbb" ("" for an unknown key); the views draw it through Theme.ownColor. */
    [[nodiscard]] Q_INVOKABLE static QString categoryColorHex(const QString &category);
    /** Whether the text is a link the link button offers (http or https only). */
    [[nodiscard]] Q_INVOKABLE static bool isWebLink(const QString &text);
    /** Opens the text's web link in the user's browser; false when it is none or nothing opened it. */
    Q_INVOKABLE static bool openLink(const QString &text);
};

/**
 * The material list of the ticket form, edited in place: each change touches its own row alone,
 * so a keystroke in one row redraws that row only. Main thread.
 */
class MaintRequiredItemsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the ticket form")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(int toBuy READ toBuy NOTIFY toBuyChanged)
    /** "1 article à acheter", "3 articles à acheter". */
    Q_PROPERTY(QString toBuyText READ toBuyText NOTIFY toBuyChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, AcquiredRole, PurchaseUrlRole, HasLinkRole };

    explicit MaintRequiredItemsModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<MaintRequiredItem> items);
    [[nodiscard]] const std::vector<MaintRequiredItem> &items() const { return m_items; }
    [[nodiscard]] int toBuy() const { return m_toBuy; }
    [[nodiscard]] QString toBuyText() const;

    Q_INVOKABLE void setName(int row, const QString &name);
    Q_INVOKABLE void setAcquired(int row, bool acquired);
    Q_INVOKABLE void setPurchaseUrl(int row, const QString &url);
    /** Removes every entry with the row's id. */
    Q_INVOKABLE void remove(int row);
    /** Appends a blank entry with a fresh id. */
    Q_INVOKABLE void add();

Q_SIGNALS:
    void countChanged();
    void toBuyChanged();
    void edited();

private:
    void changed(int row, const QList<int> &roles);
    void recount();

    std::vector<MaintRequiredItem> m_items;
    int m_toBuy = 0;
};

/**
 * What the three maintenance forms share: the store they save through, their own message
 * (which hides the store's while present), the busy state, Cancel, and the requests to close
 * the sheet and to ask the screen for a deletion. Main thread.
 */
class MaintFormModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /** The error row's text: the form's own message, else the store's; empty for none. */
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(QString sheetTitle READ sheetTitle CONSTANT)
    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT)

public:
    /** The titles of the sheet and of its confirm button: the first pair for a new record, the second for an edit. */
    struct Titles
    {
        QString sheet, save, editSheet, editSave;
    };
    MaintFormModel(MaintStore &store, bool editing, const Titles &titles, QObject *parent = nullptr);

    [[nodiscard]] QString sheetTitle() const { return m_sheetTitle; }
    [[nodiscard]] QString saveTitle() const { return m_saveTitle; }
    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] QString localError() const { return m_localError; }
    [[nodiscard]] bool editing() const { return m_editing; }
    [[nodiscard]] MaintStore &store() const { return m_store; }

    /** Clears the store's message and closes the sheet; nothing is saved. */
    Q_INVOKABLE void cancel();
    /** Closes the sheet, then asks the screen to confirm the deletion of the record as it was opened. */
    Q_INVOKABLE void requestDelete();

Q_SIGNALS:
    void busyChanged();
    void errorChanged();
    void stateChanged();
    void closeRequested();
    /** After closeRequested: the screen confirms and deletes the record the form was opened on. */
    void deleteRequested();
    /** A save handed to the store came back: `saved` false leaves the sheet open with every edit. */
    void saveFinished(bool saved);

protected:
    /** What a cancelled form leaves behind that nothing will use (an invoice's uploaded document). */
    virtual void discardDraft() {}
    void setLocalError(const QString &text);
    /** Runs one of the store's saves; closes the sheet when it returns true. */
    QCoro::Task<> runSave(QCoro::Task<bool> save);
    template<typename T>
    void assign(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        Q_EMIT stateChanged();
    }

private:
    MaintStore &m_store;
    bool m_editing = false;
    QString m_sheetTitle;
    QString m_saveTitle;
    QString m_localError;
    /** The store's message shows only once it changed while the sheet is open: a sheet opens clean. */
    bool m_storeErrorSeen = false;
};

/** The ticket form: a new ticket or the edit of one, with its material list. */
class MaintTicketFormModel : public MaintFormModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the maintenance screen")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY stateChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY stateChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY stateChanged)
    Q_PROPERTY(QString priority READ priority WRITE setPriority NOTIFY stateChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY stateChanged)
    Q_PROPERTY(bool hasDueDate READ hasDueDate WRITE setHasDueDate NOTIFY stateChanged)
    /** The due day "yyyy-MM-dd" of the date-only picker, kept while "Échéance" is off. */
    Q_PROPERTY(QString dueDay READ dueDay WRITE setDueDay NOTIFY stateChanged)
    /** The stored due date as it was written, when it does not read as a day; empty otherwise. */
    Q_PROPERTY(QString unreadableDue READ unreadableDue NOTIFY stateChanged)
    Q_PROPERTY(QString dueEngineHours READ dueEngineHours WRITE setDueEngineHours NOTIFY stateChanged)
    Q_PROPERTY(QString estimatedHours READ estimatedHours WRITE setEstimatedHours NOTIFY stateChanged)
    Q_PROPERTY(QString estimatedCost READ estimatedCost WRITE setEstimatedCost NOTIFY stateChanged)
    /** "Temps réel passé" of an edited ticket ("2,5 h"); empty when none was spent. */
    Q_PROPERTY(QString actualHoursText READ actualHoursText CONSTANT)
    Q_PROPERTY(MaintRequiredItemsModel *items READ items CONSTANT)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)

public:
    MaintTicketFormModel(MaintStore &store, std::optional<MaintTicket> editing, QDate today, QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_state.title; }
    void setTitle(const QString &text) { assign(m_state.title, text); }
    [[nodiscard]] QString description() const { return m_state.description; }
    void setDescription(const QString &text) { assign(m_state.description, text); }
    [[nodiscard]] QString category() const;
    void setCategory(const QString &key);
    [[nodiscard]] QString priority() const;
    void setPriority(const QString &key);
    [[nodiscard]] QString status() const;
    void setStatus(const QString &key);
    [[nodiscard]] bool hasDueDate() const { return m_state.hasDueDate; }
    void setHasDueDate(bool on);
    [[nodiscard]] QString dueDay() const;
    /** A day "yyyy-MM-dd" picked: from then on the unreadable stored date is replaced. */
    void setDueDay(const QString &day);
    [[nodiscard]] QString unreadableDue() const { return m_state.unreadableDue; }
    [[nodiscard]] QString dueEngineHours() const { return m_state.dueEngineHours; }
    void setDueEngineHours(const QString &text) { assign(m_state.dueEngineHours, text); }
    [[nodiscard]] QString estimatedHours() const { return m_state.estimatedHours; }
    void setEstimatedHours(const QString &text) { assign(m_state.estimatedHours, text); }
    [[nodiscard]] QString estimatedCost() const { return m_state.estimatedCost; }
    void setEstimatedCost(const QString &text) { assign(m_state.estimatedCost, text); }
    [[nodiscard]] QString actualHoursText() const;
    [[nodiscard]] MaintRequiredItemsModel *items() { return &m_items; }
    [[nodiscard]] bool canSave() const { return MaintFormRules::canSaveTicket(state()); }
    [[nodiscard]] const std::optional<MaintTicket> &editedTicket() const { return m_editing; }
    /** The form's values, the material list included. */
    [[nodiscard]] MaintFormRules::TicketState state() const;

    /** Checks the fields and hands the dictionary to the store; ignored while a save runs. */
    Q_INVOKABLE void save();

private:
    std::optional<MaintTicket> m_editing;
    MaintFormRules::TicketState m_state;
    MaintRequiredItemsModel m_items;
};

/** The intervention form: new, new from a ticket, or the edit of one. */
class MaintEventFormModel : public MaintFormModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the maintenance screen")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY stateChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY stateChanged)
    Q_PROPERTY(QString performedDay READ performedDay WRITE setPerformedDay NOTIFY stateChanged)
    Q_PROPERTY(QString ticketId READ ticketId WRITE setTicketId NOTIFY stateChanged)
    Q_PROPERTY(QString engineHours READ engineHours WRITE setEngineHours NOTIFY stateChanged)
    Q_PROPERTY(QString laborHours READ laborHours WRITE setLaborHours NOTIFY stateChanged)
    Q_PROPERTY(QString cost READ cost WRITE setCost NOTIFY stateChanged)
    Q_PROPERTY(bool completeTicket READ completeTicket WRITE setCompleteTicket NOTIFY stateChanged)
    /** The switch that closes the ticket: a new intervention with a ticket chosen. */
    Q_PROPERTY(bool showsCompleteTicket READ showsCompleteTicket NOTIFY stateChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY stateChanged)
    /** {id, title} of "Aucun ticket lié" then every ticket of the log, in its order. */
    Q_PROPERTY(QVariantList ticketChoices READ ticketChoices NOTIFY choicesChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)

public:
    MaintEventFormModel(MaintStore &store, std::optional<MaintEvent> editing, std::optional<MaintTicket> ticket,
                        QDate today, QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_state.title; }
    void setTitle(const QString &text) { assign(m_state.title, text); }
    [[nodiscard]] QString category() const;
    void setCategory(const QString &key);
    [[nodiscard]] QString performedDay() const;
    void setPerformedDay(const QString &day);
    [[nodiscard]] QString ticketId() const { return m_state.ticketId; }
    void setTicketId(const QString &id) { assign(m_state.ticketId, id); }
    [[nodiscard]] QString engineHours() const { return m_state.engineHours; }
    void setEngineHours(const QString &text) { assign(m_state.engineHours, text); }
    [[nodiscard]] QString laborHours() const { return m_state.laborHours; }
    void setLaborHours(const QString &text) { assign(m_state.laborHours, text); }
    [[nodiscard]] QString cost() const { return m_state.cost; }
    void setCost(const QString &text) { assign(m_state.cost, text); }
    [[nodiscard]] bool completeTicket() const { return m_state.completeTicket; }
    void setCompleteTicket(bool on) { assign(m_state.completeTicket, on); }
    [[nodiscard]] bool showsCompleteTicket() const { return !editing() && !m_state.ticketId.isEmpty(); }
    [[nodiscard]] QString notes() const { return m_state.notes; }
    void setNotes(const QString &text) { assign(m_state.notes, text); }
    [[nodiscard]] QVariantList ticketChoices() const;
    [[nodiscard]] bool canSave() const { return MaintFormRules::canSaveEvent(m_state); }
    [[nodiscard]] const std::optional<MaintEvent> &editedEvent() const { return m_editing; }
    [[nodiscard]] const MaintFormRules::EventState &state() const { return m_state; }

    Q_INVOKABLE void save();

Q_SIGNALS:
    void choicesChanged();

private:
    std::optional<MaintEvent> m_editing;
    MaintFormRules::EventState m_state;
};

/** The invoice form, with the document picked in the file-open panel and read on a worker. */
class MaintInvoiceFormModel : public MaintFormModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the maintenance screen")
    Q_PROPERTY(QString vendor READ vendor WRITE setVendor NOTIFY stateChanged)
    Q_PROPERTY(QString invoiceNumber READ invoiceNumber WRITE setInvoiceNumber NOTIFY stateChanged)
    Q_PROPERTY(QString invoiceDay READ invoiceDay WRITE setInvoiceDay NOTIFY stateChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY stateChanged)
    Q_PROPERTY(QString family READ family WRITE setFamily NOTIFY stateChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY stateChanged)
    Q_PROPERTY(QString ticketId READ ticketId WRITE setTicketId NOTIFY stateChanged)
    Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY stateChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY stateChanged)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY stateChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY stateChanged)
    Q_PROPERTY(QString fileSizeText READ fileSizeText NOTIFY stateChanged)
    /** The edited invoice has a document and no file was picked in place of it. */
    Q_PROPERTY(bool showsCurrentDocument READ showsCurrentDocument NOTIFY stateChanged)
    /** A picked file is being read. */
    Q_PROPERTY(bool reading READ reading NOTIFY stateChanged)
    Q_PROPERTY(QVariantList ticketChoices READ ticketChoices NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList eventChoices READ eventChoices NOTIFY choicesChanged)

public:
    MaintInvoiceFormModel(MaintStore &store, std::optional<MaintInvoice> editing, QDate today,
                          QObject *parent = nullptr);

    [[nodiscard]] QString vendor() const { return m_state.vendor; }
    void setVendor(const QString &text) { assign(m_state.vendor, text); }
    [[nodiscard]] QString invoiceNumber() const { return m_state.invoiceNumber; }
    void setInvoiceNumber(const QString &text) { assign(m_state.invoiceNumber, text); }
    [[nodiscard]] QString invoiceDay() const;
    void setInvoiceDay(const QString &day);
    [[nodiscard]] QString category() const;
    void setCategory(const QString &key);
    [[nodiscard]] QString family() const;
    void setFamily(const QString &key);
    [[nodiscard]] QString amount() const { return m_state.amount; }
    void setAmount(const QString &text) { assign(m_state.amount, text); }
    [[nodiscard]] QString ticketId() const { return m_state.ticketId; }
    void setTicketId(const QString &id) { assign(m_state.ticketId, id); }
    [[nodiscard]] QString eventId() const { return m_state.eventId; }
    void setEventId(const QString &id) { assign(m_state.eventId, id); }
    [[nodiscard]] QString notes() const { return m_state.notes; }
    void setNotes(const QString &text) { assign(m_state.notes, text); }
    [[nodiscard]] bool hasFile() const { return m_state.file.has_value(); }
    [[nodiscard]] QString fileName() const { return m_state.file ? m_state.file->name : QString(); }
    [[nodiscard]] QString fileSizeText() const;
    [[nodiscard]] bool showsCurrentDocument() const { return !m_state.file && !m_state.documentUrl.isEmpty(); }
    [[nodiscard]] bool reading() const { return m_reading; }
    [[nodiscard]] QVariantList ticketChoices() const;
    [[nodiscard]] QVariantList eventChoices() const;
    [[nodiscard]] const std::optional<MaintInvoice> &editedInvoice() const { return m_editing; }
    [[nodiscard]] const MaintFormRules::InvoiceState &state() const { return m_state; }

    /** The panel that picks the document; tests answer it themselves. */
    void setFileDialog(FileDialogs::OpenOne dialog) { m_fileDialog = std::move(dialog); }
    void setReadPool(QThreadPool *pool) { m_pool = pool; }

    /** Shows the file-open panel (PDF, JPEG or PNG); the chosen file is read on a worker. */
    Q_INVOKABLE void pickFile();
    /** Reads a chosen file on a worker in place of the one picked before; a refusal keeps that one. */
    void takeFile(const QString &path);
    Q_INVOKABLE void removeFile();
    /** Asks the screen to open the invoice's current document, named by its supplier as stored. */
    Q_INVOKABLE void openCurrentDocument();
    Q_INVOKABLE void save();

Q_SIGNALS:
    void choicesChanged();
    void openDocumentRequested(const QString &url, const QString &name);
    /** A chosen file was read (or refused). */
    void fileTaken();

protected:
    void discardDraft() override { dropUpload(); }

private:
    /** Forgets the picked file's upload, asking the server to delete its document: no invoice will name it. */
    void dropUpload();

    std::optional<MaintInvoice> m_editing;
    MaintFormRules::InvoiceState m_state;
    /** The picked file's upload, kept across refused saves so that a retry sends it no second time. */
    std::shared_ptr<MaintStore::Upload> m_upload;
    FileDialogs::OpenOne m_fileDialog = FileDialogs::openOne;
    /** The form's own reader, so a pick never waits behind other work of the global pool. */
    std::unique_ptr<QThreadPool> m_ownPool;
    QThreadPool *m_pool = nullptr;
    bool m_reading = false;
};
