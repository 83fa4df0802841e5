// The three maintenance sheets offscreen in light, dark and night red against the stand-in
// server: a ticket edited through its fields and its material boxes and saved with Return, its
// deletion asked of the screen, an intervention from a ticket with its closing switch, an
// invoice with a real PDF uploaded and a renamed text refused in the error row, crew texts
// drawn as plain text, the chip and category tints, and a screenshot of each sheet.
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintForms.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Design/PLPalette.h"
#include "Design/Theme.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintStore.h"
#include "Support/Contrast.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Must name the same day as kMaintViewToday: the store works from the clock made with this value,
// the forms from the date.
constexpr qint64 kMaintViewNow = 1'767'225'600'000; // 2026-01-01 00:00 UTC
const QDate kMaintViewToday(2026, 1, 1);
// The default for open(). The ticket and invoice tests pass taller sizes, 1200 and 1000, so the
// intervention sheet is the one shown at this size.
const QSize kMaintSheetSize(560, 720);

// Turns a bare component name into its resource address: "MaintTicketForm" gives
// qrc:/PelorinLink/Maintenance/qml/MaintTicketForm.qml.
QUrl maintFormFile(const char *name)
{
    return QUrl(u"qrc:/PelorinLink/Maintenance/qml/"_s + QString::fromUtf8(name) + u".qml"_s);
}

// Each test runs once per theme, with a server, a store and a window of its own, so a ticket saved
// under one theme is not seen under the next.
class MaintFormsViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    // A failed ASSERT here keeps GoogleTest from running the test body, which the constructor
    // could not do. The address comes before the login, and the login before the load that needs
    // its vessel.
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        ASSERT_TRUE(AppConfig::setBaseURL(m_server.baseUrl().toString()));
        const PLUser user = TestAsync::await(m_api.login(m_server.demoEmail(), m_server.demoPassword()));
        TestAsync::await(m_store.load(user.vessels.at(0).id));
        // sampleTicket() and several checks read tickets.front(), which is undefined on an empty
        // list.
        ASSERT_FALSE(m_store.data().tickets.empty());
    }
    void TearDown() override
    {
        // The window closes here, before the fixture's members are destroyed, so the QML never
        // outlives the form it is bound to.
        m_scene.close();
        m_scene.tearDown();
    }

    // The form reaches the sheet as its initial `form` property. The pointer passes no ownership:
    // m_forms keeps it.
    QQuickItem *open(const char *file, QObject *form, QSize size = kMaintSheetSize)
    {
        return m_scene.open(maintFormFile(file), size, {{u"form"_s, QVariant::fromValue(form)}});
    }
    /** A form that outlives the window showing it. */
    template<typename Form, typename... Args>
    Form &make(Args &&...args)
    {
        // The store is put in front of the caller's arguments. The returned reference stays valid
        // when m_forms grows, since the vector moves the pointers and not the forms.
        auto form = std::make_unique<Form>(m_store, std::forward<Args>(args)...);
        Form &made = *form;
        m_forms.push_back(std::move(form));
        return made;
    }
    /** Waits for the answer of a save started after `finished` was made. */
    static bool waitForSave(QSignalSpy &finished) { return !finished.isEmpty() || finished.wait(10'000); }
    // The keys go to the window and so to whatever holds the focus, which the caller must set
    // first. toLatin1() gives 0 for a character outside Latin-1, so keep the text within it.
    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_scene.window(), c.toLatin1());
        TestAsync::spin();
    }

    // A copy of a stored ticket keeps its id, so saving it is an edit. The title carries markup
    // that must stay plain text. One item has an http link and is still to buy; the other has no
    // scheme and is already acquired.
    MaintTicket sampleTicket()
    {
        MaintTicket ticket = m_store.data().tickets.front();
        ticket.title = u"<b>Vidange</b> &amp; filtres"_s;
        ticket.requiredItems = {{u"i1"_s, u"Filtre à huile"_s, false, u"https://shop.example/filtre"_s},
                                {u"i2"_s, u"Huile 15W40"_s, true, u"shop.example/huile"_s}};
        return ticket;
    }

    TestAsync::VirtualTime m_time{kMaintViewNow};
    TestQuick::ThemedScene m_scene;
    DevServer m_server;
    QTemporaryDir m_folder;
    APIClient m_api;
    StorageRoot m_offline{m_folder.filePath(u"offline"_s)};
    MaintStore m_store{m_api, m_time.clock(), m_offline};
    // Declared last so that it is destroyed first: the forms were built on m_store and must go
    // before it.
    std::vector<std::unique_ptr<QObject>> m_forms;
};

} // namespace

