#pragma once

#include "Core/JSONValue.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintRecords.h"
#include "Maintenance/MaintVocabulary.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>
#include <vector>

/**
 * The rules of the ticket, intervention and invoice forms, apart from their views: what a form
 * opens with, when it may be saved, and the field dictionary it hands to the store, or the
 * French message that stops the save. A number field holds the text typed; an empty one means
 * no value, a text that does not read as a number is refused by name, never sent as 0 or null.
 * Pure: any thread.
 */
namespace MaintFormRules {

/** The largest invoice document the server takes: 12 MiB. */
inline constexpr qint64 kDocumentLimit = 12 * 1024 * 1024;

inline const QString kTooLargeText = QStringLiteral("La pièce jointe dépasse la limite de 12 Mo.");
inline const QString kUnreadableFileText = QStringLiteral("Fichier illisible.");
inline const QString kWrongKindText =
    QStringLiteral("Ce fichier n’est ni un PDF, ni une image JPEG ou PNG : choisissez la facture elle-même.");
inline const QString kInvoiceText = QStringLiteral("Renseignez un fournisseur et un montant supérieur à zéro.");

/** `text` without the spaces and tabs at either end (line breaks stay). */
[[nodiscard]] QString trimBlanks(const QString &text);

/**
 * The web link a purchase or document text names: the text trimmed of spaces and tabs, read as
 * a URL whose scheme is exactly "http" or "https" (written in lower case); none otherwise.
 */
[[nodiscard]] std::optional<QUrl> webLink(const QString &text);

/** A number field read by MaintFormat::parse: empty, a number, or a text that is no number. */
struct NumberField
{
    enum class State { empty, number, unreadable };
    State state = State::empty;
    double value = 0;
};
[[nodiscard]] NumberField readNumber(const QString &text);
/** "« <label> » n’est pas un nombre lisible (ex. 12,5)." */
[[nodiscard]] QString unreadableNumberText(const QString &label);

/** What a form's save gives: the dictionary for the store, or the message shown instead. */
struct Outcome
{
    std::optional<MaintFields> fields;
    QString error;
};

// ---- Ticket ----

struct TicketState
{
    QString title;
    QString description;
    MaintCategory category = MaintCategory::engine;
    MaintPriority priority = MaintPriority::normal;
    MaintStatus status = MaintStatus::backlog;
    bool hasDueDate = false;
    /** The day of the date picker, kept while "Échéance" is off. */
    QDate dueDate;
    /**
     * The ticket's stored due date when it does not read as a day: shown as it is, with an
     * error, until a day is picked or "Échéance" is turned off. Empty otherwise.
     */
    QString unreadableDue;
    QString dueEngineHours;
    QString estimatedHours;
    QString estimatedCost;
    std::vector<MaintRequiredItem> requiredItems;
};

/** The state of a ticket form opened on `editing` (none: a new ticket) on the day `today`. */
[[nodiscard]] TicketState openTicket(const std::optional<MaintTicket> &editing, QDate today);
/** The confirm button's rule: a title that is not only blanks. */
[[nodiscard]] bool canSaveTicket(const TicketState &state);
/** The material still to buy: entries with a name that are not bought. */
[[nodiscard]] int toBuy(const std::vector<MaintRequiredItem> &items);
/** The message about a stored due date that does not read; empty when there is none. */
[[nodiscard]] QString unreadableDueText(const TicketState &state);
/** The ten keys of a ticket's save, or why it cannot be saved. */
[[nodiscard]] Outcome ticketFields(const TicketState &state);

// ---- Intervention ----

struct EventState
{
    QString title;
    MaintCategory category = MaintCategory::engine;
    QDate performedAt;
    QString ticketId;
    QString engineHours;
    QString laborHours;
    QString cost;
    bool completeTicket = true;
    QString notes;
};

/** The state of an intervention form opened on `editing`, or for a new one on `ticket` (or neither), on the day `today`. */
[[nodiscard]] EventState openEvent(const std::optional<MaintEvent> &editing, const std::optional<MaintTicket> &ticket,
                                   QDate today);
[[nodiscard]] bool canSaveEvent(const EventState &state);
/** Noon, local time, of `day`, as epoch milliseconds: the time an intervention is stored at. */
[[nodiscard]] double dayStamp(QDate day);
/** The eight keys of an intervention's save, or why it cannot be saved. */
[[nodiscard]] Outcome eventFields(const EventState &state);

// ---- Invoice ----

/** A document picked for an invoice: its name, size and kind, and its bytes when within the limit. */
struct PickedDocument
{
    QString name;
    qint64 size = 0;
    QString contentType;
    QByteArray data;
};

struct InvoiceState
{
    QString vendor;
    QString invoiceNumber;
    QDate invoiceDate;
    MaintCategory category = MaintCategory::engine;
    MaintExpenseFamily family = MaintExpenseFamily::maintenance;
    QString amount;
    QString ticketId;
    QString eventId;
    QString notes;
    /** The edited invoice's current document; empty for a new invoice. */
    QString documentUrl;
    std::optional<PickedDocument> file;
};

[[nodiscard]] InvoiceState openInvoice(const std::optional<MaintInvoice> &editing, QDate today);
/** The ten keys of an invoice's save, or why it cannot be saved (supplier and amount first, then the file's size). */
[[nodiscard]] Outcome invoiceFields(const InvoiceState &state);

/** "application/pdf", "image/png" or "image/jpeg" from a file's first bytes; none for anything else. */
[[nodiscard]] std::optional<QString> documentKind(const QByteArray &head);

} // namespace MaintFormRules
