// Shows the maintenance sheets in one theme ("light", "dark" or "nightRed" as the first
// argument): a ticket being edited with its material, a new intervention on that ticket and an
// invoice with its document. The log is a sample held in a cache of its own; no server is
// reached, so a save shows the error row.
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Design/ThemeStore.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintForms.h"
#include "Maintenance/MaintStore.h"
#include "Shared/CacheFile.h"

#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The three required property names must match the keys main passes at creation. Three sheets of
// 560, two gaps of 10 and a margin of 10 on each side make the 1720 main uses as width; 760 and
// two margins make the height of 780.
const char kFormsScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Maintenance
Rectangle {
    id: scene
    required property var ticketForm
    required property var eventForm
    required property var invoiceForm
    color: Theme.palette.panelAlt
    Row {
        x: 10; y: 10
        spacing: 10
        MaintTicketForm { form: scene.ticketForm; implicitWidth: 560; implicitHeight: 760 }
        MaintEventForm { form: scene.eventForm; implicitWidth: 560; implicitHeight: 760 }
        MaintInvoiceForm { form: scene.invoiceForm; implicitWidth: 560; implicitHeight: 760 }
    }
}
)";

// Builds a fresh ticket on each call, so the cached sample and the forms start from equal but
// separate values. Its ids tie the sample together: "v-1" is also the vessel main loads, and "t-1"
// is the ticket the invoice refers to.
MaintTicket formsToolTicket()
{
    MaintTicket ticket;
    ticket.id = u"t-1"_s;
    ticket.vesselId = u"v-1"_s;
    ticket.title = u"Vidange moteur + filtres"_s;
    ticket.description = u"Huile 15W40, filtre à huile et filtre à gasoil. <b>Pas</b> de balises."_s;
    ticket.category = MaintCategory::engine;
    ticket.priority = MaintPriority::high;
    ticket.status = MaintStatus::planned;
    ticket.dueDate = u"2026-04-30"_s;
    ticket.dueEngineHours = 1250;
    ticket.estimatedHours = 3;
    ticket.actualHours = 1.5;
    ticket.estimatedCost = MaintMoney::fromCents(18500);
    // The items cover three kinds of link: a full address, none, and one without a scheme. The
    // last name also mixes Latin and Arabic letters, which run in opposite directions.
    ticket.requiredItems = {
        {u"i-1"_s, u"Filtre à huile"_s, false, u"https://shop.example/filtre-huile"_s},
        {u"i-2"_s, u"Huile 15W40 — 5 L"_s, true, {}},
        {u"i-3"_s, u"Joint de bouchon مرساة ✦"_s, false, u"shop.example/joint"_s},
    };
    return ticket;
}

MaintInvoice formsToolInvoice()
{
    MaintInvoice invoice;
    invoice.id = u"inv-1"_s;
    invoice.vesselId = u"v-1"_s;
    invoice.ticketId = u"t-1"_s;
    invoice.vendor = u"Chantier du Ter"_s;
    invoice.invoiceNumber = u"FAC-2026-042"_s;
    invoice.invoiceDate = u"2026-02-14"_s;
    invoice.category = MaintCategory::engine;
    invoice.family = MaintExpenseFamily::maintenance;
    // Counted in cents: 41250 is 412.50.
    invoice.amount = MaintMoney::fromCents(41250);
    invoice.documentUrl = u"/api/v1/account/maintenance/documents/d-1"_s;
    invoice.notes = u"Main-d’œuvre comprise."_s;
    return invoice;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString theme = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"light"_s;
    // A text that names no known theme falls back to light, as a missing argument does.
    ThemeStore::shared().setPreference(ThemeStore::preferenceFromRaw(theme).value_or(ThemeStore::Preference::Light));
    // Nothing listens there: every save fails as without network.
    AppConfig::setBaseURL(u"http://127.0.0.1:9"_s);

    // Declared before the store, so it is destroyed after it and the folder outlives its user.
    QTemporaryDir folder;
    APIClient api;
    StorageRoot offline(folder.filePath(u"offline"_s));
    MaintStore store(api, Clock::shared(), offline);
    MaintSnapshot sample;
    sample.tickets = {formsToolTicket()};
    sample.invoices = {formsToolInvoice()};
    // The file must be in place before load is started for the same vessel id.
    CacheFile::write(store.cachePath(u"v-1"_s), MaintStore::encodeCache(sample));
    Async::spawn(store.load(u"v-1"_s));

    const QDate today = QDate::currentDate();
    // QML gets plain pointers to these stack objects, so they are declared before the engine and
    // the root object and outlive both.
    MaintTicketFormModel ticketForm(store, formsToolTicket(), today);
    MaintEventFormModel eventForm(store, std::nullopt, formsToolTicket(), today);
    MaintInvoiceFormModel invoiceForm(store, formsToolInvoice(), today);

    QQmlEngine qml;
    qml.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&qml);
    // The scene comes from the string; the URL serves as the base for relative addresses and as
    // the name in error messages.
    component.setData(kFormsScene, QUrl(u"qrc:/MaintenanceFormsTool.qml"_s));
    QQuickWindow window;
    window.resize(1720, 780);
    // Required properties need their values during creation; a missing one makes it fail, which
    // ends in the error branch below.
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{u"ticketForm"_s, QVariant::fromValue(&ticketForm)},
         {u"eventForm"_s, QVariant::fromValue(&eventForm)},
         {u"invoiceForm"_s, QVariant::fromValue(&invoiceForm)}}));
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    // This sets only the visual parent; root still owns the item and destroys it before the
    // window.
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(1720, 780));
    window.setTitle(u"Entretien — fiches"_s);
    window.show();
    return app.exec();
}