TEST_P(MaintFormsViewTest, TheTicketSheetEditsItsMaterialAndSavesWithReturn)
{
    auto &form = make<MaintTicketFormModel>(sampleTicket(), kMaintViewToday);
    QQuickItem *root = open("MaintTicketForm", &form, QSize(560, 1200));
    ASSERT_TRUE(root);
    m_scene.screenshot(u"maintenance"_s, u"ticket"_s);

    EXPECT_EQ(m_scene.text(u"sheetTitle"_s), u"Modifier le ticket"_s);
    // One of the two sample items is already acquired, which leaves one to buy.
    EXPECT_EQ(m_scene.text(u"materialToBuy"_s), u"1 article à acheter"_s);
    // Only the http link gets its button.
    QQuickItem *first = m_scene.item(u"materialRow0"_s);
    QQuickItem *second = m_scene.item(u"materialRow1"_s);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(m_scene.item(u"materialOpen"_s, first));
    EXPECT_FALSE(m_scene.item(u"materialOpen"_s, second));

    // The box: square and muted, then ticked in ok, counted at once.
    QQuickItem *box = m_scene.item(u"materialBought"_s, first);
    ASSERT_TRUE(box);
    // The search is limited to the first row because the rows repeat the same object names.
    QQuickItem *symbol = m_scene.item(u"checkBoxSquare"_s, first);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->property("name").toString(), u"square"_s);
    // The expected colours are read from the current palette, so the same checks hold in each
    // theme.
    const PLPalette &palette = Theme::shared().palette();
    EXPECT_EQ(symbol->property("color").value<QColor>(), palette.inkMuted);
    EXPECT_GE(box->height(), 28);
    // `symbol` is read again after this click, so ticking must update the row in place; a rebuilt
    // row would leave the pointer dangling.
    m_scene.click(box);
    EXPECT_EQ(symbol->property("name").toString(), u"checkmark.square.fill"_s);
    EXPECT_EQ(symbol->property("color").value<QColor>(), palette.ok);
    EXPECT_EQ(m_scene.text(u"materialToBuy"_s), u"0 article à acheter"_s);

    // A refused number shows in the error row; nothing is sent.
    form.setEstimatedCost(u"1 250"_s);
    m_scene.click(m_scene.item(u"sheetSave"_s));
    QQuickItem *error = m_scene.item(u"errorRow"_s);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("message").toString(), u"« Coût estimé (€) » n’est pas un nombre lisible (ex. 12,5)."_s);

    // Typed into the cost field, then Return saves.
    form.setEstimatedCost({});
    QQuickItem *cost = m_scene.item(u"ticketCost"_s);
    ASSERT_TRUE(cost);
    // The named item is a wrapper; its `input` property holds the item that takes the keys. The
    // cost was emptied just before, otherwise the typing would be added to "1 250".
    cost->property("input").value<QQuickItem *>()->forceActiveFocus();
    typeText(u"185.5"_s);
    EXPECT_EQ(form.estimatedCost(), u"185.5"_s);
    // Both spies are in place before Return is pressed, so even an immediate answer is recorded.
    QSignalSpy closed(&form, &MaintFormModel::closeRequested);
    QSignalSpy finished(&form, &MaintFormModel::saveFinished);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    ASSERT_TRUE(waitForSave(finished));
    EXPECT_EQ(closed.size(), 1);
    const MaintTicket saved = m_store.data().tickets.front();
    EXPECT_EQ(saved.title, u"<b>Vidange</b> &amp; filtres"_s);
    // The field keeps "185.5" as typed, and the store receives 18550 cents.
    EXPECT_EQ(saved.estimatedCost, 185'50_ct);
    EXPECT_TRUE(saved.requiredItems.at(0).acquired);

    // Nothing in this test acts on closeRequested, so the sheet is still displayed after the save
    // and its delete button can be clicked.
    QSignalSpy deletion(&form, &MaintFormModel::deleteRequested);
    m_scene.click(m_scene.item(u"ticketDelete"_s));
    EXPECT_EQ(deletion.size(), 1);
}

