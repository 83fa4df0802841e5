#include "Maintenance/MaintAPI.h"

#include "Core/APIError.h"
#include "Core/PoolWork.h"
#include "Core/PrivateFolder.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString kMaintRoot = u"account/maintenance"_s;

/** "account/maintenance/<collection>/<id>", the id as one segment; an id that cannot be one never leaves. */
QString maintPath(QStringView collection, const QString &id)
{
    if (id.isEmpty() || id == u"." || id == u"..")
        throw APIError::transport(u"Adresse du serveur invalide."_s);
    return kMaintRoot + u'/' + collection + u'/' + APIClient::segment(id);
}

APIClient::Query maintVesselQuery(const QString &vesselId)
{
    return {{u"vesselId"_s, vesselId}};
}

/** The caller's fields with "vesselId" set to the vessel whose log this is. */
JSONValue maintBody(MaintFields fields, const QString &vesselId)
{
    fields.insert_or_assign(u"vesselId"_s, JSONValue(vesselId));
    return JSONValue(std::move(fields));
}

/** A reply that holds one record under one key. */
template<typename T, const char *Key>
struct MaintReply
{
    T record;
    static MaintReply decode(const JSONDecode::Object &o) { return {o.required<T>(Key)}; }
};

constexpr char kTicketKey[] = "ticket";
constexpr char kEventKey[] = "event";
constexpr char kInvoiceKey[] = "invoice";
constexpr char kShoppingKey[] = "shoppingItem";
constexpr char kBudgetKey[] = "budget";
constexpr char kBudgetLineKey[] = "budgetLine";

struct MaintDocument
{
    QString url;
    static MaintDocument decode(const JSONDecode::Object &o) { return {o.required<QString>("url")}; }
};

struct MaintDocumentReply
{
    MaintDocument document;
    static MaintDocumentReply decode(const JSONDecode::Object &o) { return {o.required<MaintDocument>("document")}; }
};

template<typename T, const char *Key>
QCoro::Task<T> maintSend(APIClient &api, QByteArray method, QString path, JSONValue body)
{
    MaintReply<T, Key> reply =
        co_await api.post<MaintReply<T, Key>>(std::move(path), std::move(body), std::move(method), {}, MaintAPI::kTimeout);
    co_return std::move(reply.record);
}

QCoro::Task<> maintDelete(APIClient &api, QString path, QString vesselId)
{
    co_await api.call(QByteArrayLiteral("DELETE"), std::move(path), std::nullopt, maintVesselQuery(vesselId), {},
                      MaintAPI::kTimeout);
}

} // namespace

QCoro::Task<MaintSnapshot> MaintAPI::fetch(APIClient &api, QString vesselId, CancelToken cancel)
{
    co_return co_await api.get<MaintSnapshot>(kMaintRoot, maintVesselQuery(vesselId), kTimeout, std::move(cancel));
}

QCoro::Task<MaintTicket> MaintAPI::createTicket(APIClient &api, QString vesselId, MaintFields fields)
{
    co_return co_await maintSend<MaintTicket, kTicketKey>(api, QByteArrayLiteral("POST"), kMaintRoot + u"/tickets"_s,
                                              maintBody(std::move(fields), vesselId));
}

QCoro::Task<MaintTicket> MaintAPI::patchTicket(APIClient &api, QString vesselId, QString ticketId, MaintFields fields)
{
    co_return co_await maintSend<MaintTicket, kTicketKey>(api, QByteArrayLiteral("PATCH"), maintPath(u"tickets", ticketId),
                                              maintBody(std::move(fields), vesselId));
}

QCoro::Task<> MaintAPI::deleteTicket(APIClient &api, QString vesselId, QString ticketId)
{
    co_await maintDelete(api, maintPath(u"tickets", ticketId), std::move(vesselId));
}

QCoro::Task<MaintEvent> MaintAPI::createEvent(APIClient &api, QString vesselId, MaintFields fields)
{
    co_return co_await maintSend<MaintEvent, kEventKey>(api, QByteArrayLiteral("POST"), kMaintRoot + u"/events"_s,
                                            maintBody(std::move(fields), vesselId));
}

QCoro::Task<MaintEvent> MaintAPI::patchEvent(APIClient &api, QString vesselId, QString eventId, MaintFields fields)
{
    co_return co_await maintSend<MaintEvent, kEventKey>(api, QByteArrayLiteral("PATCH"), maintPath(u"events", eventId),
                                            maintBody(std::move(fields), vesselId));
}

QCoro::Task<> MaintAPI::deleteEvent(APIClient &api, QString vesselId, QString eventId)
{
    co_await maintDelete(api, maintPath(u"events", eventId), std::move(vesselId));
}

QCoro::Task<MaintInvoice> MaintAPI::createInvoice(APIClient &api, QString vesselId, MaintFields fields)
{
    co_return co_await maintSend<MaintInvoice, kInvoiceKey>(api, QByteArrayLiteral("POST"), kMaintRoot + u"/invoices"_s,
                                                maintBody(std::move(fields), vesselId));
}

QCoro::Task<MaintInvoice> MaintAPI::patchInvoice(APIClient &api, QString vesselId, QString invoiceId,
                                                 MaintFields fields)
{
    co_return co_await maintSend<MaintInvoice, kInvoiceKey>(api, QByteArrayLiteral("PATCH"), maintPath(u"invoices", invoiceId),
                                                maintBody(std::move(fields), vesselId));
}

