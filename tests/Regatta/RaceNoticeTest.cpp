// The race instructions' light markup: the line rules (centred, bullets, markers left over), the
// inline reading checked against the CommonMark reference library's own HTML for the same lines,
// the user's text always escaped (raw HTML, links by scheme), block forms shown as typed, lines
// the reader does not take, and big or deep texts.
#include "Regatta/UI/RaceNotice.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>

#include <cmark.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

/** What a reader sees of rich text: its runs of text with their emphasis, code and link. */
struct Run
{
    QString text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    QString link;
    friend bool operator==(const Run &, const Run &) = default;
};

std::ostream &operator<<(std::ostream &out, const Run &run)
{
    return out << '"' << run.text.toStdString() << '"' << (run.bold ? " bold" : "") << (run.italic ? " italic" : "")
               << (run.code ? " code" : "") << (run.link.isEmpty() ? "" : " -> ") << run.link.toStdString();
}

std::vector<Run> runsOf(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    std::vector<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            Run run{fragment.text(), format.fontWeight() >= QFont::Bold, format.fontItalic(),
                    format.fontFixedPitch() || format.fontFamilies().toStringList().contains(u"monospace"_s),
                    format.anchorHref()};
            if (!runs.empty() && runs.back().bold == run.bold && runs.back().italic == run.italic && runs.back().code == run.code
                && runs.back().link == run.link)
                runs.back().text += run.text;
            else
                runs.push_back(run);
        }
    }
    return runs;
}

QString referenceHtml(const QString &line)
{
    const QByteArray source = line.toUtf8();
    char *html = cmark_markdown_to_html(source.constData(), size_t(source.size()), CMARK_OPT_DEFAULT);
    QString text = QString::fromUtf8(html).trimmed(); // the line end after the paragraph
    std::free(html);
    return text;
}

QString rich(const QString &typed)
{
    return RaceNotice::line(typed).richText;
}

QString plain(const QString &text)
{
    return u"<span style=\"white-space:pre-wrap\">"_s + text + u"</span>"_s;
}

} // namespace

// Lines of inline forms alone read as the reference library reads them.
TEST(RaceNoticeTest, InlineFormsReadAsTheReferenceLibraryReadsThem)
{
    for (const QString &line : {
             u"Départ à **10 h 30** précises"_s,
             u"*Attention* : bouée **__jaune__** à laisser *à bâbord*"_s,
             u"Canal `VHF 72` puis `16`"_s,
             u"Avis sur [le site](https://club.example.fr/avis?x=1&y=2) et <https://meteo.example.fr>"_s,
             u"Écrire à [la jury](mailto:jury@example.fr)"_s,
             u"Étoiles **non fermées et \\*échappées\\* &amp; entités &eacute;"_s,
             u"***tout*** et **gras *dans* gras**"_s,
             u"un_mot_souligné reste tel quel"_s,
         }) {
        const std::optional<QString> mine = RaceNotice::inlineRichText(line);
        ASSERT_TRUE(mine) << line.toStdString();
        EXPECT_EQ(runsOf(*mine), runsOf(referenceHtml(line))) << line.toStdString();
    }
}

