// The routing notices: their lines as tables, the model's rebuilds, and the error notice and
// result notices offscreen in the three themes, the reference read back from the clipboard.
#include "Routing/Results/RoutingNoticeTexts.h"
#include "Routing/Results/RoutingNoticesModel.h"

#include "../Store/RoutingModelHarness.h"

#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingFormat.h"

#include "Support/ThemedScene.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>

#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The notices show this warning and the next, and leave the third out as plain information. The
// tests mix the three to check both the filter and the order.
const QString kPartial = u"Route partielle : les prévisions s’arrêtent avant l’arrivée."_s;
const QString kLimit = u"La route atteint votre limite de vent."_s;
const QString kInfo = u"Houle croisée au large de Groix."_s;

// The other fields keep their defaults, since the notices under test need nothing but the
// warnings.
RoutingResult resultWith(std::vector<QString> warnings)
{
    RoutingResult result;
    result.warnings = std::move(warnings);
    return result;
}

TEST(RoutingNoticeTexts, LinesOfTheErrorNotice)
{
    EXPECT_EQ(RoutingNoticeTexts::suggestionLines({u"Déplacez l’arrivée"_s, u"Réessayez"_s}),
              QStringList({u"• Déplacez l’arrivée"_s, u"• Réessayez"_s}));
    // No suggestions give an empty list, not a lone bullet.
    EXPECT_TRUE(RoutingNoticeTexts::suggestionLines({}).isEmpty());
    EXPECT_EQ(RoutingNoticeTexts::codeLine(u"ARRIVAL_ON_LAND"_s), u"Code : ARRIVAL_ON_LAND"_s);
    EXPECT_EQ(RoutingNoticeTexts::serverLine(u"end point on land"_s), u"Message du serveur : end point on land"_s);
    // QString() compares equal to an empty string, so this asks for no text and does not tell null
    // from empty.
    EXPECT_EQ(RoutingNoticeTexts::serverLine(std::nullopt), QString());
    EXPECT_EQ(RoutingNoticeTexts::copyLabel(false), u"Copier la référence"_s);
    EXPECT_EQ(RoutingNoticeTexts::copyLabel(true), u"Référence copiée"_s);
}

