// The cover of the logbook document through a recording of what it draws: where each block
// goes, the values it prints, measuring mode, and a cover too long for its page.

#include "Logbook/LogbookPDFCover.h"
#include "LogbookPDFRecording.h"
#include "LogbookPDFTools.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kCoverStart = 1748930400000; // 3 June 2025, 08:00 in Paris

/** A cover drawn on a recording canvas, the first page begun. */
class PDFCoverTest : public ::testing::Test
{
protected:
    LogbookPDFFrenchLocale locale;
    LogbookPDFRecording canvas;
    // The callback writes into canvas.calls, so canvas has to be declared, and therefore built,
    // before layout. The "footer 1" it leaves there shows where the footer falls between the start
    // and the end of its page.
    LogbookPDFLayout layout{canvas, [this](int page) { canvas.calls << u"footer %1"_s.arg(page); }};
    LogbookPDFInput input;
    LogbookPDFFormatters fmt{QTimeZone("Europe/Paris")};

    void SetUp() override
    {
        // The cover expects its first page to be open already. canvas.pages() is thus 1 before
        // anything is drawn, and a cover ending on page index n leaves 1 + n pages.
        layout.beginPage();
        input.title = u"Sortie du matin"_s;
        input.journal.start = kCoverStart;
        input.journal.end = kCoverStart + 6 * 3'600'000;
        input.journal.profile.name = u"Étoile de Mer"_s;
        input.timeZone = QTimeZone("Europe/Paris");
    }

    // Runs coverContent alone, without the ground and the card that coverPage adds. The content
    // starts at the same place at each call, so a test can call this twice, measuring then
    // drawing, and compare the two ends.
    LogbookPDFCoverEnd draw() { return LogbookPDF::coverContent(layout, input, u"ab12"_s, fmt, u"UTC+2"_s); }

    /** The first drawn text equal to `text`; fails the test when there is none. */
    LogbookPDFRecording::Text find(const QString &text) const
    {
        for (const auto &t : canvas.texts)
            if (t.text == text)
                return t;
        // This failure does not stop the test: the caller goes on with a default Text, so one
        // missing text may also fail the position checks that follow.
        ADD_FAILURE() << "not drawn: " << text.toStdString();
        return {};
    }
};

TEST_F(PDFCoverTest, AThreeLineTitlePushesThePeriodAndTheBlocksDown)
{
    input.title = QStringList(22, u"Traversée"_s).join(u' ');
    // The heights below hold for three lines only, hence the fatal check. Each line past the first
    // pushes the period down by 4.6 mm: 51 + 2 × 4.6 = 60.2, and the two block titles stay 12 mm
    // under it, at 72.2.
    ASSERT_EQ(layout.wrap(input.title, 170, 11).size(), 3);
    draw();
    EXPECT_EQ(find(u"LIVRE DE BORD"_s).at, QPointF(20, 28));
    EXPECT_EQ(find(u"Étoile de Mer"_s).at, QPointF(20, 37));
    EXPECT_NEAR(find(u"Du 03/06/2025 08:00 au 03/06/2025 14:00 · heures en UTC+2"_s).at.y(), 60.2, 1e-9);
    EXPECT_NEAR(find(u"IDENTITÉ DU NAVIRE"_s).at.y(), 72.2, 1e-9);
    EXPECT_NEAR(find(u"VOYAGE & ÉQUIPAGE"_s).at.y(), 72.2, 1e-9);
    EXPECT_EQ(find(u"VOYAGE & ÉQUIPAGE"_s).at.x(), 109);
}

