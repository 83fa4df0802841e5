// The routing notices: their lines as tables, the model's rebuilds, and the error notice and
// result notices offscreen in the three themes, the reference read back from the clipboard.
#include "Routing/Results/RoutingNoticeTexts.h"
#include "Routing/Results/RoutingNoticesModel.h"

#include "../Store/RoutingModelHarness.h"

#include "Support/ThemedScene.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>

using namespace Qt::StringLiterals;

namespace {

const QString kPartial = u"Route partielle : les prévisions s’arrêtent avant l’arrivée."_s;
const QString kLimit = u"La route atteint votre limite de vent."_s;
const QString kInfo = u"Houle croisée au large de Groix."_s;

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
    EXPECT_TRUE(RoutingNoticeTexts::suggestionLines({}).isEmpty());
    EXPECT_EQ(RoutingNoticeTexts::codeLine(u"ARRIVAL_ON_LAND"_s), u"Code : ARRIVAL_ON_LAND"_s);
    EXPECT_EQ(RoutingNoticeTexts::serverLine(u"end point on land"_s), u"Message du serveur : end point on land"_s);
    EXPECT_EQ(RoutingNoticeTexts::serverLine(std::nullopt), QString());
    EXPECT_EQ(RoutingNoticeTexts::copyLabel(false), u"Copier la référence"_s);
    EXPECT_EQ(RoutingNoticeTexts::copyLabel(true), u"Référence copiée"_s);
}

