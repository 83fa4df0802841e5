// The Windy plug-in sheet: which addresses it shows, the answer it keeps for the navigation
// screen too, the order of its actions, and the sheet offscreen in the three themes.
#include "Routing/Results/RtWindyInstallModel.h"

#include "../Store/RoutingModelHarness.h"

#include "Kpis/UiStateSync.h"
#include "Navigation/NavigationScreenState.h"
#include "Support/ThemedScene.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// The host ends in .invalid, a top-level domain reserved so that it never resolves, so no test can
// reach a real server through it.
const QString kInstall = u"https://plugins.pelorin.invalid/windy/pelorin-plugin.js"_s;

TEST(RtWindyInstallTexts, OnlyAnHttpsAddressWithAHostIsShown)
{
    struct Row
    {
        QString given;
        // Empty when the address must be refused; otherwise the exact host that the sheet's host
        // line has to name.
        std::optional<QString> host;
    };
    // The second row wraps the good address in spaces and a newline, which must be trimmed away.
    // The last two have the right scheme but no host, so checking for https alone would let them
    // through.
    const Row rows[] = {
        {kInstall, u"plugins.pelorin.invalid"_s},
        {u"  "_s + kInstall + u"\n"_s, u"plugins.pelorin.invalid"_s},
        {QString(), std::nullopt},
        {u"http://plugins.pelorin.invalid/p.js"_s, std::nullopt},
        {u"file:///etc/passwd"_s, std::nullopt},
        {u"javascript:alert(1)"_s, std::nullopt},
        {u"pelorin://install"_s, std::nullopt},
        {u"https://"_s, std::nullopt},
        {u"https:///no-host"_s, std::nullopt},
    };
    for (const Row &row : rows) {
        const std::optional<QUrl> address = RtWindyInstallTexts::installAddress(row.given);
        // An assertion rather than an expectation: it ends the test on a mismatch, so `*row.host`
        // below is read only when both sides hold a value.
        ASSERT_EQ(address.has_value(), row.host.has_value()) << row.given.toStdString();
        if (address) {
            EXPECT_EQ(RtWindyInstallTexts::hostLine(*address), u"Hébergé par "_s + *row.host);
        }
    }
    const RtWindySite site;
    EXPECT_EQ(RtWindyInstallTexts::pluginsLinkLabel(site), u"windy.com · Plugins"_s);
    // The step is rich text, so a site name holding markup must come out escaped: `<b>x</b>`
    // becomes `&lt;b&gt;x&lt;/b&gt;` inside the link, while the anchor around it stays real
    // markup. The link's target is the word "plugins", not the page's address.
    RtWindySite marked;
    marked.name = u"<b>x</b>"_s;
    EXPECT_EQ(RtWindyInstallTexts::firstStep(marked, u"#0a84ff"_s),
              u"1. <a href=\"plugins\" style=\"color:#0a84ff; text-decoration:none\">&lt;b&gt;x&lt;/b&gt; · Plugins</a>, connectez-vous et choisissez « Load plugin directly from URL »."_s);
    EXPECT_EQ(RtWindyInstallTexts::installNote(site),
              u"Si l’option de chargement est absente sur mobile, faites cette installation dans windy.com sur ordinateur avec le même compte. Le lien seul ne lance pas une installation automatique."_s);
}