TEST_F(PDFCoverTest, TotalsFollowTheLowerBlockAndTheParagraphEndsTheContent)
{
    input.journal.profile.mmsi = u"227000000"_s;
    const LogbookPDFCoverEnd end = draw();
    // Title on one line: the period at 51, both block titles at T = 63. Seven one-line identity
    // rows end at T + 44.2, below the voyage block's five (T + 33).
    const double top = 63;
    EXPECT_NEAR(find(u"IDENTITÉ DU NAVIRE"_s).at.y(), top, 1e-9);
    // Rows start 5 mm under the block title and are 5.6 mm apart. "Longueur" is the seventh, so
    // six steps down: 63 + 5 + 33.6 = 101.6. "Remarques" is the fifth row of the other block, at
    // 90.4.
    EXPECT_NEAR(find(u"Longueur"_s).at.y(), top + 5 + 6 * 5.6, 1e-9);
    EXPECT_NEAR(find(u"Remarques"_s).at.y(), top + 5 + 4 * 5.6, 1e-9);
    // The totals start 6 mm under the longer of the two blocks: 44.2 + 6 = 50.2 below the block
    // titles, which is 113.2 mm on the page.
    const double totals = top + 50.2;
    // The four totals share the 170 mm width, 42.5 mm each, so they start at 20, 62.5, 105 and
    // 147.5. The first element spells out std::pair because a list of bare braces gives the loop
    // no type to deduce.
    for (const auto &[i, label] : {std::pair{0, u"DISTANCE"_s}, {1, u"EN MOUVEMENT"_s}, {2, u"MOTEUR"_s}, {3, u"ENTRÉES"_s}}) {
        EXPECT_NEAR(find(label).at.y(), totals, 1e-9) << label.toStdString();
        EXPECT_NEAR(find(label).at.x(), 20 + 42.5 * i, 1e-9) << label.toStdString();
    }
    EXPECT_NEAR(find(u"0,0 NM"_s).at.y(), totals + 7, 1e-9);
    const auto paragraph = std::find_if(canvas.texts.begin(), canvas.texts.end(),
                                        [](const auto &t) { return t.text.startsWith(u"Empreinte SHA-256 du contenu : ab12."_s); });
    ASSERT_NE(paragraph, canvas.texts.end());
    EXPECT_NEAR(paragraph->at.y(), totals + 16, 1e-9);
    // The paragraph wraps into several texts, and nothing is drawn after it, so all the texts from
    // its first line to the end of the recording are its lines.
    const auto lines = canvas.texts.end() - paragraph;
    EXPECT_EQ(end.page, 0);
    // The end is one line step of 3.2 mm past the last baseline, not the baseline itself. Three
    // lines starting at 129.2 would end at 138.8.
    EXPECT_NEAR(end.y, totals + 16 + 3.2 * double(lines), 1e-9);
}

struct CoverValueCase
{
    std::string name;
    // Changes the journal that SetUp filled, before the cover is drawn from it.
    std::function<void(LogbookJournal &)> journal;
    // Also decides where the value is looked for, by the case of its letters.
    QString label;
    QString value;
    friend void PrintTo(const CoverValueCase &c, std::ostream *os) { *os << c.name; }
};

class PDFCoverValueTest : public PDFCoverTest, public ::testing::WithParamInterface<CoverValueCase>
{
};

/** The value printed beside a block label, or under a total's label. */
TEST_P(PDFCoverValueTest, PrintsTheValueOfItsLabel)
{
    GetParam().journal(input.journal);
    draw();
    const auto label = find(GetParam().label);
    // A total is recognised by its label in capitals. "MMSI" is in capitals too but is a row of
    // the identity block, so it is excluded by name; a new row label in capitals would need the
    // same.
    const bool total = GetParam().label == GetParam().label.toUpper() && GetParam().label != u"MMSI"_s;
    // A total has its value 7 mm under the label, a row has it 32 mm to the right: a row label at
    // x = 20 has its value at x = 52. QPointF compares with a tolerance, so the sum need not match
    // to the last bit.
    const QPointF at = total ? label.at + QPointF(0, 7) : label.at + QPointF(32, 0);
    const auto value = std::find_if(canvas.texts.begin(), canvas.texts.end(), [&](const auto &t) { return t.at == at; });
    ASSERT_NE(value, canvas.texts.end());
    EXPECT_EQ(value->text, GetParam().value);
}

LogbookVoyageState coverVoyage(std::vector<LogbookCrewMember> crew)
{
    LogbookVoyageState state;
    state.sheet.departurePort = u"Lorient"_s;
    state.sheet.crew = std::move(crew);
    return state;
}

// A deleted entry stays in the list and is marked by its deletedAt time. The entries made here
// share one id, and the count still takes them one by one.
LogbookEntry coverEntry(bool deleted, bool pending)
{
    LogbookEntry entry;
    entry.id = u"e"_s;
    entry.deletedAt = deleted ? std::optional<qint64>(kCoverStart) : std::nullopt;
    entry.pending = pending;
    return entry;
}

