// The whole logbook document: its sections through a recording of what it draws, then the
// PDF it builds checked by outside tools (qpdf and poppler), with inputs of every bad shape.

#include "Logbook/LogbookFingerprint.h"
#include "Logbook/LogbookPDFDocument.h"
#include "Logbook/LogbookPDFWriter.h"
#include "Logbook/tools/LogbookPDFSample.h"
#include "LogbookPDFRecording.h"
#include "LogbookPDFTools.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The layout works in millimetres, the PDF tools report points: 281 mm is about 796.5 points.
constexpr double kDocPointsPerMm = 72.0 / 25.4;

LogbookEntry docEntry(const QString &id, qint64 at, const QString &note = {})
{
    LogbookEntry entry;
    entry.id = id;
    entry.category = LogbookCategory::observation;
    entry.occurredAt = at;
    entry.note = note;
    return entry;
}

// With its slot at 09:00 the measure is from 08:50, so ordering by ts instead of slotTs would move
// the row ahead of entries made in those ten minutes.
LogbookPeriodicPosition docPosition(qint64 slot, double logNm)
{
    LogbookPeriodicPosition position;
    position.slotTs = slot;
    position.ts = slot - 600'000; // measured before its slot: placed by the slot
    position.lat = 47.5;
    position.lng = -3.25;
    position.logNm = logNm;
    return position;
}

/** A small journal drawn on a recording canvas. */
class PDFDocumentTest : public ::testing::Test
{
protected:
    LogbookPDFFrenchLocale locale;
    LogbookPDFRecording canvas;
    LogbookPDFInput input;

    void SetUp() override
    {
        input.title = u"Sortie"_s;
        input.journal.start = LogbookPDFSample::kStart;
        input.journal.end = LogbookPDFSample::kStart + 86'400'000;
        input.journal.profile.name = u"Noroît"_s;
        // Given in UTC but printed in the zone of the input: 06:00 UTC appears in the footer as
        // 08:00.
        input.generatedAt = QDateTime::fromMSecsSinceEpoch(LogbookPDFSample::kStart, QTimeZone::utc());
        input.timeZone = QTimeZone("Europe/Paris");
    }

    // Returns the number of pages drawn. The fingerprint is a fixed text here, and the total, when
    // given, is what the footers print after the slash.
    int render(std::optional<int> total = std::nullopt) { return LogbookPDF::render(canvas, input, u"f00d"_s, total); }

    /** The texts drawn on `page`, in order. */
    [[nodiscard]] QStringList page(int number) const
    {
        // Pages count from 1: the cover is page 1 and the journal opens page 2 when the cover fits
        // on one.
        QStringList texts;
        for (const auto &t : canvas.texts)
            if (t.page == number)
                texts << t.text;
        return texts;
    }
    [[nodiscard]] QStringList all() const { return canvas.words(); }
    [[nodiscard]] LogbookPDFRecording::Text find(const QString &text) const
    {
        for (const auto &t : canvas.texts)
            if (t.text == text)
                return t;
        ADD_FAILURE() << "not drawn: " << text.toStdString();
        return {};
    }
};