TEST(RaceNoticeTest, LinesFollowTheirRules)
{
    const struct
    {
        QString typed;
        QString richText;
        bool centred;
    } cases[] = {
        {u""_s, plain(u""_s), false},
        {u"[center]Régate des Glénan[/center]"_s, plain(u"Régate des Glénan"_s), true},
        {u"[center]- **Départ**[/center]"_s, plain(u"• <b>Départ</b>"_s), true},
        {u"[center]Sans fin"_s, plain(u"Sans fin"_s), false},
        {u"Au [center]milieu[/center] d'une ligne"_s, plain(u"Au milieu d'une ligne"_s), false},
        {u"[CENTER]casse[/CENTER]"_s, plain(u"[CENTER]casse[/CENTER]"_s), false},
        {u"- **Bouée** rouge à bâbord"_s, plain(u"• <b>Bouée</b> rouge à bâbord"_s), false},
        {u"-tiret collé"_s, plain(u"-tiret collé"_s), false},
        {u"  - tiret après des espaces"_s, plain(u"  - tiret après des espaces"_s), false},
        // block forms show as typed
        {u"1. Premier bord"_s, plain(u"1. Premier bord"_s), false},
        {u"2) **Second**"_s, plain(u"2) <b>Second</b>"_s), false},
        {u"# Titre"_s, plain(u"# Titre"_s), false},
        {u"> citation *douce*"_s, plain(u"&gt; citation <i>douce</i>"_s), false},
        {u"* étoile de liste"_s, plain(u"* étoile de liste"_s), false},
        {u"+ plus de liste"_s, plain(u"+ plus de liste"_s), false},
        {u"***"_s, plain(u"***"_s), false},
        {u"---"_s, plain(u"---"_s), false},
        {u"```cpp"_s, plain(u"```cpp"_s), false},
        {u"    quatre espaces puis **gras**"_s, plain(u"    quatre espaces puis <b>gras</b>"_s), false},
        {u"[défini]: https://example.fr"_s, plain(u"[défini]: https://example.fr"_s), false},
        // runs of spaces and tabs stay as typed
        {u"Bord   à   bord\t**vite**  "_s, plain(u"Bord   à   bord\t<b>vite</b>  "_s), false},
        // raw HTML shows as text, never as markup
        {u"<b>gras</b> <script>alert(1)</script>"_s, plain(u"&lt;b&gt;gras&lt;/b&gt; &lt;script&gt;alert(1)&lt;/script&gt;"_s), false},
        {u"<div onclick=\"x\">bloc</div>"_s, plain(u"&lt;div onclick=&quot;x&quot;&gt;bloc&lt;/div&gt;"_s), false},
        {u"a <img src=x onerror=alert(1)> b"_s, plain(u"a &lt;img src=x onerror=alert(1)&gt; b"_s), false},
        // only the links the program opens outside are links; the others show their text
        {u"[site](https://a.example.fr/\"onmouseover=\"x)"_s, plain(u"<a href=\"https://a.example.fr/%22onmouseover=%22x\">site</a>"_s), false},
        {u"[ici](javascript:alert(1))"_s, plain(u"ici"_s), false},
        {u"[fichier](file:///etc/passwd)"_s, plain(u"fichier"_s), false},
        {u"[relatif](/chemin)"_s, plain(u"relatif"_s), false},
        {u"![bouée](https://example.fr/b.png) photo"_s, plain(u"bouée photo"_s), false},
        {u"<javascript:alert(1)>"_s, plain(u"javascript:alert(1)"_s), false},
        {u"[données](data:text/html,<b>x</b>)"_s, plain(u"données"_s), false},
        // a line the reader does not take as one line of text: the bare line, plain
        {u"- **a\r\rb**"_s, plain(u"- **a\r\rb**"_s), false},
        {u"[center]x\\\ry[/center]"_s, plain(u"x\\\ry"_s), true},
    };
    for (const auto &c : cases) {
        const RaceNotice::Line shown = RaceNotice::line(c.typed);
        EXPECT_EQ(shown.richText, c.richText) << c.typed.toStdString();
        EXPECT_EQ(shown.centred, c.centred) << c.typed.toStdString();
    }
}

TEST(RaceNoticeTest, LinesAreSplitAtLineFeedsAlone)
{
    const std::vector<RaceNotice::Line> shown = RaceNotice::lines(u"[center]**Avis**[/center]\n\n- un\n"_s);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], (RaceNotice::Line{plain(u"<b>Avis</b>"_s), true}));
    EXPECT_EQ(shown[1], (RaceNotice::Line{plain(u""_s), false}));
    EXPECT_EQ(shown[2].richText, plain(u"• un"_s));
    EXPECT_EQ(shown[3].richText, plain(u""_s)) << "a text ending with a line feed gives a last, empty row";
}

TEST(RaceNoticeTest, TheSheetShowsANoticeOfMoreThanSpaces)
{
    EXPECT_FALSE(RaceNotice::isShownInSheet(std::nullopt));
    EXPECT_FALSE(RaceNotice::isShownInSheet(u""_s));
    EXPECT_FALSE(RaceNotice::isShownInSheet(u" \t\u00a0 "_s));
    EXPECT_TRUE(RaceNotice::isShownInSheet(u"\n\n"_s)) << "line ends alone count as instructions";
    EXPECT_TRUE(RaceNotice::isShownInSheet(u"  x "_s));
}

TEST(RaceNoticeTest, BigAndDeepTextsAreShown)
{
    // emphasis nested a thousand deep, and brackets as deep
    const QString deep = QString(1000, u'*') + u"x"_s + QString(1000, u'*');
    const QString brackets = QString(1000, u'[') + u"x"_s + QString(1000, u']');
    for (const QString &typed : {deep, brackets}) {
        const QString shown = rich(typed);
        EXPECT_TRUE(shown.contains(u'x'));
        EXPECT_FALSE(shown.contains(u"<script"_s));
    }
    // 10,000 lines of 10 characters, then one line of 100,000
    QString many;
    for (int i = 0; i < 10'000; ++i)
        many += u"- **%1**\n"_s.arg(i, 4, 10, QChar(u'0'));
    const std::vector<RaceNotice::Line> shown = RaceNotice::lines(many);
    ASSERT_EQ(shown.size(), 10'001u);
    EXPECT_EQ(shown[9'999].richText, plain(u"• <b>9999</b>"_s));
    const QString longLine = QString(50'000, u'a') + u"**b**"_s + QString(49'995, u'<');
    EXPECT_TRUE(rich(longLine).contains(u"<b>b</b>"_s));
}