// Starts each test with a valid https address configured; a test that needs another calls
// `configure` again before it makes its sheet.
class RtWindyInstallTest : public RoutingModelFixture
{
protected:
    RtWindyInstallTest() { configure(kInstall); }
    // The answer lives in the shared UiStateSync, which outlasts the fixture. Without this reset,
    // a test that stores it would change what the next one reads.
    ~RtWindyInstallTest() override { UiStateSync::shared().set(RtWindyInstallModel::kDismissedKey, std::nullopt); }
    void configure(const std::optional<QString> &installUrl)
    {
        RtWindyConfig config;
        config.enabled = true;
        config.installUrl = installUrl;
        model->windyConfig.set(config);
        TestAsync::spin();
    }
    /** A sheet that writes down what it did, in order. */
    std::unique_ptr<RtWindyInstallModel> sheet(RtWindySite site = {})
    {
        auto made = std::make_unique<RtWindyInstallModel>(*model, std::move(site));
        made->onContinue = [this] { log.push_back(u"continue"_s); };
        // The connection has no context object, so it lasts as long as the sheet. The sheets are
        // locals of the test bodies and are gone before `log` is.
        QObject::connect(made.get(), &RtWindyInstallModel::closed, [this] { log.push_back(u"closed"_s); });
        return made;
    }

    // The signal and the callback write to the same list, so their order relative to each other
    // can be checked, not just that both happened.
    std::vector<QString> log;
};

TEST_F(RtWindyInstallTest, TheAnswerIsKeptOnlyWhenTickedAndTheRoutingOpened)
{
    struct Row
    {
        const char *name;
        bool remember;
        bool open;
        std::vector<QString> log;
        bool dismissed;
    };
    // Four combinations of the tick and the button. Only ticked and opened stores the answer;
    // opening logs "closed" before "continue", so the sheet has gone by the time the routing goes
    // on.
    const Row rows[] = {
        {"ticked, opened", true, true, {u"closed"_s, u"continue"_s}, true},
        {"ticked, later", true, false, {u"closed"_s}, false},
        {"not ticked, opened", false, true, {u"closed"_s, u"continue"_s}, false},
        {"not ticked, later", false, false, {u"closed"_s}, false},
    };
    for (const Row &row : rows) {
        // The first row stores the answer, and the second, "ticked, later", expects none: without
        // clearing it here the second would fail on the first one's leftover.
        UiStateSync::shared().set(RtWindyInstallModel::kDismissedKey, std::nullopt);
        log.clear();
        auto windy = sheet();
        if (row.open)
            windy->openRouting(row.remember);
        else
            windy->later();
        EXPECT_EQ(log, row.log) << row.name;
        EXPECT_EQ(RtWindyInstallModel::dismissed(), row.dismissed) << row.name;
        // the navigation screen reads the same answer
        EXPECT_EQ(NavigationScreenState::windyHintDismissed(), row.dismissed) << row.name;
    }
}

TEST_F(RtWindyInstallTest, AnAddressThatIsNotHttpsCountsAsNone)
{
    for (const QString &bad : {u"javascript:alert(1)"_s, u"file:///etc/passwd"_s, u"pelorin://x"_s, QString()}) {
        configure(bad);
        auto windy = sheet();
        EXPECT_FALSE(windy->available()) << bad.toStdString();
        EXPECT_EQ(windy->address(), QString());
        // A known text goes on the clipboard first, so that a copy which wrote anything, even an
        // empty string, would show.
        QGuiApplication::clipboard()->setText(u"avant"_s);
        windy->copyAddress();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"avant"_s);
        // Called straight on the model, past any disabled button. The refusal must be complete:
        // not even "closed" is logged, and the tick is not kept.
        windy->openRouting(true);
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(RtWindyInstallModel::dismissed());
    }
    // Two further ways to have no address: a configuration without one, and no configuration at
    // all.
    configure(std::nullopt);
    EXPECT_FALSE(sheet()->available());
    model->windyConfig.set(std::nullopt);
    EXPECT_FALSE(sheet()->available());

    // the plug-in page is a setting, and only an https one is ever opened
    EXPECT_EQ(sheet()->pluginsPage(), QUrl(u"https://www.windy.com/plugins"_s));
    // An http page is refused twice over: the getter gives nothing to show, and the call to open
    // it returns false.
    RtWindySite plain;
    plain.pluginsPage = QUrl(u"http://www.windy.com/plugins"_s);
    EXPECT_FALSE(sheet(plain)->pluginsPage());
    EXPECT_FALSE(sheet(plain)->openPluginsPage());
}