TEST_F(PDFDocumentTest, TheJournalOpensPageTwoWithItsRowsInTimeOrder)
{
    const qint64 t = LogbookPDFSample::kStart + 3'600'000;
    // "b" and "a" have the same time and come out in the order given, not by id, while "c", a
    // minute earlier, moves to the front.
    input.journal.entries = {docEntry(u"b"_s, t, u"deuxième"_s), docEntry(u"a"_s, t, u"troisième"_s),
                             docEntry(u"c"_s, t - 60'000, u"première"_s)};
    // The first position shares its slot with the two entries at t and comes after them. Its ts is
    // ten minutes earlier, so placed by ts it would come before "première". Its log of 1.25 prints
    // as 1,2, the half going to the even tenth.
    input.journal.periodic = {docPosition(t, 1.25), docPosition(t - 3'600'000, 0)};
    EXPECT_EQ(render(), 2);
    const QStringList second = page(2);
    ASSERT_GE(second.size(), 2);
    EXPECT_EQ(second[0], u"Journal"_s);
    EXPECT_EQ(second[1], u"Heures en UTC+2 · positions périodiques toutes les 6 h · relevés instrumentaux au moment de chaque entrée"_s);
    QStringList order;
    // The other cells of the rows, such as times, are skipped, so only the order of the rows is
    // compared.
    for (const QString &text : second)
        if (text.startsWith(u"Position périodique"_s) || QStringList{u"première"_s, u"deuxième"_s, u"troisième"_s}.contains(text))
            order << text;
    EXPECT_EQ(order, (QStringList{u"Position périodique · loch 0,0 NM"_s, u"première"_s, u"deuxième"_s, u"troisième"_s,
                                  u"Position périodique · loch 1,2 NM"_s}));
}

struct EmptyJournalCase
{
    std::string name;
    std::vector<LogbookEntry> entries;
    friend void PrintTo(const EmptyJournalCase &c, std::ostream *os) { *os << c.name; }
};

class PDFEmptyJournalTest : public PDFDocumentTest, public ::testing::WithParamInterface<EmptyJournalCase>
{
};

TEST_P(PDFEmptyJournalTest, SaysSoWithoutATable)
{
    input.journal.entries = GetParam().entries;
    render();
    const auto empty = find(u"Aucune entrée ni position pour cette période."_s);
    EXPECT_EQ(empty.page, 2);
    // The page starts at 12 mm and the heading takes 15, down to 27; the sentence stands 4 mm
    // under that, at 31.
    EXPECT_EQ(empty.at, QPointF(12, 12 + 15 + 4));
    EXPECT_FALSE(all().contains(u"HEURE"_s));
}

// A pending entry gets no row in the journal, although the cover counts it among its entries. A
// journal of pending entries alone is therefore an empty one here.
LogbookEntry docPending(const QString &id)
{
    LogbookEntry entry = docEntry(id, LogbookPDFSample::kStart, u"en attente"_s);
    entry.pending = true;
    return entry;
}

INSTANTIATE_TEST_SUITE_P(Journals, PDFEmptyJournalTest,
                         ::testing::Values(EmptyJournalCase{"NoEntries", {}},
                                           EmptyJournalCase{"OnlyPendingEntries", {docPending(u"p1"_s), docPending(u"p2"_s)}}),
                         [](const auto &info) { return info.param.name; });

// The archived entry has the id "x" whatever entry it belongs to: versions are found by the key of
// the revisions map. They are archived two hours after the start, so 10:00 is the time of the
// archiving and 08:00 that of the entry.
LogbookEntryRevision docVersion(int revision, const QString &change, const QString &reason, const QString &note)
{
    LogbookEntryRevision version;
    version.revision = revision;
    version.change = change;
    version.archivedAt = LogbookPDFSample::kStart + 7'200'000;
    version.reason = reason;
    version.entry = docEntry(u"x"_s, LogbookPDFSample::kStart, note);
    return version;
}

TEST_F(PDFDocumentTest, CorrectionsListEveryArchivedVersionPendingEntriesIncluded)
{
    input.journal.entries = {docEntry(u"a"_s, LogbookPDFSample::kStart), docPending(u"p"_s)};
    input.journal.revisions[u"a"_s] = {docVersion(1, u"update"_s, QString(), QString()),
                                       docVersion(2, u"delete"_s, u"Doublon"_s, u"Vue la côte"_s)};
    // "Delete" with a capital is not taken as a deletion: its row says "Remplacée", and only the
    // exact "delete" of the version above gives "Supprimée".
    input.journal.revisions[u"p"_s] = {docVersion(1, u"Delete"_s, QString(), u"hors ligne"_s)};
    render();
    EXPECT_FALSE(all().contains(u"en attente"_s)); // a pending entry has no row of its own
    const QStringList texts = all();
    const qsizetype heading = texts.indexOf(u"Historique des corrections"_s);
    // indexOf gives -1 for a missing heading, and the positions below would then point at
    // unrelated texts.
    ASSERT_GE(heading, 0);
    EXPECT_EQ(texts[heading + 1], u"Chaque version remplacée ou supprimée est conservée telle qu'elle avait été consignée"_s);
    EXPECT_EQ(texts.mid(heading + 2, 3), (QStringList{u"VERSION"_s, u"STATUT"_s, u"CONTENU ARCHIVÉ"_s}));
    // Thirteen texts for three rows: four cells each, plus the "Motif" line of the second. An
    // empty reason adds no such line, and an empty note leaves no separator at the end of the
    // content.
    EXPECT_EQ(texts.mid(heading + 5, 13),
              (QStringList{u"Rév. 1"_s, u"Remplacée"_s, u"03/06 10:00"_s, u"Observation · Observation · 03/06 08:00"_s,
                           u"Rév. 2"_s, u"Supprimée"_s, u"03/06 10:00"_s, u"Observation · Observation · 03/06 08:00 · Vue la côte"_s,
                           u"Motif : Doublon"_s, u"Rév. 1"_s, u"Remplacée"_s, u"03/06 10:00"_s,
                           u"Observation · Observation · 03/06 08:00 · hors ligne"_s}))
        << texts.mid(heading + 5, 13).join(u" | "_s).toStdString();
    EXPECT_EQ(find(u"Supprimée"_s).color, LogbookPDF::red);
    EXPECT_EQ(find(u"Remplacée"_s).color, LogbookPDF::amber);
}

TEST_F(PDFDocumentTest, NoSummariesNorCorrectionsMeansNoHeadings)
{
    input.journal.entries = {docEntry(u"a"_s, LogbookPDFSample::kStart)};
    // The entry has a key in the map but no version under it, which must not be enough to open the
    // section.
    input.journal.revisions[u"a"_s] = {};
    render();
    EXPECT_FALSE(all().contains(u"Bilan par journée"_s));
    EXPECT_FALSE(all().contains(u"Historique des corrections"_s));
}

TEST_F(PDFDocumentTest, DaySummariesWriteTheirDaysAndFigures)
{
    // The figures are given by position: distance, time moving, highest speed, highest wind, then
    // engine time. 3,570,000 ms round to 60 minutes, "1 h 00", and 2,700,000 ms are 45 minutes.
    LogbookDaySummary full{u"2025-06-03"_s, 0, 0, 42.25, 3'570'000, 7.45, 21.3, 2'700'000};
    // A day that is not a full date is printed as it stands. A missing speed keeps its unit after
    // the dash, no time moving is "0 min", and no engine time is a bare dash.
    LogbookDaySummary gaps{u"2025-06"_s, 0, 0, 0, 0, std::nullopt, std::nullopt, 0};
    input.journal.days = {full, gaps};
    render();
    const QStringList texts = all();
    const qsizetype heading = texts.indexOf(u"Bilan par journée"_s);
    ASSERT_GE(heading, 0);
    EXPECT_EQ(texts.mid(heading + 1, 7),
              (QStringList{u"Distance et temps en mouvement déduits de la trace · heures moteur d'après les entrées Moteur"_s,
                           u"JOUR"_s, u"DISTANCE"_s, u"EN MOUVEMENT"_s, u"SOG MAX"_s, u"VENT MAX"_s, u"MOTEUR"_s}));
    EXPECT_EQ(texts.mid(heading + 8, 12),
              (QStringList{u"mar. 03/06"_s, u"42,2 NM"_s, u"1 h 00"_s, u"7,4 kn"_s, u"21,3 kn"_s, u"45 min"_s,
                           u"2025-06"_s, u"0,0 NM"_s, u"0 min"_s, u"- kn"_s, u"- kn"_s, u"-"_s}));
}

TEST_F(PDFDocumentTest, SummariesStartANewPageWhenLessThanThirtyMillimetresAreLeft)
{
    // Rows of 6.4 mm under the journal's band: the table ends low enough on page 2 that the
    // summaries go to page 3, and one row fewer leaves them room on page 2.
    const auto lastPage = [this](int rows) {
        // The recording is emptied between the two calls, otherwise find would return the heading
        // of the first one.
        canvas = {};
        input.journal.entries.clear();
        for (int i = 0; i < rows; ++i)
            input.journal.entries.push_back(docEntry(u"e%1"_s.arg(i), LogbookPDFSample::kStart + i));
        input.journal.days = {LogbookDaySummary{u"2025-06-03"_s, 0, 0, 1, 0, 1, 1, 0}};
        render();
        return find(u"Bilan par journée"_s).page;
    };
    // The journal: heading to 27, band to 33, n rows of 6.4, then 4: y = 37 + 6.4 n.
    // y + 30 ≤ 281 up to n = 33 (y = 248.2); n = 34 gives 254.6, past the room.
    EXPECT_EQ(lastPage(33), 2);
    // One more row brings y + 30 to 284.6, past 281, where 33 rows stop at 278.2.
    EXPECT_EQ(lastPage(34), 3);
}

TEST_F(PDFDocumentTest, FootersCarryThePageOutOfTheTotalAndTheVessel)
{
    input.journal.profile.name.clear();
    // The total is printed as given and not compared with the pages drawn: a document of two pages
    // says "1 / 7" and "2 / 7". The caller has to count the pages beforehand.
    const int pages = render(7);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(find(u"1 / 7"_s).page, 1);
    EXPECT_EQ(find(u"2 / 7"_s).page, 2);
    EXPECT_EQ(find(u"Livre de bord · Navire · généré le 03/06/2025 08:00"_s).at, QPointF(12, 289));
    EXPECT_EQ(LogbookPDF::documentTitle(input), u"Livre de bord - Navire - Sortie"_s);
}

TEST_F(PDFDocumentTest, TheZoneLabelIsThatOfTheStartAcrossASummerTimeChange)
{
    // 26 October 2025, 00:00 in Paris (UTC+2), the night clocks go back at 03:00.
    const qint64 before = 1761429600000;
    input.journal.start = before;
    // Three hours after that midnight is 01:00 UTC, the moment the clocks go back. The row shows
    // the local time of its own instant, while the heading keeps the offset of the start for the
    // whole journal.
    input.journal.entries = {docEntry(u"a"_s, before + 3 * 3'600'000, u"après le changement"_s)};
    render();
    EXPECT_TRUE(all().contains(
        u"Heures en UTC+2 · positions périodiques toutes les 6 h · relevés instrumentaux au moment de chaque entrée"_s));
    // 03:00 UTC+2 does not exist that night: three hours after midnight is 02:00 in winter time.
    EXPECT_TRUE(all().contains(u"26/10 02:00"_s)) << all().join(u" | "_s).toStdString();
}

/** The sample outing of three days, built once for the outside checks. */
const LogbookPDFDocument &docSample()
{
    // A static local is built at the first call and then shared by the tests that read it, so it
    // is const. The French locale is held only for the time of the build.
    static const LogbookPDFDocument document = [] {
        LogbookPDFFrenchLocale locale;
        return LogbookPDF::build(LogbookPDFSample::input({120, 72, 10, 3}));
    }();
    return document;
}

// Lays the document out on a canvas that keeps nothing, to learn its number of pages. The
// placeholder fingerprint and the absent total do not change where pages break.
int docCountedPages(const LogbookPDFInput &input)
{
    LogbookPDFNullCanvas counting;
    return LogbookPDF::render(counting, input, u"-"_s, std::nullopt);
}

TEST(PDFDocumentBuildTest, InformationIsExactlyTitleSubjectAndCreatorOnA4Pages)
{
    LogbookPDFFrenchLocale locale;
    // Must have the same figures as docSample: the fingerprint and the page count of this input
    // are compared with that document.
    const LogbookPDFInput input = LogbookPDFSample::input({120, 72, 10, 3});
    const LogbookPDFDocument &document = docSample();
    EXPECT_EQ(document.fingerprint, LogbookFingerprint::fingerprint(input.title, input.journal));
    EXPECT_TRUE(logbookPDFTool(u"qpdf"_s, {u"--check"_s, u"{pdf}"_s}, document.data).contains(u"No syntax or stream encoding errors"_s));
    const QString info = logbookPDFTool(u"pdfinfo"_s, {u"{pdf}"_s}, document.data);
    const int pages = docCountedPages(input);
    EXPECT_GE(pages, 4);
    // The line end in the pattern matters: without it, an expected 4 would also match 40 pages.
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+%1\n"_s.arg(pages)))) << info.toStdString();
    EXPECT_TRUE(info.contains(u"Title:           Livre de bord - Étoile de Mer - Traversée vers Belle-Île\n"_s)) << info.toStdString();
    EXPECT_TRUE(info.contains(u"Subject:         Empreinte SHA-256 : %1\n"_s.arg(document.fingerprint))) << info.toStdString();
    EXPECT_TRUE(info.contains(u"Creator:         Pelorin\n"_s)) << info.toStdString();
    // Dates are among the absent keys: a creation date would make two builds of one input differ,
    // and the worker thread test compares bytes.
    for (const QString &absent : {u"Producer:"_s, u"CreationDate:"_s, u"ModDate:"_s, u"Author:"_s, u"Keywords:"_s})
        EXPECT_FALSE(info.contains(absent)) << absent.toStdString();
    EXPECT_TRUE(info.contains(u"Metadata Stream: no"_s)) << info.toStdString();
    // With a range of pages pdfinfo prints one size line for each page, so the count proves that
    // every page is A4 and not just the first. 210 x 297 mm is 595.276 x 841.89 points.
    const QString sizes = logbookPDFTool(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, QString::number(pages), u"{pdf}"_s}, document.data);
    EXPECT_EQ(sizes.count(QRegularExpression(u"size:\\s+595.276 x 841.89 pts \\(A4\\)"_s)), pages) << sizes.toStdString();
}

TEST(PDFDocumentBuildTest, TextsReadBackInOrderWithTheirFooters)
{
    const LogbookPDFDocument &document = docSample();
    const QString text = logbookPDFTool(u"pdftotext"_s, {u"-layout"_s, u"{pdf}"_s, u"-"_s}, document.data);
    // pdftotext ends each page with a form feed, so the split leaves an empty last part, which
    // must not be counted as a page.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    const int total = int(pages.size());
    for (int p = 1; p <= total; ++p) {
        // The page number is the last text of its page. The word boundary keeps "1 / 12" from
        // matching inside "11 / 12".
        EXPECT_TRUE(pages[p - 1].contains(QRegularExpression(u"\\b%1 / %2\\s*$"_s.arg(p).arg(total))))
            << "page " << p << ": " << pages[p - 1].right(200).toStdString();
        EXPECT_TRUE(pages[p - 1].contains(u"Livre de bord · Étoile de Mer · généré le 06/06/2025 08:00"_s)) << p;
        EXPECT_TRUE(pages[p - 1].contains(u"SHA-256 "_s + document.fingerprint)) << p;
    }
    const auto at = [&](const QString &needle) {
        const qsizetype index = text.indexOf(needle);
        // A missing text gives -1, which would satisfy EXPECT_LT as its left side, so it is
        // reported here. ASSERT cannot be used in a lambda that returns a value.
        EXPECT_GE(index, 0) << needle.toStdString();
        return index;
    };
    EXPECT_LT(at(u"LIVRE DE BORD"_s), at(u"Du 03/06/2025 08:00 au 06/06/2025 08:00 · heures en UTC+2"_s));
    EXPECT_LT(at(u"126,8 NM"_s), at(u"Journal"_s)); // the cover's distance, in French
    EXPECT_LT(at(u"Journal"_s), at(u"Position périodique · loch 0,0 NM"_s));
    EXPECT_LT(at(u"Position périodique · loch 0,0 NM"_s), at(u"Position périodique · loch 5,8 NM"_s));
    EXPECT_LT(at(u"Position périodique · loch 5,8 NM"_s), at(u"Bilan par journée"_s));
    EXPECT_LT(at(u"Bilan par journée"_s), at(u"mer. 04/06"_s));
    EXPECT_LT(at(u"mer. 04/06"_s), at(u"Historique des corrections"_s));
    // Positions are written in degrees and decimal minutes: 47.7 degrees is 47°42,000, since 0.7 ×
    // 60 = 42.
    EXPECT_TRUE(text.contains(u"47°42,000 N"_s));
}

/** The sample with a voyage sheet too long for the cover and an entry too long for a page. */
const LogbookPDFDocument &docOverlong()
{
    static const LogbookPDFDocument document = [] {
        LogbookPDFFrenchLocale locale;
        LogbookPDFInput input = LogbookPDFSample::input({12, 6, 2, 1});
        // Refers into input.journal, so it is used only before the journal is replaced by its
        // decoded copy below.
        LogbookVoyageSheet &sheet = input.journal.voyage->sheet;
        for (int i = 1; i <= 60; ++i)
            sheet.crew.push_back({u"Équipier%1"_s.arg(i), i % 2 ? u"Matelot"_s : QString()});
        sheet.notes = QStringList(300, u"remarque"_s).join(u' ') + u" FINDESREMARQUES"_s;
        // Needs at least four entries in the sample; the 12 asked for above leave room. The
        // closing word in capitals proves that the end of the note was printed.
        input.journal.entries[3].note = QStringList(900, u"houle"_s).join(u' ') + u" FINDELANOTE"_s;
        input.journal = LogbookPDFSample::decoded(input.journal);
        return LogbookPDF::build(input);
    }();
    return document;
}

struct FooterBandCase
{
    std::string name;
    // A function and not a document: the parameters are made when the tests are registered, and
    // the PDF is then built only when a test first asks for it.
    std::function<const LogbookPDFDocument &()> document;
    friend void PrintTo(const FooterBandCase &c, std::ostream *os) { *os << c.name; }
};

class PDFFooterBandTest : public ::testing::TestWithParam<FooterBandCase>
{
};

TEST_P(PDFFooterBandTest, NothingLiesInTheFooterBandButItsRule)
{
    const LogbookPDFDocument &document = GetParam().document();
    const std::vector<LogbookPDFWord> words = logbookPDFWords(document.data);
    ASSERT_FALSE(words.empty());
    // Three heights in points: content stops at 281 mm, the rule is at 285 and the footer's text
    // sits on 289. A word whose box ends above the first is page content and is skipped.
    const double limit = 281 * kDocPointsPerMm;
    const double rule = 285 * kDocPointsPerMm;
    const double baseline = 289 * kDocPointsPerMm;
    std::map<int, std::vector<LogbookPDFWord>> footers;
    for (const LogbookPDFWord &w : words) {
        if (w.yMax <= limit)
            continue;
        // A word reaching below the limit must belong to the footer, so it has to start under the
        // rule. Content running over the limit would start higher and fail here.
        EXPECT_GT(w.yMin, rule) << "page " << w.page << ": " << w.text.toStdString() << " at " << w.yMin;
        // The footer's baseline: inside every word's box, in its lower part.
        EXPECT_LT(w.yMin, baseline) << w.text.toStdString();
        EXPECT_GT(w.yMax, baseline) << w.text.toStdString();
        EXPECT_LT(w.yMax - baseline, 0.3 * (w.yMax - w.yMin)) << w.text.toStdString();
        footers[w.page].push_back(w);
    }
    for (const auto &[page, footer] : footers) {
        const auto sha = std::find_if(footer.begin(), footer.end(), [](const LogbookPDFWord &w) { return w.text == u"SHA-256"_s; });
        ASSERT_NE(sha, footer.end()) << page;
        // The words come in reading order, so the fingerprint is the one right after its "SHA-256"
        // label.
        const LogbookPDFWord &digest = *(sha + 1);
        EXPECT_EQ(digest.text, document.fingerprint);
        // Label and fingerprint are centred as one text: the middle between the left of the first
        // and the right of the second is at 117 mm, give or take half a point.
        EXPECT_NEAR((sha->xMin + digest.xMax) / 2, 117 * kDocPointsPerMm, 0.5) << page;
    }
    // Words are listed page by page, so the last one gives the number of pages, and each must have
    // had a footer.
    EXPECT_EQ(int(footers.size()), words.back().page);
}

INSTANTIATE_TEST_SUITE_P(Documents, PDFFooterBandTest,
                         ::testing::Values(FooterBandCase{"Sample", docSample}, FooterBandCase{"Overlong", docOverlong}),
                         [](const auto &info) { return info.param.name; });

TEST(PDFDocumentBuildTest, AnOverlongCoverAndEntryAreReadBackWhole)
{
    const QString text = logbookPDFTool(u"pdftotext"_s, {u"{pdf}"_s, u"-"_s}, docOverlong().data);
    for (int i = 1; i <= 60; ++i)
        EXPECT_TRUE(text.contains(u"Équipier%1"_s.arg(i))) << i;
    // Each remark is followed by a space, or by a line end where the text wraps; the two counts
    // together must make 300.
    EXPECT_EQ(text.count(u"remarque "_s) + text.count(u"remarque\n"_s), 300);
    EXPECT_EQ(text.count(u"houle"_s), 900);
    EXPECT_TRUE(text.contains(u"FINDESREMARQUES"_s));
    EXPECT_TRUE(text.contains(u"FINDELANOTE"_s));
    // The cover goes on over the next pages; the journal opens the page after its end.
    const QStringList pages = text.split(u'\f');
    const auto coverEnd = std::find_if(pages.begin(), pages.end(), [](const QString &p) { return p.contains(u"FINDESREMARQUES"_s); });
    ASSERT_NE(coverEnd, pages.end());
    // The page after the cover is read below, so it has to exist before the iterator is followed.
    ASSERT_NE(coverEnd + 1, pages.end());
    EXPECT_GT(coverEnd - pages.begin(), 0);
    // The last page of the cover is included in the loop: the journal may not start under the
    // remarks, even if there is room left.
    for (auto page = pages.begin(); page <= coverEnd; ++page)
        EXPECT_FALSE(page->contains(u"Journal"_s)) << page - pages.begin();
    EXPECT_TRUE((coverEnd + 1)->startsWith(u"Journal"_s)) << (coverEnd + 1)->left(80).toStdString();
}

TEST(PDFDocumentBuildTest, AWorkerThreadBuildsTheSameBytes)
{
    LogbookPDFFrenchLocale locale;
    const LogbookPDFInput input = LogbookPDFSample::input({30, 12, 3, 1});
    LogbookPDFDocument fromWorker;
    std::thread worker([&] { fromWorker = LogbookPDF::build(input); });
    // The worker writes fromWorker, so it has to be joined before the document is read. The input
    // is shared between the two builds and is const.
    worker.join();
    const LogbookPDFDocument here = LogbookPDF::build(input);
    EXPECT_EQ(fromWorker.fingerprint, here.fingerprint);
    EXPECT_EQ(fromWorker.data, here.data);
}

TEST(PDFDocumentBuildTest, AWriterThatCannotWriteFailsTheBuild)
{
    LogbookPDFWriter spent;
    spent.beginPage();
    (void)spent.finish(); // its painter is gone: it can begin no other document
    const LogbookPDFInput input = LogbookPDFSample::input({3, 2, 0, 1});
    // The failure comes out as an exception, so a caller does not receive an empty or cut
    // document.
    EXPECT_THROW((void)LogbookPDF::build(input, spent), LogbookPDFError);
}

struct BadInputCase
{
    std::string name;
    // Applied to a small sample before the build; it may replace the whole journal or the zone.
    std::function<void(LogbookPDFInput &)> change;
    /** Texts the document still reads back (pdftotext, layout lost). */
    QStringList texts;
    friend void PrintTo(const BadInputCase &c, std::ostream *os) { *os << c.name; }
};

class PDFBadInputTest : public ::testing::TestWithParam<BadInputCase>
{
protected:
    LogbookPDFFrenchLocale locale;
};

TEST_P(PDFBadInputTest, StillBuildsAValidDocument)
{
    LogbookPDFInput input = LogbookPDFSample::input({6, 4, 1, 1});
    GetParam().change(input);
    const LogbookPDFDocument document = LogbookPDF::build(input);
    ASSERT_FALSE(document.data.isEmpty());
    EXPECT_TRUE(logbookPDFTool(u"qpdf"_s, {u"--check"_s, u"{pdf}"_s}, document.data).contains(u"No syntax or stream encoding errors"_s));
    const QString info = logbookPDFTool(u"pdfinfo"_s, {u"{pdf}"_s}, document.data);
    // Counted from the changed input, so the expected number follows whatever the case does to the
    // length.
    const int pages = docCountedPages(input);
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+%1\n"_s.arg(pages)))) << info.toStdString();
    QString text = logbookPDFTool(u"pdftotext"_s, {u"{pdf}"_s, u"-"_s}, document.data);
    // Line ends and spaces are removed here, and spaces from the expected text as well, so that a
    // text wrapped at any point still matches: "mar. 03/06" is looked for as "mar.03/06".
    text.remove(u'\n').remove(u' ');
    for (QString expected : GetParam().texts) {
        expected.remove(u' ');
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }
}

/** Every entry's note, then the journal read back as from the server. */
void docNotes(LogbookPDFInput &input, const QString &note)
{
    for (LogbookEntry &entry : input.journal.entries)
        entry.note = note;
    // Done after the notes are set, so the odd characters go through the decoding too. A change
    // made later would skip it.
    input.journal = LogbookPDFSample::decoded(input.journal);
}

// The start is 06:00 UTC, which checks the offsets: 3 h 30 behind gives 02:30, and 5 h 45 ahead
// gives 11:45. For emoji, right-to-left and combining text only a plain word of the note is looked
// for, while the 2000 letters without a space must be read back whole.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PDFBadInputTest,
    ::testing::Values(
        BadInputCase{"TenThousandEntries",
                     [](LogbookPDFInput &in) { in.journal = LogbookPDFSample::journal({10'000, 0, 0, 1}); },
                     {u"Journal"_s}},
        BadInputCase{"LongNotesWithoutASpace", [](LogbookPDFInput &in) { docNotes(in, QString(2000, u'N')); },
                     {QString(2000, u'N')}},
        BadInputCase{"Emoji", [](LogbookPDFInput &in) { docNotes(in, u"Dauphins ⛵🐬 à l'étrave 🌊"_s); }, {u"Dauphins"_s}},
        BadInputCase{"RightToLeft", [](LogbookPDFInput &in) { docNotes(in, u"بحر هادئ Sea calm"_s); }, {u"calm"_s}},
        BadInputCase{"Combining", [](LogbookPDFInput &in) { docNotes(in, u"E\u0301toile de\u0300 mer"_s); }, {u"mer"_s}},
        BadInputCase{"ControlCharacters",
                     [](LogbookPDFInput &in) {
                         // The literal knows its length, so the null character at its end is part
                         // of the note and does not cut it short.
                         docNotes(in, u"avant\u0001\u0007\u001b[31m\tapr\u00e8s\r\nfin\u2028ligne\u0000"_s);
                         // The title is not part of the journal, so the decoding in docNotes
                         // leaves it alone and these characters reach the document as they are.
                         in.title = u"Titre\u0008\u000c"_s;
                     },
                     {u"fin"_s}},
        BadInputCase{"NotANumberDetails",
                     [](LogbookPDFInput &in) {
                         // Set directly in memory, and the journal is not decoded afterwards: JSON
                         // text has no form for NaN or infinity.
                         for (LogbookEntry &entry : in.journal.entries)
                             entry.details = {{u"sogKn"_s, JSONValue(std::nan(""))},
                                              {u"cogDeg"_s, JSONValue(std::numeric_limits<double>::infinity())},
                                              {u"depth"_s, JSONValue(-std::numeric_limits<double>::infinity())}};
                     },
                     {u"Journal"_s}},
        BadInputCase{"DayKeysOfEveryShape",
                     [](LogbookPDFInput &in) {
                         // Among the keys are an empty one, a month 13, doubled dashes, letters, a
                         // year too large for 32 bits and a fourth part. Those with an impossible
                         // month or with letters must be printed as they stand.
                         const QStringList keys{QString(), u"-"_s, u"2025"_s, u"2025-13-45"_s, u"2025--06--03"_s,
                                                u"x-y-z"_s, u"99999999999-1-1"_s, u"2025-06-03-07"_s};
                         // The sample's own days go first, so the "mar. 03/06" expected below is
                         // written from one of these keys.
                         in.journal.days.clear();
                         for (const QString &key : keys)
                             in.journal.days.push_back({key, 0, 0, 1, 0, std::nullopt, std::nullopt, 0});
                         in.journal = LogbookPDFSample::decoded(in.journal);
                     },
                     {u"2025-13-45"_s, u"x-y-z"_s, u"mar.03/06"_s}},
        BadInputCase{"NamesOfSeparatorsOnly",
                     [](LogbookPDFInput &in) {
                         in.journal.profile.name = u"***"_s;
                         // The sample must have a voyage sheet for this access. One member has
                         // only separators for a name and role, the other has nothing at all.
                         in.journal.voyage->sheet.crew = {{u" , "_s, u"()"_s}, {QString(), QString()}};
                         in.journal = LogbookPDFSample::decoded(in.journal);
                     },
                     {u"***"_s}},
        BadInputCase{"OffsetMinusThreeThirty", [](LogbookPDFInput &in) { in.timeZone = QTimeZone(-12'600); },
                     {u"heures en UTC-3:30"_s, u"03/06/2025 02:30"_s}},
        BadInputCase{"OffsetPlusFiveFortyFive", [](LogbookPDFInput &in) { in.timeZone = QTimeZone("Asia/Kathmandu"); },
                     {u"heures en UTC+5:45"_s, u"03/06/2025 11:45"_s}},
        BadInputCase{"AcrossASummerTimeChange",
                     [](LogbookPDFInput &in) {
                         in.journal = LogbookPDFSample::journal({6, 0, 0, 1});
                         in.journal.start = 1761436800000; // 26 October 2025, 02:00 UTC+2
                         in.journal.end = in.journal.start + 6 * 3'600'000;
                         // The distance from the first element is the entry's index, so the loop
                         // must run by reference. Entry 0 is at 02:00 in UTC+2, entry 1 an hour
                         // later is again 02:00 in UTC+1, and entry 2 is at 03:00.
                         for (LogbookEntry &entry : in.journal.entries)
                             entry.occurredAt = in.journal.start + (&entry - in.journal.entries.data()) * 3'600'000;
                         in.journal = LogbookPDFSample::decoded(in.journal);
                     },
                     {u"heures en UTC+2"_s, u"26/10 02:00"_s, u"26/10 02:00"_s, u"26/10 03:00"_s}}),
    [](const auto &info) { return info.param.name; });

} // namespace
