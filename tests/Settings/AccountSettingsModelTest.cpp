// The account pane's models against the stand-in server: the save bar's save with its
// failures, edits kept with their vessel across a vessel switch, the exports written where the
// save panel says (the server's bytes unchanged), the security and deletion sheets, and the
// vessel identity form.

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Settings/AccountSettingsModel.h"
#include "Settings/DeleteAccountModel.h"
#include "Settings/SecurityEditorModel.h"
#include "Settings/VesselIdentityFormModel.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AccountPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The address goes in first, so that the login below reaches this case's server. A failed
        // assertion here skips the case's body, though TearDown still runs, with a null model if
        // it was not yet made.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        TestAsync::await(AuthStore::shared().restore());
        ASSERT_TRUE(TestAsync::await(AuthStore::shared().login(server.demoEmail(), server.demoPassword())));
        // The cases index vessels 0 and 1 without a bounds check of their own.
        ASSERT_GE(auth().user()->vessels.size(), 2u);
        // The save panel is replaced by a lambda that notes the proposed file name and answers
        // before it returns. A case must therefore set `chosen` before it starts an export.
        model = std::make_unique<AccountSettingsModel>(
            AccountSettingsModel::Services{auth(), APIClient::shared(),
                                           [this](const QString &, const QString &name, const QStringList &,
                                                  FileDialogs::Done done) {
                                               proposed.append(name);
                                               done(chosen);
                                           },
                                           FileExport::userFile()},
            nullptr);
    }
    void TearDown() override
    {
        // The model goes before the logout, so it is no longer there to react to the user leaving.
        // After the deletion case there is no user, hence the check before the logout.
        model.reset();
        if (auth().hasUser())
            TestAsync::await(auth().logout());
    }
    static AuthStore &auth() { return AuthStore::shared(); }
    // The reference points into the store's user, so this needs a signed-in session. Cases that
    // compare with an earlier name copy it into a QString before they save.
    [[nodiscard]] const PLVessel &vessel(size_t index) const { return auth().user()->vessels[index]; }
    // A refused save passes the wait too, since saving() is then false. The assertion leaves only
    // this helper, so a timeout marks the case as failed but its next lines still run.
    void saveAndWait()
    {
        model->save();
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !model->saving(); }));
    }
    void exportAndWait(const std::function<void()> &start)
    {
        start();
        // The condition also holds before an export begins, so the wait means something only if
        // start() has raised the running flag by the time it returns.
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !model->exportRunning(); }));
    }
    // The marker keeps a file that cannot be opened apart from an empty one, so a comparison with
    // an empty reply could not pass by accident.
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    DevServer server;
    std::unique_ptr<AccountSettingsModel> model;
    // No value stands for a panel the user cancelled.
    std::optional<QString> chosen;
    // One entry per panel opened, so its size also counts the panels.
    QStringList proposed;
    QTemporaryDir folder;
};

TEST_F(AccountPaneTest, SaveSendsTrimmedNamesAndEveryChangeStopsCounting)
{
    EXPECT_EQ(model->changeCount(), 0);
    model->setFirstName(QStringLiteral("  Camille\t"));
    // The count compares trimmed text with the stored name: if the account is already called
    // Camille, the added blanks are no change and the count stays 0; otherwise it is 1.
    EXPECT_EQ(model->changeCount(), auth().user()->firstName == QStringLiteral("Camille") ? 0 : 1);
    model->setFirstName(QStringLiteral(" Maëlle "));
    model->setLastName(QString());
    // The setter returns the text it kept: 70 characters go in and the first 60 come back.
    EXPECT_EQ(model->setVesselName(vessel(0).id, QString(70, u'x')), QString(60, u'x'));
    const int pending = model->changeCount();
    // A lower bound, because the emptied last name counts only if the account had one. Two or more
    // also guarantees the plural in the summary below.
    EXPECT_GE(pending, 2);
    EXPECT_EQ(model->changeSummary(), QString::number(pending) + QStringLiteral(" modifications à enregistrer"));
    saveAndWait();
    EXPECT_TRUE(model->statusOk());
    EXPECT_EQ(model->statusText(), QStringLiteral("Toutes vos modifications ont été enregistrées."));
    EXPECT_EQ(auth().user()->firstName, QStringLiteral("Maëlle"));
    EXPECT_EQ(auth().user()->lastName, QString());
    EXPECT_EQ(auth().selectedVesselName().isEmpty(), false);
    EXPECT_EQ(vessel(0).name, QString(60, u'x'));
    EXPECT_EQ(model->changeCount(), 0);
}

