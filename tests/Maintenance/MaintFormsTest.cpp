// The form models against the stand-in server: a ticket created and edited with its material,
// a refused number that sends nothing, the deletion asked of the screen with the record as it
// was opened, an intervention closing its ticket, an invoice with a real PDF and a real PNG
// uploaded, a renamed text file refused, and a file that vanished before it was read.
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintForms.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintStore.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// This is 20454 whole days of 86'400'000 ms since the epoch, so the virtual clock starts exactly
// at a UTC midnight. Keep it on the same day as kMaintFormsToday: the clock goes to the store
// while the date goes to the forms.
constexpr qint64 kMaintFormsNow = 1'767'225'600'000; // 2026-01-01 00:00 UTC
const QDate kMaintFormsToday(2026, 1, 1);

// GoogleTest builds a new fixture for each test, so the server, the folder and the store start
// afresh and a ticket created in one test is not there in the next.
class MaintFormsTest : public ::testing::Test
{
protected:
    // The order matters: the address is set before the login, and the login gives the vessel whose
    // data is loaded. The demo account must own at least one vessel. A constructor cannot hold an
    // ASSERT, which returns from its function, hence the EXPECT.
    MaintFormsTest()
    {
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        const PLUser user = TestAsync::await(api.login(server.demoEmail(), server.demoPassword()));
        TestAsync::await(store.load(user.vessels.at(0).id));
    }