TEST_P(MaintFormsViewTest, ANewTicketCannotBeSavedWithoutATitleAndShowsNoDeleteButton)
{
    auto &form = make<MaintTicketFormModel>(std::nullopt, kMaintViewToday);
    ASSERT_TRUE(open("MaintTicketForm", &form, QSize(560, 1200)));
    EXPECT_FALSE(m_scene.item(u"sheetSave"_s)->isEnabled());
    EXPECT_FALSE(m_scene.item(u"ticketDelete"_s));
    EXPECT_TRUE(m_scene.item(u"materialEmpty"_s));
    // Adding a row is enough to remove the empty notice, even while the row is blank.
    m_scene.click(m_scene.item(u"materialAdd"_s));
    EXPECT_FALSE(m_scene.item(u"materialEmpty"_s));
    EXPECT_TRUE(m_scene.item(u"materialRow0"_s));
    // Spaces alone do not count as a title, so the button stays disabled until a real word is set.
    form.setTitle(u"   "_s);
    EXPECT_FALSE(m_scene.item(u"sheetSave"_s)->isEnabled());
    form.setTitle(u"Anode"_s);
    EXPECT_TRUE(m_scene.item(u"sheetSave"_s)->isEnabled());
}

TEST_P(MaintFormsViewTest, TheInterventionSheetFromATicketOffersToCloseIt)
{
    const MaintTicket ticket = sampleTicket();
    auto &form = make<MaintEventFormModel>(std::nullopt, ticket, kMaintViewToday);
    ASSERT_TRUE(open("MaintEventForm", &form));
    m_scene.screenshot(u"maintenance"_s, u"event"_s);

    EXPECT_EQ(m_scene.text(u"sheetTitle"_s), u"Nouvelle intervention"_s);
    EXPECT_EQ(m_scene.text(u"sheetSave"_s), u"Ajouter au carnet"_s);
    EXPECT_TRUE(m_scene.item(u"eventCompleteTicket"_s));
    // The closing switch depends on the chosen ticket: clearing it removes the switch, and
    // choosing it again brings the switch back, turned on. The item is looked up afresh because
    // the earlier one may be gone.
    form.setTicketId({});
    EXPECT_FALSE(m_scene.item(u"eventCompleteTicket"_s));
    form.setTicketId(ticket.id);
    QQuickItem *toggle = m_scene.item(u"eventCompleteTicket"_s);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->property("checked").toBool());
    EXPECT_FALSE(m_scene.item(u"eventDelete"_s));

    form.setLaborHours(u"2,5"_s);
    QSignalSpy finished(&form, &MaintFormModel::saveFinished);
    m_scene.click(m_scene.item(u"sheetSave"_s));
    ASSERT_TRUE(waitForSave(finished));
    EXPECT_EQ(m_store.data().events.front().laborHours, 2.5);
    EXPECT_TRUE(m_store.error().isEmpty());
}