TEST_F(AccountPaneTest, RefusedChecksSendNothing)
{
    // Two entries are bad at once: one letter is under the minimum of 2, and three blanks trim to
    // an empty vessel name. Only the first name's sentence is shown until that entry is corrected.
    model->setFirstName(QStringLiteral("A"));
    model->setVesselName(vessel(0).id, QStringLiteral("   "));
    saveAndWait();
    EXPECT_FALSE(model->statusOk());
    EXPECT_EQ(model->statusText(), QStringLiteral("Indiquez un prénom de 2 à 40 caractères."));
    model->setFirstName(QStringLiteral("Anne"));
    saveAndWait();
    EXPECT_EQ(model->statusText(), QStringLiteral("Indiquez un nom de bateau de 1 à 60 caractères."));
    EXPECT_NE(auth().user()->firstName, QStringLiteral("Anne")); // not even the profile went
    // Cancelling clears the refusal's sentence as well as the pending entries.
    model->cancelEdits();
    EXPECT_FALSE(model->hasStatus());
    EXPECT_EQ(model->changeCount(), 0);
}

TEST_F(AccountPaneTest, FailuresAreListedInCallOrderAndStayPending)
{
    // Both are copied now because the second vessel's stored name is changed by the end of the
    // case.
    const QString second = vessel(1).id;
    const QString secondName = vessel(1).name;
    server.addFault(DevServerFault(QStringLiteral("/api/v1/account/profile"))
                        .status(400)
                        .body(QStringLiteral(R"({"error":"Profil refusé."})")));
    server.addFault(DevServerFault(QStringLiteral("/api/v1/account/vessels/") + second)
                        .status(400)
                        .body(QStringLiteral(R"({"error":"Nom refusé."})")));
    model->setFirstName(QStringLiteral("Maëlle"));
    model->setVesselName(vessel(0).id, QStringLiteral("Premier"));
    model->setVesselName(second, QStringLiteral("Second"));
    saveAndWait();
    EXPECT_FALSE(model->statusOk());
    // The profile's message stands bare, while the vessel's is prefixed with its stored name, not
    // the typed "Second" that was refused.
    EXPECT_EQ(model->statusText(), QStringLiteral("Profil refusé. ") + secondName
                                       + QStringLiteral(" : Nom refusé. Les changements restants sont conservés ; vous pouvez réessayer."));
    EXPECT_EQ(vessel(0).name, QStringLiteral("Premier")); // the other rename still went
    // Three edits were pending and one went through, which leaves the profile and the second
    // vessel.
    EXPECT_EQ(model->changeCount(), 2);
    saveAndWait(); // the faults are spent: what was kept goes now
    EXPECT_TRUE(model->statusOk());
    EXPECT_EQ(vessel(1).name, QStringLiteral("Second"));
}

TEST_F(AccountPaneTest, NameTypedForOneVesselStaysWithItAfterTheActiveVesselChanges)
{
    const QString first = vessel(0).id;
    const QString second = vessel(1).id;
    const QString secondName = vessel(1).name;
    // The first vessel must be the active one, or selecting the second would be no switch at all.
    if (auth().selectedVesselId() != first)
        TestAsync::await(auth().selectVessel(vessel(0)));
    model->setVesselName(first, QStringLiteral("Tapé pour le premier"));
    model->selectVessel(second);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return auth().selectedVesselId() == second; }));
    EXPECT_TRUE(model->vessel(1).value(QStringLiteral("active")).toBool());
    // The draft is held under the vessel's id, so the switch neither drops it nor moves it to the
    // vessel now active.
    EXPECT_EQ(model->changeCount(), 1);
    saveAndWait();
    EXPECT_EQ(vessel(0).name, QStringLiteral("Tapé pour le premier"));
    EXPECT_EQ(vessel(1).name, secondName);
    EXPECT_EQ(auth().selectedVesselName(), secondName);
}