QCoro::Task<> MaintAPI::deleteInvoice(APIClient &api, QString vesselId, QString invoiceId)
{
    co_await maintDelete(api, maintPath(u"invoices", invoiceId), std::move(vesselId));
}

QCoro::Task<QString> MaintAPI::uploadDocument(APIClient &api, QString vesselId, QByteArray data, QString contentType)
{
    APIClient::SendOptions options;
    options.query = maintVesselQuery(vesselId);
    options.raw = std::move(data);
    options.contentType = contentType.toUtf8();
    options.timeout = kDocumentTimeout;
    const QByteArray body =
        co_await api.send(QByteArrayLiteral("POST"), kMaintRoot + u"/documents"_s, std::move(options));
    co_return APIClient::decode<MaintDocumentReply>(body).document.url;
}

QCoro::Task<> MaintAPI::deleteDocument(APIClient &api, QString vesselId, QString url)
{
    // The upload's address: "/api/v1/account/maintenance/documents/<id>?vesselId=<vessel>".
    const QString prefix = u"/api/v1/"_s + kMaintRoot + u"/documents/"_s;
    const QString path = QUrl(url).path();
    if (!path.startsWith(prefix))
        throw APIError::transport(u"Adresse du serveur invalide."_s);
    co_await maintDelete(api, maintPath(u"documents", path.mid(prefix.size())), std::move(vesselId));
}

QCoro::Task<MaintShoppingItem> MaintAPI::createShoppingItem(APIClient &api, QString vesselId, MaintFields fields)
{
    co_return co_await maintSend<MaintShoppingItem, kShoppingKey>(api, QByteArrayLiteral("POST"), kMaintRoot + u"/shopping-items"_s,
                                                      maintBody(std::move(fields), vesselId));
}

QCoro::Task<MaintShoppingItem> MaintAPI::patchShoppingItem(APIClient &api, QString vesselId, QString itemId,
                                                           MaintFields fields)
{
    co_return co_await maintSend<MaintShoppingItem, kShoppingKey>(api, QByteArrayLiteral("PATCH"), maintPath(u"shopping-items", itemId),
                                                      maintBody(std::move(fields), vesselId));
}

QCoro::Task<> MaintAPI::deleteShoppingItem(APIClient &api, QString vesselId, QString itemId)
{
    co_await maintDelete(api, maintPath(u"shopping-items", itemId), std::move(vesselId));
}

QCoro::Task<MaintBudget> MaintAPI::putBudget(APIClient &api, QString vesselId, int year, MaintMoney amount)
{
    JSONValue body = JSONValue::object({{"vesselId", vesselId}, {"amount", amount.euros()}});
    co_return co_await maintSend<MaintBudget, kBudgetKey>(api, QByteArrayLiteral("PUT"),
                                                          kMaintRoot + u"/budgets/"_s + QString::number(year),
                                                          std::move(body));
}

QCoro::Task<MaintBudgetLine> MaintAPI::putBudgetLine(APIClient &api, QString vesselId, int year,
                                                     MaintExpenseFamily family, MaintMoney amount)
{
    JSONValue body = JSONValue::object({{"vesselId", vesselId}, {"amount", amount.euros()}});
    QString path = kMaintRoot + u"/budgets/"_s + QString::number(year) + u'/' + MaintVocabulary::rawValue(family);
    co_return co_await maintSend<MaintBudgetLine, kBudgetLineKey>(api, QByteArrayLiteral("PUT"), std::move(path),
                                                                  std::move(body));
}

QString MaintAPI::documentFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(kDocumentFolderName);
}

QString MaintAPI::documentExtension(const QByteArray &contentType)
{
    if (contentType.contains("pdf"))
        return u"pdf"_s;
    if (contentType.contains("png"))
        return u"png"_s;
    if (contentType.contains("jpeg") || contentType.contains("jpg"))
        return u"jpg"_s;
    return u"bin"_s;
}

QString MaintAPI::documentFileName(const QString &name, const QString &extension)
{
    QString cleaned = name;
    for (QChar c : {u'/', u'\\', u':', u'?', u'*', u'"', u'<', u'>', u'|'})
        cleaned.replace(c, u'-');
    // "." and ".." name folders, not a file.
    if (cleaned.isEmpty() || cleaned == u"." || cleaned == u"..")
        cleaned = u"facture"_s;
    return cleaned + u'.' + extension;
}

QCoro::Task<QString> MaintAPI::downloadDocument(APIClient &api, QString path, QString name, QString folder,
                                               CancelToken cancel)
{
    const APIClient::Reply reply = co_await api.fetchMedia(std::move(path), std::move(cancel));
    if (reply.status < 200 || reply.status > 299)
        throw APIError::server(reply.status, APIClient::message(reply.body).value_or(kDocumentMissingText));
    const QString fileName = documentFileName(name, documentExtension(reply.header("Content-Type").value_or(QByteArray())));
    const QString target = folder.isEmpty() ? documentFolder() : folder;
    QCoro::Task<QString> writing =
        PoolWork::run([target, fileName, body = reply.body] { return PrivateFolder::write(target, fileName, body); });
    co_return co_await std::move(writing);
}