// 3,570,000 ms is 59.5 minutes, rounded to 60 before the split into hours, hence "1 h 00" and not
// "0 h 60". 2.25 lies exactly between two tenths and goes to the even one, 2,2. A flag of three
// spaces is not replaced by a dash: an empty text is drawn in its place. Of the three entries only
// the deleted one is left out, so the count is 2.
INSTANTIATE_TEST_SUITE_P(
    Values, PDFCoverValueTest,
    ::testing::Values(
        CoverValueCase{"CrewWithAndWithoutRole",
                       [](LogbookJournal &j) { j.voyage = coverVoyage({{u"Anne"_s, u"Barreuse"_s}, {u"Luc"_s, QString()}}); },
                       u"Equipage"_s, u"Anne (Barreuse), Luc"_s},
        CoverValueCase{"EmptyCrew", [](LogbookJournal &j) { j.voyage = coverVoyage({}); }, u"Equipage"_s, u"-"_s},
        CoverValueCase{"NoVoyageSheet", [](LogbookJournal &) {}, u"Départ"_s, u"-"_s},
        CoverValueCase{"LengthAsTyped", [](LogbookJournal &j) { j.profile.lengthM = u"11.5"_s; }, u"Longueur"_s, u"11.5 m"_s},
        CoverValueCase{"NoLength", [](LogbookJournal &) {}, u"Longueur"_s, u"-"_s},
        CoverValueCase{"NoMMSI", [](LogbookJournal &) {}, u"MMSI"_s, u"-"_s},
        CoverValueCase{"SpacesAreNotEmpty", [](LogbookJournal &j) { j.profile.flag = u"   "_s; }, u"Pavillon"_s, QString()},
        CoverValueCase{"NoEngineTime", [](LogbookJournal &) {}, u"MOTEUR"_s, u"-"_s},
        CoverValueCase{"NotMoving", [](LogbookJournal &) {}, u"EN MOUVEMENT"_s, u"0 min"_s},
        CoverValueCase{"MovingRoundsToTheMinute", [](LogbookJournal &j) { j.totals.movingMs = 3'570'000; }, u"EN MOUVEMENT"_s,
                       u"1 h 00"_s},
        CoverValueCase{"DistanceHalfToEven", [](LogbookJournal &j) { j.totals.distanceNm = 2.25; }, u"DISTANCE"_s, u"2,2 NM"_s},
        CoverValueCase{"DeletedNotCountedPendingCounted",
                       [](LogbookJournal &j) { j.entries = {coverEntry(false, false), coverEntry(true, false), coverEntry(false, true)}; },
                       u"ENTRÉES"_s, u"2"_s}),
    [](const auto &info) { return info.param.name; });

TEST_F(PDFCoverTest, AnEmptyVesselNameIsNavire)
{
    input.journal.profile.name.clear();
    draw();
    EXPECT_EQ(find(u"Navire"_s).at, QPointF(20, 37));
}

TEST_F(PDFCoverTest, MeasuringDrawsNothingAndEndsWhereDrawingEnds)
{
    input.journal.voyage = coverVoyage({{u"Anne"_s, u"Barreuse"_s}});
    // The flag stays set on the layout until it is cleared, so it has to be put back before the
    // real drawing.
    layout.dry = true;
    const LogbookPDFCoverEnd measured = draw();
    EXPECT_TRUE(canvas.texts.empty());
    layout.dry = false;
    EXPECT_EQ(draw(), measured);
    EXPECT_FALSE(canvas.texts.empty());
}

/** A crew and remarks too long for the cover page. */
LogbookVoyageState coverLongVoyage()
{
    std::vector<LogbookCrewMember> crew;
    // Every third member has no role, so both forms of a crew name are wrapped over the page
    // break.
    for (int i = 1; i <= 80; ++i)
        crew.push_back({u"Équipière%1"_s.arg(i), i % 3 ? u"Matelot"_s : QString()});
    LogbookVoyageState state = coverVoyage(std::move(crew));
    // The 2000 letters hold no space, so the text has to be cut inside a word. The last word shows
    // that the end of the remarks was reached.
    state.sheet.notes = QString(2000, u'W') + u" fin-des-remarques"_s;
    return state;
}