TEST_F(AccountPaneTest, ExportsWriteTheServersBytesWhereThePanelSays)
{
    // The reference is fetched directly from the API, apart from the model, so the file is
    // compared with the reply itself.
    const QByteArray accountBytes = TestAsync::await(APIClient::shared().accountExport());
    // Guards the comparison below: two empty replies would match and prove nothing.
    ASSERT_GT(accountBytes.size(), 100);
    chosen = folder.filePath(QStringLiteral("compte.json"));
    exportAndWait([this] { model->exportAccount(); });
    EXPECT_EQ(proposed.value(0), QStringLiteral("pelorin-export.json"));
    EXPECT_EQ(fileBytes(*chosen), accountBytes);
    EXPECT_FALSE(model->hasStatus());

    const QByteArray csvBytes = TestAsync::await(auth().exportTelemetryCSV(vessel(0).id));
    chosen = folder.filePath(QStringLiteral("traces.csv"));
    exportAndWait([this] { model->exportTraces(vessel(0).id); });
    EXPECT_EQ(proposed.value(1), QStringLiteral("traces-") + vessel(0).name + QStringLiteral(".csv"));
    EXPECT_EQ(fileBytes(*chosen), csvBytes);
}

TEST_F(AccountPaneTest, CancelledPanelRefusedFolderAndFailedFetch)
{
    chosen = std::nullopt;
    exportAndWait([this] { model->exportAccount(); });
    EXPECT_FALSE(model->hasStatus());
    // The folder is new for this case, so a single stray file would show here.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // A plain file stands where the path needs a directory, so the write fails whatever rights the
    // test runs with.
    QFile plain(folder.filePath(QStringLiteral("fichier")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    chosen = plain.fileName() + QStringLiteral("/compte.json");
    exportAndWait([this] { model->exportAccount(); });
    EXPECT_FALSE(model->statusOk());
    EXPECT_EQ(model->statusText(), AccountSettingsModel::kWriteFailedText);

    // The export is fetched before the panel opens, so this failure must leave the count of
    // proposals at the two made above.
    server.addFault(DevServerFault(QStringLiteral("/api/v1/account/export"))
                        .status(503)
                        .body(QStringLiteral(R"({"error":"Service indisponible."})")));
    chosen = folder.filePath(QStringLiteral("jamais.json"));
    exportAndWait([this] { model->exportAccount(); });
    EXPECT_EQ(model->statusText(), QStringLiteral("Service indisponible."));
    EXPECT_FALSE(QFile::exists(*chosen));
    EXPECT_EQ(proposed.size(), 2); // no panel for a failed fetch
}

TEST_F(AccountPaneTest, SecuritySheetKeepsTheSessionOnAWrongPassword)
{
    SecurityEditorModel editor(auth(), nullptr);
    EXPECT_EQ(editor.email(), auth().user()->email);
    EXPECT_FALSE(editor.valid());
    editor.setEmail(QStringLiteral("  neuf@example.test "));
    editor.setCurrent(QStringLiteral("faux"));
    ASSERT_TRUE(editor.valid());
    // Stays without a value until the signal comes, which proves that the refused save emitted
    // nothing.
    std::optional<QString> sentence;
    QObject::connect(&editor, &SecurityEditorModel::saved, [&](const QString &text) { sentence = text; });
    editor.save();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !editor.saving(); }));
    EXPECT_EQ(editor.error(), QStringLiteral("Mot de passe actuel incorrect."));
    EXPECT_TRUE(auth().hasUser()); // a 400, not the end of the session
    EXPECT_FALSE(sentence);

    // Only the password is entered again; the new address is still held from the refused attempt.
    editor.setCurrent(server.demoPassword());
    editor.save();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return sentence.has_value(); }));
    EXPECT_EQ(*sentence, QStringLiteral("Adresse e-mail mise à jour."));
    EXPECT_EQ(auth().user()->email, QStringLiteral("neuf@example.test"));
    EXPECT_EQ(model->email(), QStringLiteral("neuf@example.test"));
}