TEST(RoutingNoticeTexts, ActionableWarningsEachOnce)
{
    struct Row
    {
        const char *name;
        std::optional<RoutingResult> result;
        QStringList shown;
    };
    std::vector<QString> thousand(1000, kPartial);
    thousand.push_back(kInfo);
    thousand.push_back(kLimit);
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

class RoutingNoticesModelTest : public RoutingModelFixture
{
};

TEST_F(RoutingNoticesModelTest, RebuildsOnlyWhenWhatItShowsChanges)
{
    RoutingNoticesModel notices(*model);
    const int errors = notices.errorBuilds();
    const int others = notices.noticeBuilds();
    // a playback walking a thousand points reads nothing the notices show
    for (int i = 0; i < 1000; ++i) {
        model->playbackIndex.set(i);
        TestAsync::spin();
    }
    EXPECT_EQ(notices.errorBuilds(), errors);
    EXPECT_EQ(notices.noticeBuilds(), others);

    model->modelNotice.set(u"AROME ne couvre pas l’arrivée : GFS utilisé."_s);
    TestAsync::spin();
    EXPECT_EQ(notices.noticeBuilds(), others + 1);
    EXPECT_EQ(notices.errorBuilds(), errors);
    EXPECT_EQ(notices.modelNotice(), u"AROME ne couvre pas l’arrivée : GFS utilisé."_s);
}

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

class RoutingNoticesViewTest : public RoutingModelFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        notices = std::make_unique<RoutingNoticesModel>(*model);
    }
    void TearDown() override
    {
        m_scene.close();
        notices.reset();
        m_scene.tearDown();
    }
    QQuickItem *open(QSize size = QSize(380, 520))
    {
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
        RoutingErrorNotice { notices: root.notices }
        RoutingNotices { notices: root.notices }
        Item { Layout.fillHeight: true }
    }
}
)";
        return m_scene.open(scene, size, {{u"notices"_s, QVariant::fromValue(static_cast<QObject *>(notices.get()))}});
    }
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    void screenshot(const QString &view) { m_scene.screenshot(u"routing-notices"_s, view); }
    int count(const QString &name) const
    {
        int found = 0;
        const std::function<void(QQuickItem *)> visit = [&](QQuickItem *under) {
            for (QQuickItem *child : under->childItems()) {
                if (child->objectName() == name && child->isVisible())
                    ++found;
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
    model->error.set(inlandError());
    ASSERT_TRUE(open());
    EXPECT_EQ(m_scene.text(u"errorTitle"_s), u"Arrivée à terre"_s);
    EXPECT_EQ(m_scene.text(u"errorWhatToDo"_s), u"Que faire ?"_s);
    EXPECT_EQ(count(u"errorSuggestion"_s), 2);
    EXPECT_EQ(m_scene.text(u"errorSuggestion"_s), u"• Déplacez l’arrivée en mer"_s);
    EXPECT_FALSE(item(u"supportDetails"_s));
    screenshot(u"error-folded"_s);

    m_scene.click(item(u"supportToggle"_s));
    EXPECT_EQ(m_scene.text(u"errorCode"_s), u"Code : ARRIVAL_ON_LAND"_s);
    EXPECT_EQ(m_scene.text(u"errorServerMessage"_s), u"Message du serveur : end point on land"_s);
    EXPECT_EQ(m_scene.text(u"errorReferenceLabel"_s), u"Référence de la demande"_s);
    EXPECT_EQ(m_scene.text(u"errorReference"_s), u"req-7f3a-91"_s);
    EXPECT_EQ(m_scene.text(u"copyReference"_s), u"Copier la référence"_s);

    QGuiApplication::clipboard()->setText(u"autre chose"_s);
    m_scene.click(item(u"copyReference"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"req-7f3a-91"_s);
    EXPECT_EQ(m_scene.text(u"copyReference"_s), u"Référence copiée"_s);
    m_scene.click(item(u"copyReference"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"req-7f3a-91"_s);
    EXPECT_EQ(m_scene.text(u"copyReference"_s), u"Référence copiée"_s);
    screenshot(u"error-support"_s);

    // a new error is shown anew: folded, not yet copied
    RoutingErrorDescription other = inlandError();
    other.reference = u"req-0002"_s;
    model->error.set(other);
    TestAsync::spin();
    EXPECT_FALSE(item(u"supportDetails"_s));
    m_scene.click(item(u"supportToggle"_s));
    EXPECT_EQ(m_scene.text(u"copyReference"_s), u"Copier la référence"_s);
}

TEST_P(RoutingNoticesViewTest, AnErrorWithoutMessageSuggestionsOrServerTextShowsOnlyWhatItHas)
{
    RoutingErrorDescription bare = inlandError();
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
    EXPECT_NEAR(toggle->mapToScene({0, 0}).y(), title->mapToScene({0, title->height() + 8}).y(), 1.0);
    m_scene.click(toggle);
    EXPECT_TRUE(item(u"errorCode"_s));
    EXPECT_FALSE(item(u"errorServerMessage"_s));
    EXPECT_TRUE(item(u"errorReference"_s));
    EXPECT_TRUE(item(u"copyReference"_s));

    bare.reference.reset();
    model->error.set(bare);
    TestAsync::spin();
    m_scene.click(item(u"supportToggle"_s));
    EXPECT_TRUE(item(u"errorCode"_s));
    EXPECT_FALSE(item(u"errorReferenceLabel"_s));
    EXPECT_FALSE(item(u"errorReference"_s));
    EXPECT_FALSE(item(u"copyReference"_s));
}

TEST_P(RoutingNoticesViewTest, HugeTextsWrapAndAReferenceWithControlCharactersIsCopiedAsItIs)
{
    RoutingErrorDescription huge = inlandError();
    huge.title = QString(5000, u'T');
    huge.message = QString(5000, u'm');
    huge.technicalMessage = u"<b>gras</b> "_s + QString(5000, u'x');
    huge.suggestions.clear();
    for (int i = 0; i < 100; ++i)
        huge.suggestions.append(u"Conseil "_s + QString::number(i));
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
    EXPECT_EQ(server->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_LE(server->width(), 380.0);
    QMetaObject::invokeMethod(item(u"copyReference"_s), "clicked");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *huge.reference);
    EXPECT_EQ(m_scene.text(u"copyReference"_s), u"Référence copiée"_s);
}

TEST_P(RoutingNoticesViewTest, TheResultNoticesShowTheModelNoticeAndEachActionableWarningOnce)
{
    model->result.set(resultWith({kInfo}));
    ASSERT_TRUE(open());
    EXPECT_FALSE(item(u"routingNotices"_s));
    EXPECT_FALSE(item(u"routingErrorNotice"_s));

    model->modelNotice.set(u"AROME ne couvre pas l’arrivée : GFS utilisé."_s);
    model->result.set(resultWith({kPartial, kInfo, kPartial, kLimit}));
    TestAsync::spin();
    EXPECT_EQ(m_scene.text(u"modelNoticeText"_s), u"AROME ne couvre pas l’arrivée : GFS utilisé."_s);
    EXPECT_EQ(count(u"warningText"_s), 2);
    EXPECT_EQ(m_scene.text(u"warningText"_s), kPartial);
    model->error.set(inlandError());
    TestAsync::spin();
    screenshot(u"notices"_s);

    model->modelNotice.set(QString());
    model->result.set(resultWith({kInfo}));
    TestAsync::spin();
    EXPECT_FALSE(item(u"modelNotice"_s));
    EXPECT_FALSE(item(u"warningsBox"_s));
}

INSTANTIATE_TEST_SUITE_P(Themes, RoutingNoticesViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