TEST_F(PDFCoverTest, ALongVoyageGoesOnAtTheTopOfTheNextPage)
{
    input.journal.voyage = coverLongVoyage();
    layout.dry = true;
    const LogbookPDFCoverEnd measured = draw();
    EXPECT_EQ(canvas.pages(), 1); // measuring opens no page
    layout.dry = false;
    const LogbookPDFCoverEnd end = draw();
    EXPECT_EQ(end, measured);
    EXPECT_GE(end.page, 1);
    EXPECT_EQ(canvas.pages(), 1 + end.page);
    // Nothing reaches below the bottom limit, where the footer goes.
    for (const auto &t : canvas.texts)
        EXPECT_LE(t.at.y() + 0.25 * t.size / LogbookPDF::pointsPerMm, LogbookPDF::bottomLimitMm) << t.text.toStdString();
    // Every crew line and all of the remarks are printed.
    const QString all = canvas.words().join(QString());
    for (int i = 1; i <= 80; ++i)
        EXPECT_TRUE(all.contains(u"Équipière%1"_s.arg(i))) << i;
    // The words are joined with nothing between them, so a cut word is whole again. The exact
    // count shows that no letter is lost or printed twice where a line or page is cut.
    EXPECT_EQ(all.count(u'W'), 2000);
    EXPECT_TRUE(all.contains(u"fin-des-remarques"_s));
    // The totals and the fingerprint follow the voyage block on its last page.
    EXPECT_EQ(find(u"DISTANCE"_s).page, 1 + end.page);
    // The footer of a page must be drawn before that page ends, and the page must end before the
    // next begins. The measuring pass above leaves no such call, or it would show here.
    EXPECT_EQ(canvas.calls.filter(QRegularExpression(u"^(page|end|footer)"_s)).mid(0, 4),
              (QStringList{u"page"_s, u"footer 1"_s, u"end"_s, u"page"_s}));
}

TEST_F(PDFCoverTest, ThePageHasTheMapOrAPlainGroundUnderATranslucentCard)
{
    LogbookPDF::coverPage(layout, input, u"ab12"_s, fmt, u"UTC+2"_s);
    const LogbookPDFCoverEnd end = LogbookPDF::coverContent(layout, input, u"ab12"_s, fmt, u"UTC+2"_s);
    EXPECT_EQ(canvas.of(u"fill"_s), QStringList{u"fill 0 0 210 297 #e9eef2"_s});
    // The card starts at 16 mm and goes 6 mm past the end of the content. Finding one card and one
    // ground after both calls also shows that coverContent draws neither.
    EXPECT_EQ(canvas.of(u"round"_s), QStringList{u"round 12 16 186 %1 3 #ffffff 0.88"_s.arg(end.y - 16 + 6)});
    EXPECT_FALSE(layout.dry);

    LogbookPDFRecording mapCanvas;
    LogbookPDFLayout mapLayout(mapCanvas, {});
    mapLayout.beginPage();
    // The image is drawn over the whole 210 x 297 page whatever its pixel size. A new QImage has
    // undefined pixels until it is filled.
    QImage map(1000, 1414, QImage::Format_RGB32);
    map.fill(Qt::gray);
    input.mapImage = map;
    LogbookPDF::coverPage(mapLayout, input, u"ab12"_s, fmt, u"UTC+2"_s);
    EXPECT_EQ(mapCanvas.of(u"image"_s), QStringList{u"image 0 0 210 297 1000x1414"_s});
    EXPECT_TRUE(mapCanvas.of(u"fill"_s).isEmpty());
}

TEST_F(PDFCoverTest, ACoverGoingOnHasItsCardDownToTheBottomLimit)
{
    input.journal.voyage = coverLongVoyage();
    LogbookPDF::coverPage(layout, input, u"ab12"_s, fmt, u"UTC+2"_s);
    // 16 + 265 = 281 mm, the bottom limit. The cover has at least two pages but a single card.
    EXPECT_EQ(canvas.of(u"round"_s), QStringList{u"round 12 16 186 265 3 #ffffff 0.88"_s});
    EXPECT_GE(canvas.pages(), 2);
}

} // namespace