TEST_F(AccountPaneTest, DeletionEndsSignedOut)
{
    DeleteAccountModel deletion(auth(), nullptr);
    deletion.setPassword(QStringLiteral("faux"));
    // The confirmation word is case-sensitive, but blanks around it are ignored, as the next entry
    // shows.
    deletion.setWord(QStringLiteral("supprimer"));
    EXPECT_FALSE(deletion.canDelete());
    deletion.setWord(QStringLiteral(" SUPPRIMER "));
    ASSERT_TRUE(deletion.canDelete());
    deletion.remove();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !deletion.saving(); }));
    EXPECT_EQ(deletion.error(), QStringLiteral("Mot de passe actuel incorrect."));
    EXPECT_TRUE(auth().hasUser());

    bool finished = false;
    QObject::connect(&deletion, &DeleteAccountModel::finished, [&] { finished = true; });
    deletion.setPassword(server.demoPassword());
    deletion.remove();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return finished; }));
    EXPECT_FALSE(auth().hasUser());
    EXPECT_FALSE(model->signedIn());
    EXPECT_EQ(model->changeCount(), 0);
}

TEST_F(AccountPaneTest, IdentityFormReadsEditsAndSavesTheTrimmedTexts)
{
    VesselIdentityFormModel form(APIClient::shared(), nullptr);
    EXPECT_TRUE(form.loading());
    form.setVesselId(vessel(0).id);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !form.loading(); }));
    EXPECT_TRUE(form.loadError().isEmpty());
    // No identity is stored yet for this vessel, so the form starts from empty fields with nothing
    // to save.
    EXPECT_EQ(form.identity(), VesselIdentity{});
    EXPECT_FALSE(form.canSave());
    form.setText(0, QStringLiteral("  "));
    EXPECT_FALSE(form.canSave()); // blanks alone change nothing
    EXPECT_EQ(form.setText(1, QString(50, u'F')), QString(20, u'F'));
    form.setText(0, QStringLiteral("  LR 123456 "));
    form.setText(4, QStringLiteral("Voilier\n"));
    EXPECT_EQ(form.trimmed().vesselType, QStringLiteral("Voilier\n")); // line breaks are not trimmed
    EXPECT_EQ(form.trimmed().registration, QStringLiteral("LR 123456"));
    // A trailing tab is trimmed where the line break was not, so the plain "Voilier" is what gets
    // saved.
    form.setText(4, QStringLiteral("Voilier\t"));
    // This field keeps 10 characters: the text has 11, so the final "s" is dropped.
    EXPECT_EQ(form.setText(5, QStringLiteral("11,2 mètres")), QStringLiteral("11,2 mètre"));
    form.setText(5, QStringLiteral("11,2"));
    ASSERT_TRUE(form.canSave());
    form.save();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !form.saving(); }));
    EXPECT_TRUE(form.feedbackOk());
    EXPECT_EQ(form.feedbackText(), VesselIdentityFormModel::kSavedText);
    EXPECT_EQ(form.identity().registration, QStringLiteral("LR 123456"));
    EXPECT_EQ(form.identity().vesselType, QStringLiteral("Voilier"));
    EXPECT_FALSE(form.canSave());
    form.setText(2, QStringLiteral("Brest"));
    EXPECT_FALSE(form.hasFeedback());

    // A fresh page reads back what was stored.
    VesselIdentityFormModel again(APIClient::shared(), nullptr);
    again.setVesselId(vessel(0).id);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !again.loading(); }));
    // Compared with saved() rather than identity(), since the first form now also holds the
    // unsaved "Brest".
    EXPECT_EQ(again.identity(), form.saved());
}

TEST_F(AccountPaneTest, IdentityFormShowsAFailedReadAndRetries)
{
    const QString path = QStringLiteral("/api/v1/vessels/") + vessel(0).id + QStringLiteral("/logbook/profile");
    // The status is a success but the body lacks the expected shape, so the error comes from
    // reading the reply. The fault is limited to GET and spent by one request, which lets the
    // retry through.
    server.addFault(DevServerFault(path).method(QStringLiteral("GET")).status(200).body(QStringLiteral(R"({"profil":{}})")));
    VesselIdentityFormModel form(APIClient::shared(), nullptr);
    form.setVesselId(vessel(0).id);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !form.loading(); }));
    EXPECT_EQ(form.loadError(), QStringLiteral("Réponse inattendue du serveur."));
    EXPECT_FALSE(form.canSave());
    form.load();
    // load() raises the flag at once, so the wait below cannot end on the earlier, failed read.
    EXPECT_TRUE(form.loading());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !form.loading(); }));
    EXPECT_TRUE(form.loadError().isEmpty());
}

} // namespace