    /** Presses the confirm button and waits for the store's answer. */
    static bool saveAndWait(MaintFormModel &form, const std::function<void()> &save)
    {
        // The spy is attached before the save starts, so that an answer given during the call
        // itself is still recorded.
        QSignalSpy finished(&form, &MaintFormModel::saveFinished);
        save();
        // QSignalSpy::wait() counts only a new emission, so it is skipped when the answer is
        // already there; otherwise it would sit out its ten seconds. The false returned here means
        // no answer came, and callers see it just like a refused save.
        if (finished.isEmpty() && !finished.wait(10'000))
            return false;
        return finished.front().front().toBool();
    }

    /** Saves the form while the server refuses the invoice (its document goes up first); true when it saved. */
    bool saveRefused(MaintInvoiceFormModel &form)
    {
        // The fault is tied to the invoices address, so the upload to the documents address still
        // succeeds. With count(1) it is used up by one request, and the next save of the same form
        // meets a normal server.
        server.addFault(DevServerFault(u"/api/v1/account/maintenance/invoices"_s).method(u"POST"_s).status(400).count(1));
        return saveAndWait(form, [&] { form.save(); });
    }

    /** A small PNG scan written in `files`; empty when it cannot be written. */
    static QString scanPng(const QTemporaryDir &files)
    {
        // The image is really encoded, 60 by 40 pixels in the format QImage takes from the .png
        // suffix, so the content agrees with the name.
        const QString png = files.filePath(u"scan.png"_s);
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image.save(png) ? png : QString();
    }

    /** The file-open panel, answered by the test. */
    FileDialogs::OpenOne answering(const QString &path)
    {
        // The caption, the folder and the filters are ignored, and `done` runs before the call
        // returns. The path is captured by value because the lambda lives on in the form after
        // this function has ended.
        return [path](const QString &, const QString &, const QStringList &, FileDialogs::Done done) { done(path); };
    }
    // The wait is unconditional, so it relies on fileTaken arriving from the event loop after
    // pickFile() has returned. A failed ASSERT leaves only this helper; the test that called it
    // goes on.
    void takeAndWait(MaintInvoiceFormModel &form, const QString &path)
    {
        QSignalSpy taken(&form, &MaintInvoiceFormModel::fileTaken);
        form.setFileDialog(answering(path));
        form.pickFile();
        ASSERT_TRUE(taken.wait(10'000));
    }

    // The order of these members is part of the setup: `offline` needs the path of `folder`, and
    // `store` is built from `api`, the clock and `offline`. Destruction runs the other way, so the
    // store goes before what it refers to.
    TestAsync::VirtualTime time{kMaintFormsNow};
    DevServer server;
    QTemporaryDir folder;
    APIClient api;
    StorageRoot offline{folder.filePath(u"offline"_s)};
    MaintStore store{api, time.clock(), offline};
};

} // namespace

TEST_F(MaintFormsTest, ATicketIsCreatedThenEditedWithItsMaterial)
{
    // No ticket is passed, which makes this a creation; the title alone is missing for canSave()
    // to be worth checking at this point.
    MaintTicketFormModel created(store, std::nullopt, kMaintFormsToday);
    EXPECT_EQ(created.sheetTitle(), u"Nouveau ticket"_s);
    EXPECT_FALSE(created.canSave());
    created.setTitle(u"Vidange ✦ محرك"_s);
    created.setPriority(u"high"_s);
    created.setHasDueDate(true);
    created.setDueDay(u"2026-04-30"_s);
    // The decimal comma is accepted on entry: "2,5" is stored as 2.5 and comes back in the edit
    // form as "2.5", with a point.
    created.setEstimatedHours(u"2,5"_s);
    created.items()->add();
    created.items()->setName(0, u"Filtre à huile"_s);
    // The spaces around the link are there on purpose: the saved item must hold it trimmed.
    created.items()->setPurchaseUrl(0, u" https://shop.example/filtre "_s);
    created.items()->add(); // left blank: dropped
    EXPECT_EQ(created.items()->toBuy(), 1);
    QSignalSpy closed(&created, &MaintFormModel::closeRequested);
    ASSERT_TRUE(saveAndWait(created, [&] { created.save(); }));
    EXPECT_EQ(closed.size(), 1);

    // A created ticket is found at the front of the store's list. It is copied, so the later save
    // can change the list without touching what the edit form is given.
    const MaintTicket ticket = store.data().tickets.front();
    EXPECT_EQ(ticket.title, u"Vidange ✦ محرك"_s);
    EXPECT_EQ(ticket.priority, MaintPriority::high);
    EXPECT_EQ(ticket.dueDate, u"2026-04-30"_s);
    EXPECT_EQ(ticket.estimatedHours, 2.5);
    ASSERT_EQ(ticket.requiredItems.size(), 1u);
    EXPECT_EQ(ticket.requiredItems[0].purchaseUrl, u"https://shop.example/filtre"_s);

    MaintTicketFormModel edited(store, ticket, kMaintFormsToday);
    EXPECT_EQ(edited.sheetTitle(), u"Modifier le ticket"_s);
    EXPECT_EQ(edited.estimatedHours(), u"2.5"_s);
    // toBuy() counts the items not yet acquired, so ticking the only one takes it from 1 to 0
    // before anything is saved.
    edited.items()->setAcquired(0, true);
    EXPECT_EQ(edited.items()->toBuy(), 0);
    // Not a number at all: the form must refuse it by itself, naming the field by its label.
    edited.setEstimatedCost(u"cent"_s);
    const qsizetype before = store.data().tickets.size();
    edited.save(); // refused at once: nothing reaches the store
    EXPECT_EQ(edited.error(), u"« Coût estimé (€) » n’est pas un nombre lisible (ex. 12,5)."_s);
    EXPECT_FALSE(edited.busy());
    // The field is in euros and the store compares in cents: 185 typed becomes 18500, written
    // 185'00_ct with the digit separator between euros and cents.
    edited.setEstimatedCost(u"185"_s);
    ASSERT_TRUE(saveAndWait(edited, [&] { edited.save(); }));
    EXPECT_TRUE(edited.error().isEmpty());
    // An unchanged count shows that the edit replaced the ticket instead of adding a second one.
    EXPECT_EQ(qsizetype(store.data().tickets.size()), before);
    EXPECT_TRUE(store.data().tickets.front().requiredItems[0].acquired);
    EXPECT_EQ(store.data().tickets.front().estimatedCost, 185'00_ct);

    // The deletion goes to the screen, after the sheet closed, with the ticket as opened.
    MaintTicketFormModel deleting(store, store.data().tickets.front(), kMaintFormsToday);
    // The title is changed but not saved, so the text recorded below tells the ticket as it was
    // opened, "Vidange ✦ محرك", from the fields as they stand.
    deleting.setTitle(u"autre chose"_s);
    // Both handlers write to one list because the relative order of the two signals is what
    // counts; two separate spies would give only their numbers.
    std::vector<QString> order;
    QObject::connect(&deleting, &MaintFormModel::closeRequested, [&] { order.push_back(u"close"_s); });
    QObject::connect(&deleting, &MaintFormModel::deleteRequested,
                     [&] { order.push_back(u"delete "_s + deleting.editedTicket()->title); });
    deleting.requestDelete();
    EXPECT_EQ(order, (std::vector<QString>{u"close"_s, u"delete Vidange ✦ محرك"_s}));

    // A form made without a ticket has nothing to delete, so requestDelete() must emit no
    // deleteRequested.
    MaintTicketFormModel fresh(store, std::nullopt, kMaintFormsToday);
    QSignalSpy none(&fresh, &MaintFormModel::deleteRequested);
    fresh.requestDelete();
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(MaintFormsTest, AFailedSaveKeepsTheSheetOpenAndCancelClearsTheMessage)
{
    // One POST is answered with 503 and a JSON body. The form must show the text of its `message`
    // field, not a wording of its own.
    server.addFault(DevServerFault(u"/api/v1/account/maintenance/tickets"_s)
        .method(u"POST"_s)
        .status(503)
        .body(u"{\"message\":\"Base en travaux\"}"_s)
        .count(1));
    MaintTicketFormModel form(store, std::nullopt, kMaintFormsToday);
    form.setTitle(u"Vidange"_s);
    QSignalSpy closed(&form, &MaintFormModel::closeRequested);
    EXPECT_FALSE(saveAndWait(form, [&] { form.save(); }));
    // closeRequested belongs to a successful save; after a failure the sheet stays with its title,
    // ready for another try.
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(form.error(), u"Base en travaux"_s);
    EXPECT_EQ(form.title(), u"Vidange"_s);
    // cancel() asks for the close that the failed save held back, and leaves no message behind in
    // the store.
    form.cancel();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(store.error().isEmpty());
}

TEST_F(MaintFormsTest, AnInterventionFromATicketClosesIt)
{
    const auto open = std::find_if(store.data().tickets.begin(), store.data().tickets.end(),
                                   [](const MaintTicket &t) { return t.status != MaintStatus::done; });
    ASSERT_NE(open, store.data().tickets.end());
    // The ticket is copied out of the list because the save below changes the store, and `open`
    // must not be used after that.
    const MaintTicket ticket = *open;
    // The first optional is the intervention to edit, absent here, and the second is the ticket it
    // starts from. That ticket gives its title, and the closing option is offered and already on.
    MaintEventFormModel form(store, std::nullopt, ticket, kMaintFormsToday);
    EXPECT_EQ(form.title(), ticket.title);
    EXPECT_TRUE(form.showsCompleteTicket());
    EXPECT_TRUE(form.completeTicket());
    EXPECT_EQ(form.ticketChoices().size(), qsizetype(store.data().tickets.size()) + 1);
    form.setLaborHours(u"1,5"_s);
    ASSERT_TRUE(saveAndWait(form, [&] { form.save(); }));
    // The ticket is looked up again by its id, since neither its place in the list nor the old
    // iterator can be relied on after a save.
    const auto closed = std::find_if(store.data().tickets.begin(), store.data().tickets.end(),
                                     [&](const MaintTicket &t) { return t.id == ticket.id; });
    ASSERT_NE(closed, store.data().tickets.end());
    EXPECT_EQ(closed->status, MaintStatus::done);

    // Opened on an existing intervention with no starting ticket, the form makes no offer to close
    // one.
    MaintEventFormModel edit(store, store.data().events.front(), std::nullopt, kMaintFormsToday);
    EXPECT_FALSE(edit.showsCompleteTicket());
    EXPECT_EQ(edit.saveTitle(), u"Enregistrer"_s);
}

TEST_F(MaintFormsTest, AnInvoiceUploadsARealPdfOrPngAndRefusesARenamedText)
{
    QTemporaryDir files;
    const QString pdf = files.filePath(u"facture.pdf"_s);
    {
        // The inner scope matters: the painter is destroyed first, then the writer, so the PDF is
        // complete on disk before the form reads it.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, u"FAC-2026-042"_s);
    }
    const QString png = files.filePath(u"scan.png"_s);
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(png));
    // Plain text under a .pdf name: the suffix alone would let it through, so refusing it takes a
    // look at the content.
    const QString text = files.filePath(u"devis.pdf"_s);
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Devis : 3 heures de main-d’œuvre.\n");
    }

    // The second pass starts with the first invoice already stored, so reading front() also relies
    // on the newest invoice coming first.
    for (const QString &path : {pdf, png}) {
        SCOPED_TRACE(path.toStdString());
        MaintInvoiceFormModel form(store, std::nullopt, kMaintFormsToday);
        takeAndWait(form, path);
        EXPECT_TRUE(form.error().isEmpty());
        EXPECT_TRUE(form.hasFile());
        form.setVendor(u"Voilerie du port"_s);
        // A large amount with cents: 1234567,89 must come back as exactly 123456789 cents, with
        // nothing rounded away.
        form.setAmount(u"1234567,89"_s);
        ASSERT_TRUE(saveAndWait(form, [&] { form.save(); }));
        const MaintInvoice saved = store.data().invoices.front();
        EXPECT_EQ(saved.vendor, u"Voilerie du port"_s);
        EXPECT_EQ(saved.amount, 1234567'89_ct);
        EXPECT_FALSE(saved.documentUrl.isEmpty());

        MaintInvoiceFormModel edit(store, saved, kMaintFormsToday);
        EXPECT_TRUE(edit.showsCurrentDocument());
        QSignalSpy opened(&edit, &MaintInvoiceFormModel::openDocumentRequested);
        // The supplier is changed without a save. The request to open the document must still
        // carry the saved address and the saved supplier, because that is what the document
        // belongs to.
        edit.setVendor(u"changé"_s);
        edit.openCurrentDocument();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.front().at(0).toString(), saved.documentUrl);
        EXPECT_EQ(opened.front().at(1).toString(), u"Voilerie du port"_s);
    }

    // A text named .pdf is refused; the file picked before stays.
    MaintInvoiceFormModel form(store, std::nullopt, kMaintFormsToday);
    takeAndWait(form, png);
    takeAndWait(form, text);
    EXPECT_EQ(form.error(), MaintFormRules::kWrongKindText);
    // A refused pick changes only the message; the scan taken before is still the form's file.
    EXPECT_EQ(form.fileName(), u"scan.png"_s);
    // A file gone between the choice and the read.
    takeAndWait(form, files.filePath(u"disparue.pdf"_s));
    // No file was ever written under that name, which gives the read the same failure as one
    // deleted just after the choice.
    EXPECT_EQ(form.error(), MaintFormRules::kUnreadableFileText);
    EXPECT_EQ(form.fileName(), u"scan.png"_s);
    form.removeFile();
    EXPECT_FALSE(form.hasFile());
    EXPECT_EQ(form.error(), MaintFormRules::kUnreadableFileText); // until the next save or pick
    // Neither a supplier nor an amount was entered, so save() refuses at once. The new message is
    // read without waiting and takes the place of the old one.
    form.save();
    EXPECT_EQ(form.error(), MaintFormRules::kInvoiceText);
}

// An invoice refused after its document went up: the retry names the same document, and the
// bytes are not sent again (a second upload would meet the server's failure below).
TEST_F(MaintFormsTest, ARefusedInvoiceKeepsItsUploadForTheRetry)
{
    QTemporaryDir files;
    const QString png = scanPng(files);
    ASSERT_FALSE(png.isEmpty());
    // The demo account may already hold invoices, so the checks compare with this count and not
    // with zero.
    const std::size_t invoices = store.data().invoices.size();

    MaintInvoiceFormModel form(store, std::nullopt, kMaintFormsToday);
    takeAndWait(form, png);
    form.setVendor(u"Voilerie du port"_s);
    form.setAmount(u"120"_s);
    // The document is uploaded and only the invoice is refused, which leaves the form holding an
    // upload that no invoice names yet.
    EXPECT_FALSE(saveRefused(form));
    EXPECT_FALSE(form.error().isEmpty());
    EXPECT_EQ(store.data().invoices.size(), invoices);

    server.addFault(DevServerFault(u"/api/v1/account/maintenance/documents"_s).method(u"POST"_s).status(400).count(1));
    ASSERT_TRUE(saveAndWait(form, [&] { form.save(); }));
    ASSERT_EQ(store.data().invoices.size(), invoices + 1);
    const QString url = store.data().invoices.front().documentUrl;
    EXPECT_TRUE(url.startsWith(u"/api/v1/account/maintenance/documents/md-"_s)) << url.toStdString();

    // Another file picked is another document: it goes up (and meets the failure still waiting).
    MaintInvoiceFormModel next(store, std::nullopt, kMaintFormsToday);
    takeAndWait(next, png);
    next.setVendor(u"Voilerie du port"_s);
    next.setAmount(u"80"_s);
    // The same path in a new form is uploaded again: the kept upload belongs to the form that made
    // it, not to the file's name.
    EXPECT_FALSE(saveAndWait(next, [&] { next.save(); }));
    EXPECT_EQ(store.data().invoices.size(), invoices + 1);
}

TEST_F(MaintFormsTest, AnInvoiceCancelledAfterARefusedSaveLeavesNoDocumentBehind)
{
    QTemporaryDir files;
    const QString png = scanPng(files);
    ASSERT_FALSE(png.isEmpty());
    const QString vessel = store.vesselId();
    // The documents are counted on the server through its test hook, because the store's invoices
    // would not reveal an upload that none of them names.
    const auto documents = [&] {
        return server.callTestHook(u"maintenance-documents"_s, {{u"vesselId"_s, vessel}}).value(u"ids"_s).toArray().size();
    };
    const qsizetype before = documents();

    // Uploaded, then the invoice refused: the document waits for a retry.
    MaintInvoiceFormModel form(store, std::nullopt, kMaintFormsToday);
    takeAndWait(form, png);
    form.setVendor(u"Voilerie du port"_s);
    form.setAmount(u"120"_s);
    EXPECT_FALSE(saveRefused(form));
    ASSERT_EQ(documents(), before + 1);
    // Another file taken in its place: no invoice will name the first upload.
    takeAndWait(form, png);
    EXPECT_TRUE(TestAsync::spinUntil([&] { return documents() == before; })) << "the replaced upload is deleted";
    EXPECT_FALSE(saveRefused(form));
    // The count is `before` + 1 and not + 2: the second upload is there and the first, replaced
    // one is gone.
    ASSERT_EQ(documents(), before + 1);
    // Cancelling must also remove the upload still waiting for a retry. The deletion ends after
    // the call has returned, hence the spinUntil() below.
    form.cancel();
    EXPECT_TRUE(TestAsync::spinUntil([&] { return documents() == before; })) << "the cancelled form's upload is deleted";
}

TEST_F(MaintFormsTest, AFileThatVanishesOrGrowsAfterThePickIsSentAsItWasRead)
{
    QTemporaryDir files;
    const QString pdf = files.filePath(u"facture.pdf"_s);
    // Each case does something different to the file on disk between the pick and the save; the
    // rest of the loop is common to both.
    struct Case
    {
        const char *name;
        std::function<void()> afterPick;
    };
    const Case cases[] = {
        {"grown past the limit", [&] {
             // Append keeps the existing content, then resize() takes the file 4096 bytes past the
             // limit. A second read at save time would find it too large.
             QFile file(pdf);
             ASSERT_TRUE(file.open(QIODevice::Append));
             ASSERT_TRUE(file.resize(MaintFormRules::kDocumentLimit + 4096));
         }},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(pdf)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QPdfWriter writer(pdf); // afresh: the case before may have grown it
            QPainter painter(&writer);
            painter.drawText(100, 100, u"FAC-2026-044"_s);
        }
        // Measured once the writer has closed the file and before afterPick() touches it, so it is
        // the size the form should keep.
        const qint64 picked = QFile(pdf).size();
        MaintInvoiceFormModel form(store, std::nullopt, kMaintFormsToday);
        takeAndWait(form, pdf);
        c.afterPick();
        form.setVendor(u"Chantier"_s);
        form.setAmount(u"90"_s);
        ASSERT_TRUE(saveAndWait(form, [&] { form.save(); })) << qPrintable(form.error());
        EXPECT_EQ(form.state().file->size, picked);
        EXPECT_FALSE(store.data().invoices.front().documentUrl.isEmpty());
    }
}

TEST_F(MaintFormsTest, HugeAndForeignTextsStayInTheFormWithAFrenchMessageAtWorst)
{
    // Ten thousand characters of two UTF-8 bytes each, so 20000 bytes once encoded.
    const QString huge = QString(10'000, u'é');
    const QString mixed = u"Pompe 🚤 مضخة الماء ⚓ נמל"_s;
    // A local copy is enlarged and the store keeps its own ticket, so the form opens on content
    // the store has never seen.
    MaintTicket ticket = store.data().tickets.front();
    ticket.title = huge;
    ticket.requiredItems.clear();
    // Even rows get the huge name and odd ones the mixed scripts, 250 of each. None is acquired,
    // so toBuy() equals the row count.
    for (int i = 0; i < 500; ++i)
        ticket.requiredItems.push_back({u"item-"_s + QString::number(i), i % 2 ? mixed : huge, false, {}});
    MaintTicketFormModel form(store, ticket, kMaintFormsToday);
    EXPECT_EQ(form.items()->rowCount(), 500);
    EXPECT_EQ(form.items()->toBuy(), 500);
    form.setEstimatedCost(u"1e15"_s);
    QSignalSpy closed(&form, &MaintFormModel::closeRequested);
    const bool saved = saveAndWait(form, [&] { form.save(); });
    // Either the server takes it, or it refuses it in French and the sheet keeps everything.
    if (saved) {
        EXPECT_EQ(closed.size(), 1);
    } else {
        EXPECT_TRUE(closed.isEmpty());
        EXPECT_FALSE(form.error().isEmpty());
        EXPECT_EQ(form.title(), huge);
        EXPECT_EQ(form.items()->rowCount(), 500);
    }

    MaintInvoiceFormModel invoice(store, std::nullopt, kMaintFormsToday);
    invoice.setVendor(mixed + huge);
    invoice.setAmount(u"1e15"_s);
    invoice.setNotes(huge);
    const bool invoiced = saveAndWait(invoice, [&] { invoice.save(); });
    // Either outcome is accepted; what must not happen is a failure that leaves the user without a
    // message.
    EXPECT_TRUE(invoiced || !invoice.error().isEmpty());
}