TEST_P(MaintFormsViewTest, TheInvoiceSheetUploadsAPdfAndRefusesARenamedText)
{
    QTemporaryDir files;
    const QString pdf = files.filePath(u"facture-chantier.pdf"_s);
    {
        // The block ends the painter and then the writer, so the PDF is finished before it is
        // picked.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, u"FAC-2026-042"_s);
    }
    const QString text = files.filePath(u"devis.png"_s);
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pas une image\n");
    }

    auto &form = make<MaintInvoiceFormModel>(std::nullopt, kMaintViewToday);
    // The dialog captures this by reference, so assigning another path later changes what the next
    // pick receives. The variable must therefore outlive each call of the dialog.
    QString answer = pdf;
    form.setFileDialog([&answer](const QString &, const QString &, const QStringList &, FileDialogs::Done done) {
        done(answer);
    });
    ASSERT_TRUE(open("MaintInvoiceForm", &form, QSize(560, 1000)));
    EXPECT_FALSE(m_scene.item(u"invoiceFileRow"_s));
    EXPECT_EQ(m_scene.text(u"invoicePick"_s), u"Choisir un fichier"_s);

    QSignalSpy taken(&form, &MaintInvoiceFormModel::fileTaken);
    m_scene.click(m_scene.item(u"invoicePick"_s));
    // The click may already have delivered the signal, and wait() counts only new ones, so the spy
    // is checked first.
    ASSERT_TRUE(!taken.isEmpty() || taken.wait(10'000));
    EXPECT_EQ(m_scene.text(u"invoiceFileName"_s), u"facture-chantier.pdf"_s);
    EXPECT_EQ(m_scene.text(u"invoicePick"_s), u"Remplacer le fichier"_s);
    EXPECT_FALSE(m_scene.text(u"invoiceFileSize"_s).isEmpty());

    answer = text;
    form.pickFile(); // a second click on the same spot could make a double click, which does not click

    // The spy still holds the first pick, so the second answer is the one that brings the count to
    // 2.
    ASSERT_TRUE(taken.size() == 2 || taken.wait(10'000));
    QQuickItem *error = m_scene.item(u"errorRow"_s);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("message").toString(), MaintFormRules::kWrongKindText);
    EXPECT_EQ(m_scene.text(u"invoiceFileName"_s), u"facture-chantier.pdf"_s);

    form.setVendor(u"Chantier du Ter"_s);
    form.setAmount(u"412,50"_s);
    m_scene.screenshot(u"maintenance"_s, u"invoice"_s);
    QSignalSpy finished(&form, &MaintFormModel::saveFinished);
    m_scene.click(m_scene.item(u"sheetSave"_s));
    ASSERT_TRUE(waitForSave(finished));
    const MaintInvoice saved = m_store.data().invoices.front();
    EXPECT_EQ(saved.vendor, u"Chantier du Ter"_s);
    EXPECT_EQ(saved.amount, 412'50_ct);
    EXPECT_FALSE(saved.documentUrl.isEmpty());
    // The message of the refused text must not survive the successful save.
    EXPECT_FALSE(m_scene.item(u"errorRow"_s));
}

TEST_P(MaintFormsViewTest, ChipsAndCategoryTintsFollowTheTheme)
{
    // The tints are exposed as properties of the root so that the test can read them. The chip is
    // 120 wide, far less than its label needs, and the label holds a tag that must be shown
    // literally.
    QQuickItem *root = m_scene.open(QByteArray(R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Maintenance
Rectangle {
    color: Theme.palette.panel
    property color safetyChip: MaintTint.chip("safety")
    property color safetyText: MaintTint.text("safety")
    MaintChip {
        objectName: "chip"
        x: 20; y: 20; width: 120
        text: "<b>Sécurité</b> — un libellé beaucoup trop long pour tenir"
        color: MaintTint.chip("safety")
        systemImage: "lifepreserver"
    }
}
)"),
                                    QSize(300, 120));
    ASSERT_TRUE(root);
    const PLPalette &palette = Theme::shared().palette();
    // Night red gives up the category's own colour: the chip takes the palette's brand and the
    // text its ink. The other themes use #f43f5e for both.
    const bool night = GetParam().theme == PLPalette::Theme::NightRed;
    EXPECT_EQ(root->property("safetyChip").value<QColor>(), night ? palette.brand : QColor(u"#f43f5e"_s));
    EXPECT_EQ(root->property("safetyText").value<QColor>(), night ? palette.ink : QColor(u"#f43f5e"_s));
    QQuickItem *chipText = m_scene.item(u"chipText"_s);
    ASSERT_TRUE(chipText);
    EXPECT_EQ(chipText->property("textFormat").toInt(), int(Qt::PlainText));
    // A label that is too long is cut short on its single line and does not wrap.
    EXPECT_TRUE(chipText->property("truncated").toBool());
    EXPECT_EQ(chipText->property("lineCount").toInt(), 1);
    // The tint reads on the panel it is drawn over.
    EXPECT_GE(TestQuick::contrast(chipText->property("color").value<QColor>(), palette.panel), 2.5);
}

// Without this line the TEST_P bodies would have no parameter to run with; the name function
// labels each run by its theme.
INSTANTIATE_TEST_SUITE_P(Themes, MaintFormsViewTest, TestQuick::kThemes, TestQuick::themeName);
