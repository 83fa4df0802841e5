#pragma once

#include "Core/APIClient.h"
#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Maintenance/MaintRecords.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

/** The body of a create or a change: wire keys of the record to their values. */
using MaintFields = JSONValue::Object;

/**
 * The maintenance log on the account server, "account/maintenance": the fetch of a vessel's
 * log, the creates, changes and deletions of its tickets, interventions, invoices and shopping
 * items, the budget writes and the document upload and download. Each call goes through the
 * API client within its own time limit (20 s; 60 s for the document's upload and download) and
 * passes every APIError on unchanged; nothing is kept or retried. The vessel id travels in the
 * query of the fetch, the deletions and the upload, and as "vesselId" in every JSON body,
 * replacing any the caller put there. A record id goes into the path as one segment only
 * (APIClient::segment): an id of "", "." or ".." is refused with APIError::transport before
 * anything is sent. Main thread.
 */
namespace MaintAPI {

inline constexpr double kTimeout = 20;
inline constexpr double kDocumentTimeout = 60;
/** The download's folder in the user's cache folder. */
inline const QString kDocumentFolderName = QStringLiteral("maintenance-documents");
/** The download's failure for an error status whose body carries no message. */
inline const QString kDocumentMissingText = QStringLiteral("Pièce jointe introuvable.");

[[nodiscard]] QCoro::Task<MaintSnapshot> fetch(APIClient &api, QString vesselId, CancelToken cancel = {});

[[nodiscard]] QCoro::Task<MaintTicket> createTicket(APIClient &api, QString vesselId, MaintFields fields);
[[nodiscard]] QCoro::Task<MaintTicket> patchTicket(APIClient &api, QString vesselId, QString ticketId,
                                                   MaintFields fields);
[[nodiscard]] QCoro::Task<> deleteTicket(APIClient &api, QString vesselId, QString ticketId);

[[nodiscard]] QCoro::Task<MaintEvent> createEvent(APIClient &api, QString vesselId, MaintFields fields);
[[nodiscard]] QCoro::Task<MaintEvent> patchEvent(APIClient &api, QString vesselId, QString eventId,
                                                 MaintFields fields);
[[nodiscard]] QCoro::Task<> deleteEvent(APIClient &api, QString vesselId, QString eventId);

[[nodiscard]] QCoro::Task<MaintInvoice> createInvoice(APIClient &api, QString vesselId, MaintFields fields);
[[nodiscard]] QCoro::Task<MaintInvoice> patchInvoice(APIClient &api, QString vesselId, QString invoiceId,
                                                     MaintFields fields);
[[nodiscard]] QCoro::Task<> deleteInvoice(APIClient &api, QString vesselId, QString invoiceId);

/** Uploads a document's bytes as they are, typed `contentType`; returns the address the server stored it under. */
[[nodiscard]] QCoro::Task<QString> uploadDocument(APIClient &api, QString vesselId, QByteArray data,
                                                  QString contentType);
/** Deletes the uploaded document at `url` (the address its upload gave); the server keeps one an invoice names (409). */
[[nodiscard]] QCoro::Task<> deleteDocument(APIClient &api, QString vesselId, QString url);

[[nodiscard]] QCoro::Task<MaintShoppingItem> createShoppingItem(APIClient &api, QString vesselId,
                                                                MaintFields fields);
[[nodiscard]] QCoro::Task<MaintShoppingItem> patchShoppingItem(APIClient &api, QString vesselId, QString itemId,
                                                               MaintFields fields);
[[nodiscard]] QCoro::Task<> deleteShoppingItem(APIClient &api, QString vesselId, QString itemId);

/** PUT "account/maintenance/budgets/<year>" with {vesselId, amount}. */
[[nodiscard]] QCoro::Task<MaintBudget> putBudget(APIClient &api, QString vesselId, int year, MaintMoney amount);
/** PUT "account/maintenance/budgets/<year>/<family word>" with {vesselId, amount}. */
[[nodiscard]] QCoro::Task<MaintBudgetLine> putBudgetLine(APIClient &api, QString vesselId, int year,
                                                         MaintExpenseFamily family, MaintMoney amount);

/** "maintenance-documents" in the user's cache folder. */
[[nodiscard]] QString documentFolder();
/**
 * The extension of a downloaded document by its Content-Type, case-sensitive: "pdf", "png",
 * "jpg" (for "jpeg" or "jpg"), else "bin".
 */
[[nodiscard]] QString documentExtension(const QByteArray &contentType);
/**
 * The file name of a document named `name` (without extension): each of / \ : ? * " < > |
 * becomes "-", nothing else changes; "facture" for an empty name and for "." or "..".
 */
[[nodiscard]] QString documentFileName(const QString &name, const QString &extension);
/**
 * Downloads the document at `path` (as an invoice's documentUrl holds it) through
 * APIClient::fetchMedia, which sends the session only to the server itself, and writes it in
 * `folder` (documentFolder() when empty; 0700, the user's own, never through a link) as
 * documentFileName(name, …), 0600, replacing a file of that name; returns the file's path. A
 * status outside 2xx throws APIError::server with the body's message or kDocumentMissingText,
 * and a 401 leaves the session alone; a file that cannot be written throws PrivateFolderError.
 * Nothing is written unless the whole body came.
 */
[[nodiscard]] QCoro::Task<QString> downloadDocument(APIClient &api, QString path, QString name, QString folder = {},
                                                    CancelToken cancel = {});

} // namespace MaintAPI