TEST(RoutingNoticeTexts, ActionableWarningsEachOnce)
{
    // `name` is printed when a row fails, because all the rows run in one loop of a single test.
    struct Row
    {
        const char *name;
        std::optional<RoutingResult> result;
        QStringList shown;
    };
    // With the two additions below the list has 1002 entries, of which two lines may remain: the
    // repeated warning once, then the limit. The information between them is dropped.
    std::vector<QString> thousand(1000, kPartial);
    thousand.push_back(kInfo);
    thousand.push_back(kLimit);
    // Order follows the first appearance. In the fourth row limit, information, partial, limit
    // becomes limit, partial, and the second limit does not move the first.
    const std::vector<Row> rows{
        {"no result", std::nullopt, {}},
        {"no warnings", resultWith({}), {}},
        {"only information", resultWith({kInfo, kInfo}), {}},
        {"repeated, first kept in order", resultWith({kLimit, kInfo, kPartial, kLimit}), {kLimit, kPartial}},
        {"a thousand times", resultWith(thousand), {kPartial, kLimit}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(RoutingNoticeTexts::warnings(row.result), row.shown) << row.name;
}

// The three flags are, in order, waves downloaded, currents downloaded and network reachable.
// Calls pass them as bare booleans, so swapping two would compile unnoticed.
RtOfflineRoutingStatus offlineStatus(qint64 zones, std::vector<QString> models, bool waves, bool currents, bool online)
{
    RtOfflineRoutingStatus status;
    status.downloadedAt = 1'777'626'000'000; // 2026-05-01T09:00:00Z
    status.zones = zones;
    status.models = std::move(models);
    status.waves = waves;
    status.currents = currents;
    status.online = online;
    return status;
}

// Three statuses cover the cases: offline with gaps, online with other gaps, and a status with
// almost nothing in it.
TEST(RoutingNoticeTexts, TheOfflineNoticeTellsWhatIsDownloadedAndWhatIsMissing)
{
    // Zero takes the plural here, unlike ordinary French usage, and large counts are written
    // without grouping.
    EXPECT_EQ(RoutingNoticeTexts::zoneCount(0), u"0 zones"_s);
    EXPECT_EQ(RoutingNoticeTexts::zoneCount(1), u"1 zone"_s);
    EXPECT_EQ(RoutingNoticeTexts::zoneCount(3), u"3 zones"_s);
    EXPECT_EQ(RoutingNoticeTexts::zoneCount(12345), u"12345 zones"_s);

    // Names come from the catalogue and the date from the shared formatter, so the expected
    // sentences follow a change of either.
    const QString gfs = RoutingCatalog::weatherMeta(u"gfs"_s).shortName;
    const QString arome = RoutingCatalog::weatherMeta(u"arome"_s).shortName;
    const QString date = RoutingFormat::date(QDateTime::fromMSecsSinceEpoch(1'777'626'000'000, Qt::UTC));

    // The last three arguments are what the user asks for: the models, waves, currents. A line
    // about something missing appears when it is asked for and not downloaded. Here that holds for
    // both models and the waves, while the currents are on the device.
    const RoutingNoticeTexts::OfflineLines none =
        RoutingNoticeTexts::offlineLines(offlineStatus(1, {}, false, true, false), {u"gfs"_s, u"arome"_s}, true, true);
    EXPECT_EQ(none.header, u"Calcul sur cet appareil, sans réseau"_s);
    // Without a network there is nothing to say about not using it, so the line is empty.
    EXPECT_EQ(none.network, QString());
    EXPECT_EQ(none.download, u"Météo téléchargée le "_s + date
                                 + u" · 1 zone avec trait de côte. Départ, arrivée et route restent dans ces zones."_s);
    EXPECT_EQ(none.models, u"Modèles disponibles : aucun vent téléchargé."_s);
    EXPECT_EQ(none.marine, u"Données marines : courants."_s);
    EXPECT_EQ(none.missingModels, u"Modèles non téléchargés : "_s + gfs + u", "_s + arome + u". Choisissez un modèle disponible."_s);
    EXPECT_EQ(none.missingWaves, u"Vagues non téléchargées : décochez-les dans « Bateau, polaire et données marines »."_s);
    EXPECT_EQ(none.missingCurrents, QString());

    // The opposite case. The chosen model is downloaded and waves are not asked for, so neither is
    // reported, while currents are asked for and absent. With the network up, the header changes
    // and the network line is filled.
    const RoutingNoticeTexts::OfflineLines some =
        RoutingNoticeTexts::offlineLines(offlineStatus(3, {u"gfs"_s, u"arome"_s}, true, false, true), {u"arome"_s}, false, true);
    EXPECT_EQ(some.header, u"Mode météo téléchargée : calcul sur cet appareil"_s);
    EXPECT_TRUE(some.network.startsWith(u"Le réseau est disponible mais n’est pas utilisé."_s));
    EXPECT_TRUE(some.download.contains(u" · 3 zones avec trait de côte."_s));
    EXPECT_EQ(some.models, u"Modèles disponibles : "_s + gfs + u", "_s + arome + u"."_s);
    EXPECT_EQ(some.marine, u"Données marines : vagues."_s);
    EXPECT_EQ(some.missingModels, QString());
    EXPECT_EQ(some.missingWaves, QString());
    EXPECT_EQ(some.missingCurrents, u"Courants non téléchargés : décochez-les dans « Bateau, polaire et données marines »."_s);

    RtOfflineRoutingStatus odd = offlineStatus(0, {}, false, false, false);
    // A NaN date must give a dash in the sentence, not an invalid or invented day.
    odd.downloadedAt = std::numeric_limits<double>::quiet_NaN();
    const RoutingNoticeTexts::OfflineLines oddLines = RoutingNoticeTexts::offlineLines(odd, {}, false, false);
    EXPECT_TRUE(oddLines.download.startsWith(u"Météo téléchargée le — · 0 zones"_s));
    // With neither waves nor currents the sentence says so in words instead of ending after the
    // colon.
    EXPECT_EQ(oddLines.marine, u"Données marines : aucune."_s);
}

// Adds nothing to the base fixture but a suite name of its own.
class RoutingNoticesModelTest : public RoutingModelFixture
{
};

TEST_F(RoutingNoticesModelTest, TheOfflineNoticeFollowsTheStoresStatusAndSettings)
{
    // Built on the store before any status is set, so everything shown later has come through a
    // change of the store.
    RoutingNoticesModel notices(*model);
    // the services answer no status: the notice stays hidden
    EXPECT_FALSE(notices.offlineShown());
    EXPECT_TRUE(notices.offlineRows().isEmpty());

    model->offlineStatus.set(offlineStatus(2, {u"gfs"_s}, true, true, false));
    // The model rebuilds from the event loop, so each change to the store is followed by a spin
    // before anything is read.
    TestAsync::spin();
    EXPECT_TRUE(notices.offlineShown());
    EXPECT_EQ(notices.offlineHeader(), u"Calcul sur cet appareil, sans réseau"_s);
    // Download, models and marine data make three rows. The network line is empty while offline
    // and takes no row.
    EXPECT_EQ(notices.offlineRows().size(), 3);

    // The settings are read, changed in one field and written back whole, so the other preferences
    // stay as they were.
    RoutingUserPresets presets = model->settings();
    presets.selectedWeatherModels = {u"gfs"_s, u"arome"_s};
    model->setSettings(presets);
    TestAsync::spin();
    // GFS is downloaded and AROME is not, which gives one warning. Waves and currents are both
    // downloaded, so they can add none. The size is asserted first because `front` needs an
    // element.
    ASSERT_EQ(notices.offlineWarnings().size(), 1);
    EXPECT_TRUE(notices.offlineWarnings().front().startsWith(u"Modèles non téléchargés : "_s));

    // Removing the status hides the notice again, so it is not a state that sticks once reached.
    model->offlineStatus.set(std::nullopt);
    TestAsync::spin();
    EXPECT_FALSE(notices.offlineShown());
}

TEST_F(RoutingNoticesModelTest, RebuildsOnlyWhenWhatItShowsChanges)
{
    RoutingNoticesModel notices(*model);
    // The counters are taken after construction and compared as differences, so the number of
    // initial builds does not matter.
    const int errors = notices.errorBuilds();
    const int others = notices.noticeBuilds();
    // a playback walking a thousand points reads nothing the notices show
    for (int i = 0; i < 1000; ++i) {
        // The loop spins after each step. A rebuild caused by the index would run each time and
        // show in the counters, instead of being merged into one at the end.
        model->playbackIndex.set(i);
        TestAsync::spin();
    }
    EXPECT_EQ(notices.errorBuilds(), errors);
    EXPECT_EQ(notices.noticeBuilds(), others);

    model->modelNotice.set(u"AROME ne couvre pas l’arrivée : GFS utilisé."_s);
    TestAsync::spin();
    // Exactly one rebuild for one change, and none for the error card: the two parts follow
    // separate inputs.
    EXPECT_EQ(notices.noticeBuilds(), others + 1);
    EXPECT_EQ(notices.errorBuilds(), errors);
    EXPECT_EQ(notices.modelNotice(), u"AROME ne couvre pas l’arrivée : GFS utilisé."_s);
}

// An error with every optional field filled. Tests clear or replace the fields they are about.
RoutingErrorDescription inlandError()
{
    RoutingErrorDescription error;
    error.title = u"Arrivée à terre"_s;
    error.message = u"Le point d’arrivée est sur la terre ferme."_s;
    error.suggestions = {u"Déplacez l’arrivée en mer"_s, u"Éloignez-la de la côte"_s};
    error.code = u"ARRIVAL_ON_LAND"_s;
    error.technicalMessage = u"end point on land"_s;
    error.reference = u"req-7f3a-91"_s;
    error.referenceLabel = u"Référence de la demande"_s;
    return error;
}

TEST_F(RoutingNoticesModelTest, ACalculationWithoutArrivalSaysWhyUntilAnArrivalIsSet)
{
    RoutingNoticesModel notices(*model);
    // Clearing the destination makes the calculation end in the store's own message about a
    // missing arrival, with no request whose reference could be shown.
    model->destination.set(std::nullopt);
    TestAsync::await(model->calculate());
    TestAsync::spin();
    // The pointer is kept through the changes below: the same card object is updated, not
    // replaced.
    RoutingErrorNoticeModel *card = notices.errorNotice();
    ASSERT_TRUE(card->hasError());
    EXPECT_EQ(card->errorMessage(), RoutingModel::kNoDestinationText);
    // Trying again cannot help while the form is incomplete, so that advice must be in none of the
    // lines.
    for (const QString &line : card->suggestions())
        EXPECT_FALSE(line.contains(u"Réessayez"_s)) << "no server advice for a form to complete: " << line.toStdString();
    EXPECT_FALSE(card->hasReference());

    setArrival();
    TestAsync::spin();
    EXPECT_FALSE(card->hasError()) << "the arrival set, the card goes";
    // The card disappears first, and the store's error is checked after a further turn of the
    // event loop.
    TestAsync::spin();
    EXPECT_FALSE(model->error.peek()) << "and so does the store's error";

    // another error stays when an arrival is set
    model->error.set(inlandError());
    // This error did not come from a missing arrival, so setting one gives no reason to dismiss
    // it.
    TestAsync::spin();
    setArrival();
    TestAsync::spin();
    EXPECT_TRUE(card->hasError());
}

// Each test runs once per theme, with a fresh store, scene and notices model.
class RoutingNoticesViewTest : public RoutingModelFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        // The notices model needs the fixture's store, which exists from construction on, and must
        // be ready before `open` hands it to the scene.
        notices = std::make_unique<RoutingNoticesModel>(*model);
    }
    // The order matters: the window is closed while the object its bindings read still exists,
    // then the notices go, then the scene.
    void TearDown() override
    {
        m_scene.close();
        notices.reset();
        m_scene.tearDown();
    }
    QQuickItem *open(QSize size = QSize(380, 520))
    {
        // The three notices stand in one column as in a panel, offline first, then the error, then
        // the result. The filler at the end takes the spare height, so the notices keep their
        // natural size at the top.
        const QByteArray scene = R"(
import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var notices
    color: Theme.palette.panel
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        RtOfflineRoutingNotice { notices: root.notices }
        RoutingErrorNotice { notice: root.notices.error }
        RoutingNotices { notices: root.notices }
        Item { Layout.fillHeight: true }
    }
}
)";
        // The cast to QObject puts the pointer in the variant under a type QML can read, and the
        // fixture keeps the ownership.
        return m_scene.open(scene, size, {{u"notices"_s, QVariant::fromValue(static_cast<QObject *>(notices.get()))}});
    }
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    void screenshot(const QString &view) { m_scene.screenshot(u"routing-notices"_s, view); }
    // Counts the visible items of a name in the whole window, at any depth. `isVisible` is also
    // false under a hidden parent, so folded content is not counted. It spins first, so callers
    // need not.
    int count(const QString &name) const
    {
        int found = 0;
        const std::function<void(QQuickItem *)> visit = [&](QQuickItem *under) {
            for (QQuickItem *child : under->childItems()) {
                if (child->objectName() == name && child->isVisible())
                    ++found;
                // The search goes on below a match and below hidden items, so nesting does not
                // change the count.
                visit(child);
            }
        };
        TestAsync::spin();
        visit(m_scene.window()->contentItem());
        return found;
    }

    TestQuick::ThemedScene m_scene;
    std::unique_ptr<RoutingNoticesModel> notices;
};