// Runs the fixture's model in a real scene, once per theme; the parameter gives the theme
// preference that `SetUp` applies.
class RtWindyInstallViewTest : public RtWindyInstallTest, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }
    // The scene gets a plain pointer, and the caller keeps ownership of the sheet. The result is
    // the opened item, which the tests assert before they look for anything inside it.
    QQuickItem *show(RtWindyInstallModel &windy)
    {
        // `anchors.margins` acts only on the sides that are anchored, here left and right, so `y`
        // sets the gap at the top and the sheet's height is left to itself.
        const QByteArray scene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var windy
    color: Theme.palette.canvas
    RtWindyInstallSheet {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 10
        y: 10
        windy: root.windy
    }
}
)";
        return m_scene.open(scene, QSize(460, 640), {{u"windy"_s, QVariant::fromValue(static_cast<QObject *>(&windy))}});
    }
    // The tests also use this to check absence: an item the sheet does not create must come back
    // null.
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }

    TestQuick::ThemedScene m_scene;
};

TEST_P(RtWindyInstallViewTest, TheSheetShowsTheAddressAndItsHostCopiesItAndOpensTheRouting)
{
    auto windy = sheet();
    ASSERT_TRUE(show(*windy));
    EXPECT_EQ(m_scene.text(u"windyAddress"_s), kInstall);
    EXPECT_TRUE(item(u"windyAddress"_s)->property("selectByMouse").toBool());
    EXPECT_EQ(m_scene.text(u"windyHost"_s), u"Hébergé par plugins.pelorin.invalid"_s);
    // The match begins at the `>` that closes the opening tag, which leaves the link's colour out
    // of the comparison.
    EXPECT_TRUE(m_scene.text(u"windyFirstStep"_s).contains(u">windy.com · Plugins</a>, connectez-vous"_s));
    EXPECT_FALSE(item(u"windyUnavailable"_s));
    EXPECT_TRUE(item(u"windyOpen"_s)->isEnabled());
    m_scene.screenshot(u"routing-windy"_s, u"address"_s);

    QGuiApplication::clipboard()->setText(u"avant"_s);
    m_scene.click(item(u"windyCopy"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kInstall);

    // The tick comes before the opening, since it is the opening that stores the answer; the
    // navigation screen must then read it back.
    m_scene.click(item(u"windyRemember"_s));
    m_scene.click(item(u"windyOpen"_s));
    EXPECT_EQ(log, (std::vector<QString>{u"closed"_s, u"continue"_s}));
    EXPECT_TRUE(NavigationScreenState::windyHintDismissed());
}

TEST_P(RtWindyInstallViewTest, WithoutAnHttpsAddressTheSheetSaysSoAndCannotOpenTheRouting)
{
    // Replaces the fixture's valid address before the sheet is made, so the sheet never sees a
    // usable one.
    configure(u"javascript:alert(1)"_s);
    auto windy = sheet();
    ASSERT_TRUE(show(*windy));
    EXPECT_FALSE(item(u"windyAddress"_s));
    EXPECT_FALSE(item(u"windyCopy"_s));
    EXPECT_FALSE(item(u"windyHost"_s));
    EXPECT_EQ(m_scene.text(u"windyUnavailable"_s), u"Le lien du plugin est indisponible. Réessayez plus tard."_s);
    EXPECT_FALSE(item(u"windyOpen"_s)->isEnabled());
    m_scene.screenshot(u"routing-windy"_s, u"unavailable"_s);
    // Ticking and then leaving by "later" closes the sheet but stores nothing, as in the model's
    // own test.
    m_scene.click(item(u"windyRemember"_s));
    m_scene.click(item(u"windyLater"_s));
    EXPECT_EQ(log, std::vector<QString>{u"closed"_s});
    EXPECT_FALSE(NavigationScreenState::windyHintDismissed());
}

INSTANTIATE_TEST_SUITE_P(Themes, RtWindyInstallViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