TEST_P(RoutingNoticesViewTest, TheErrorNoticeFoldsItsSupportDetailsAndCopiesTheReference)
{
    // Set before the window opens, so this also covers a notice that has its error from the first
    // frame.
    model->error.set(inlandError());
    ASSERT_TRUE(open());
    EXPECT_EQ(m_scene.text(u"errorTitle"_s), u"Arrivée à terre"_s);
    EXPECT_EQ(m_scene.text(u"errorWhatToDo"_s), u"Que faire ?"_s);
    EXPECT_EQ(count(u"errorSuggestion"_s), 2);
    // Several items share this name, and the lookup gives the first: the suggestions must keep
    // their order.
    EXPECT_EQ(m_scene.text(u"errorSuggestion"_s), u"• Déplacez l’arrivée en mer"_s);
    // The lookup finds nothing while the details are folded, which is how the tests below tell
    // folded from open.
    EXPECT_FALSE(item(u"supportDetails"_s));
    screenshot(u"error-folded"_s);

    m_scene.click(item(u"supportToggle"_s));
    EXPECT_EQ(m_scene.text(u"errorCode"_s), u"Code : ARRIVAL_ON_LAND"_s);
    EXPECT_EQ(m_scene.text(u"errorServerMessage"_s), u"Message du serveur : end point on land"_s);
    EXPECT_EQ(m_scene.text(u"errorReferenceLabel"_s), u"Référence de la demande"_s);
    EXPECT_EQ(m_scene.text(u"errorReference"_s), u"req-7f3a-91"_s);
    EXPECT_EQ(m_scene.text(u"copyReference"_s), u"Copier la référence"_s);

    // Another text is put on the clipboard first, so a reference left there by an earlier run
    // cannot satisfy the check.
    QGuiApplication::clipboard()->setText(u"autre chose"_s);
    m_scene.click(item(u"copyReference"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"req-7f3a-91"_s);
    EXPECT_EQ(m_scene.text(u"copyReference"_s), u"Référence copiée"_s);
    // A second click copies again and keeps the label: the button does not toggle back.
    m_scene.click(item(u"copyReference"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"req-7f3a-91"_s);
    EXPECT_EQ(m_scene.text(u"copyReference"_s), u"Référence copiée"_s);
    screenshot(u"error-support"_s);

    // a new error is shown anew: folded, not yet copied
    RoutingErrorDescription other = inlandError();
    // A different reference makes this a different error, whose copy has not been made yet.
    other.reference = u"req-0002"_s;
    model->error.set(other);
    TestAsync::spin();
    // The section was open for the previous error, and the new one must close it.
    EXPECT_FALSE(item(u"supportDetails"_s));
    m_scene.click(item(u"supportToggle"_s));
    EXPECT_EQ(m_scene.text(u"copyReference"_s), u"Copier la référence"_s);
}

TEST_P(RoutingNoticesViewTest, ACalculationWithTheArrivalInlandShowsItsFrenchNoticeAndCopiesItsReference)
{
    setArrival();
    selectModels({u"gfs"_s});
    RoutingFailure inland = failureWith(u"destination is not navigable"_s, u"INVALID_COORDINATES"_s);
    // The request id of the failure is what the card offers as its reference, as the clipboard
    // check at the end confirms.
    inland.requestId = u"rt-2026-0501-inland"_s;
    // After one second of the test clock this model answers with no result and with the failure.
    replies[u"gfs"_s] = {1s, std::nullopt, inland};
    ASSERT_TRUE(open());
    const auto done = startCalculation();
    // Time is advanced by hand, a second at a time, until the calculation ends. The limit of ten
    // turns a calculation that never finishes into a failed assertion, not an endless loop.
    for (int i = 0; i < 10 && !done->done; ++i)
        time.advance(1s);
    ASSERT_TRUE(done->done);
    ASSERT_TRUE(model->error.peek());
    // The French title is derived from the code; the English text of the service is not used for
    // it.
    EXPECT_EQ(m_scene.text(u"errorTitle"_s), u"Vérifiez le départ et l’arrivée"_s);
    m_scene.click(item(u"supportToggle"_s));
    EXPECT_EQ(m_scene.text(u"errorCode"_s), u"Code : INVALID_COORDINATES"_s);
    m_scene.click(item(u"copyReference"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"rt-2026-0501-inland"_s);
    screenshot(u"error-inland"_s);
}

TEST_P(RoutingNoticesViewTest, AnErrorWithoutMessageSuggestionsOrServerTextShowsOnlyWhatItHas)
{
    RoutingErrorDescription bare = inlandError();
    // An empty message, an empty list and an unset server text are three different kinds of
    // nothing, and each must remove its part of the card.
    bare.message.clear();
    bare.suggestions.clear();
    bare.technicalMessage.reset();
    model->error.set(bare);
    ASSERT_TRUE(open());
    EXPECT_FALSE(item(u"errorMessage"_s));
    EXPECT_FALSE(item(u"errorWhatToDo"_s));
    // the title stands right above the folded details
    QQuickItem *title = item(u"errorTitle"_s);
    QQuickItem *toggle = item(u"supportToggle"_s);
    ASSERT_TRUE(title && toggle);
    // The toggle starts 8 points under the title's lower edge, within one point. A hidden message
    // or heading that still took up space would push it further down.
    EXPECT_NEAR(toggle->mapToScene({0, 0}).y(), title->mapToScene({0, title->height() + 8}).y(), 1.0);
    m_scene.click(toggle);
    EXPECT_TRUE(item(u"errorCode"_s));
    EXPECT_FALSE(item(u"errorServerMessage"_s));
    EXPECT_TRUE(item(u"errorReference"_s));
    EXPECT_TRUE(item(u"copyReference"_s));

    // Without a reference the label, the value and the copy button go together, while the code
    // stays.
    bare.reference.reset();
    model->error.set(bare);
    TestAsync::spin();
    // The changed error has folded the card again, so this click opens it and does not close it.
    m_scene.click(item(u"supportToggle"_s));
    EXPECT_TRUE(item(u"errorCode"_s));
    EXPECT_FALSE(item(u"errorReferenceLabel"_s));
    EXPECT_FALSE(item(u"errorReference"_s));
    EXPECT_FALSE(item(u"copyReference"_s));
}

TEST_P(RoutingNoticesViewTest, HugeTextsWrapAndAReferenceWithControlCharactersIsCopiedAsItIs)
{
    RoutingErrorDescription huge = inlandError();
    // The title has no spaces, so wrapping at words alone would leave it wider than the window.
    huge.title = QString(5000, u'T');
    huge.message = QString(5000, u'm');
    // The tags are part of the text and must appear as typed, which the plain text check below
    // secures.
    huge.technicalMessage = u"<b>gras</b> "_s + QString(5000, u'x');
    huge.suggestions.clear();
    for (int i = 0; i < 100; ++i)
        huge.suggestions.append(u"Conseil "_s + QString::number(i));
    // A bell, an escape sequence, a line break and a tab: the copy must neither strip nor cut
    // them.
    huge.reference = u"ref\u0007\u001b[31m\nrm -rf /\t"_s;
    model->error.set(huge);
    ASSERT_TRUE(open(QSize(380, 700)));
    EXPECT_EQ(count(u"errorSuggestion"_s), 100);
    QQuickItem *notice = item(u"routingErrorNotice"_s);
    ASSERT_TRUE(notice);
    EXPECT_LE(notice->width(), 380.0);
    // the details lie far below the window: unfolded and copied as a scroll would reach them
    notice->setProperty("supportOpen", true);
    screenshot(u"error-huge"_s); // a drawn frame lays the unfolded rows out
    QQuickItem *server = item(u"errorServerMessage"_s);
    ASSERT_TRUE(server);
    // With an automatic format the tags would be taken for markup, and the server could style the
    // card.
    EXPECT_EQ(server->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_LE(server->width(), 380.0);
    // The button lies outside the window, where a simulated click would not reach it, so its
    // signal is emitted directly.
    QMetaObject::invokeMethod(item(u"copyReference"_s), "clicked");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *huge.reference);
    EXPECT_EQ(m_scene.text(u"copyReference"_s), u"Référence copiée"_s);
}

TEST_P(RoutingNoticesViewTest, TheResultNoticesShowTheModelNoticeAndEachActionableWarningOnce)
{
    // Starts with information alone, for which the whole block must be absent, not just empty.
    model->result.set(resultWith({kInfo}));
    ASSERT_TRUE(open());
    EXPECT_FALSE(item(u"routingNotices"_s));
    EXPECT_FALSE(item(u"routingErrorNotice"_s));

    model->modelNotice.set(u"AROME ne couvre pas l’arrivée : GFS utilisé."_s);
    model->result.set(resultWith({kPartial, kInfo, kPartial, kLimit}));
    TestAsync::spin();
    EXPECT_EQ(m_scene.text(u"modelNoticeText"_s), u"AROME ne couvre pas l’arrivée : GFS utilisé."_s);
    // Four warnings come down to two: the repeated one counts once and the information not at all.
    EXPECT_EQ(count(u"warningText"_s), 2);
    EXPECT_EQ(m_scene.text(u"warningText"_s), kPartial);
    // An error and an offline status join the result notices, so that the picture shows all three
    // blocks together.
    model->error.set(inlandError());
    model->offlineStatus.set(offlineStatus(3, {u"gfs"_s}, false, true, true));
    TestAsync::spin();
    EXPECT_EQ(m_scene.text(u"offlineHeader"_s), u"Mode météo téléchargée : calcul sur cet appareil"_s);
    // The network is up here, so its line adds a row to the three of the offline case.
    EXPECT_EQ(count(u"offlineRow"_s), 4);
    screenshot(u"notices"_s);
    model->offlineStatus.set(std::nullopt);
    TestAsync::spin();
    EXPECT_FALSE(item(u"offlineRoutingNotice"_s));

    // The model notice is a plain string, and the empty one is its way of saying there is nothing
    // to show.
    model->modelNotice.set(QString());
    model->result.set(resultWith({kInfo}));
    TestAsync::spin();
    EXPECT_FALSE(item(u"modelNotice"_s));
    // Information remains in the result, yet the box must go, since it holds no line to act on.
    EXPECT_FALSE(item(u"warningsBox"_s));
}

INSTANTIATE_TEST_SUITE_P(Themes, RoutingNoticesViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
