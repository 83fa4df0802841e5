#include "Regatta/UI/RaceNotice.h"

#include "Core/ExternalLink.h"

#include <QtCore/QStringView>
#include <QtCore/QUrl>

#include <cmark.h>

#include <memory>

namespace {

constexpr QStringView kCenterOpen = u"[center]";
constexpr QStringView kCenterClose = u"[/center]";
constexpr QStringView kBullet = u"\u2022 ";

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

/** The characters through which a line's inline reading can differ from the line as typed. */
bool needsReading(QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '*': case '_': case '`': case '[': case ']': case '<': case '>': case '!': case '&': case '\\': case '\r':
            return true;
        default:
            break;
        }
    }
    return false;
}

/** `text` escaped for rich text, its runs of spaces kept by the caller's pre-wrap span. */
void appendEscaped(QString &out, QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<': out += u"&lt;"; break;
        case '>': out += u"&gt;"; break;
        case '&': out += u"&amp;"; break;
        case '"': out += u"&quot;"; break;
        default: out += c; break;
        }
    }
}

QString wrapped(const QString &inner)
{
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + inner + QStringLiteral("</span>");
}

/**
 * The forms by which a lone line starts a block rather than a paragraph, their first character
 * escaped so that the line reads as text: headings, quotes, list items, thematic breaks, fences.
 */
QString withoutBlockStart(QStringView text)
{
    const auto at = [&](qsizetype i) { return i < text.size() ? text[i] : QChar(); };
    const auto spaceOrEnd = [&](qsizetype i) { return i >= text.size() || isBlank(text[i]); };
    const QChar first = at(0);
    // an ordered list's number: up to nine digits, then "." or ")" and a space or the end
    qsizetype digits = 0;
    while (digits < text.size() && digits < 10 && text[digits].isDigit() && text[digits].unicode() < 128)
        ++digits;
    if (digits >= 1 && digits <= 9 && (at(digits) == u'.' || at(digits) == u')') && spaceOrEnd(digits + 1))
        return text.left(digits).toString() + u'\\' + text.mid(digits).toString();
    bool escape = first == u'#' || first == u'>' || first == u'+' || first == u'-' || first == u'~' || first == u'=';
    if (first == u'*' && spaceOrEnd(1))
        escape = true;
    // a thematic break: three or more of one of * - _, spaces between
    if (first == u'*' || first == u'_') {
        int marks = 0;
        bool onlyMarks = true;
        for (const QChar c : text) {
            if (c == first)
                ++marks;
            else if (!isBlank(c))
                onlyMarks = false;
        }
        escape = escape || (onlyMarks && marks >= 3);
    }
    // a code fence: three backticks or more with no backtick after them
    if (first == u'`') {
        qsizetype ticks = 0;
        while (ticks < text.size() && text[ticks] == u'`')
            ++ticks;
        escape = escape || (ticks >= 3 && !text.mid(ticks).contains(u'`'));
    }
    return escape ? u'\\' + text.toString() : text.toString();
}

struct NodeFree
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
struct IterFree
{
    void operator()(cmark_iter *iter) const { cmark_iter_free(iter); }
};

/** The paragraph that is the whole document of `source`, or none. */
std::unique_ptr<cmark_node, NodeFree> parsedParagraph(const QByteArray &source)
{
    std::unique_ptr<cmark_node, NodeFree> document(cmark_parse_document(source.constData(), size_t(source.size()), CMARK_OPT_DEFAULT));
    if (!document)
        return nullptr;
    cmark_node *paragraph = cmark_node_first_child(document.get());
    if (!paragraph || cmark_node_get_type(paragraph) != CMARK_NODE_PARAGRAPH || cmark_node_next(paragraph))
        return nullptr;
    return document;
}

QString literalOf(cmark_node *node)
{
    const char *literal = cmark_node_get_literal(node);
    return literal ? QString::fromUtf8(literal) : QString();
}

/** The inline content of the document's one paragraph as rich text; none when it holds a line break. */
std::optional<QString> richTextOf(cmark_node *document)
{
    QString out;
    std::unique_ptr<cmark_iter, IterFree> iter(cmark_iter_new(cmark_node_first_child(document)));
    // per open link, whether it was written as one (only links the program would open are)
    std::vector<bool> links;
    cmark_event_type event;
    while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
        cmark_node *node = cmark_iter_get_node(iter.get());
        const bool entering = event == CMARK_EVENT_ENTER;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            break;
        case CMARK_NODE_TEXT:
        case CMARK_NODE_HTML_INLINE:
            // raw HTML shows as typed
            appendEscaped(out, literalOf(node));
            break;
        case CMARK_NODE_CODE:
            out += u"<code>";
            appendEscaped(out, literalOf(node));
            out += u"</code>";
            break;
        case CMARK_NODE_EMPH:
            out += entering ? u"<i>" : u"</i>";
            break;
        case CMARK_NODE_STRONG:
            out += entering ? u"<b>" : u"</b>";
            break;
        case CMARK_NODE_LINK: {
            if (entering) {
                const char *url = cmark_node_get_url(node);
                const QUrl target(url ? QString::fromUtf8(url) : QString(), QUrl::TolerantMode);
                const bool written = target.isValid() && !target.isRelative() && ExternalLink::isOpenable(target);
                links.push_back(written);
                if (written) {
                    out += u"<a href=\"";
                    appendEscaped(out, QString::fromUtf8(target.toEncoded()));
                    out += u"\">";
                }
            } else if (!links.empty()) {
                if (links.back())
                    out += u"</a>";
                links.pop_back();
            }
            break;
        }
        case CMARK_NODE_IMAGE:
            // an image shows its description: nothing is fetched
            break;
        default:
            // a line break or anything but inline text: not a line the reader took as such
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

namespace RaceNotice {

QString plainRichText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    appendEscaped(out, text);
    return wrapped(out);
}

std::optional<QString> inlineRichText(const QString &text)
{
    // spaces before and after are kept as typed: the reader would drop them or read an indent as code
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    const QStringView middle = QStringView(text).mid(begin, end - begin);
    if (!needsReading(middle))
        return plainRichText(text);
    QString source = withoutBlockStart(middle);
    std::unique_ptr<cmark_node, NodeFree> document = parsedParagraph(source.toUtf8());
    // an HTML block or a link definition: read again with its first character escaped
    if (!document && !middle.isEmpty() && middle[0].unicode() < 128 && middle[0].isPunct() && !source.startsWith(u'\\'))
        document = parsedParagraph((u'\\' + source).toUtf8());
    if (!document)
        return std::nullopt;
    const std::optional<QString> inner = richTextOf(document.get());
    if (!inner)
        return std::nullopt;
    QString out;
    out.reserve(inner->size() + (text.size() - middle.size()) + 8);
    appendEscaped(out, QStringView(text).left(begin));
    out += *inner;
    appendEscaped(out, QStringView(text).mid(end));
    return wrapped(out);
}

Line line(const QString &typed)
{
    Line shown;
    shown.centred = typed.startsWith(kCenterOpen) && typed.endsWith(kCenterClose);
    QString bare = typed;
    bare.remove(kCenterOpen.toString());
    bare.remove(kCenterClose.toString());
    const QString text = bare.startsWith(u"- ") ? kBullet + QStringView(bare).mid(2) : bare;
    const std::optional<QString> read = inlineRichText(text);
    shown.richText = read ? *read : plainRichText(bare);
    return shown;
}

std::vector<Line> lines(const QString &notice)
{
    std::vector<Line> shown;
    const QList<QStringView> typed = QStringView(notice).split(u'\n');
    shown.reserve(std::size_t(typed.size()));
    for (const QStringView each : typed)
        shown.push_back(line(each.toString()));
    return shown;
}

bool openLink(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && !url.isRelative() && ExternalLink::isOpenable(url) && ExternalLink::open(url);
}

bool isShownInSheet(const std::optional<QString> &notice)
{
    if (!notice)
        return false;
    for (const QChar c : *notice) {
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029))
            return true; // line ends count
        if (!c.isSpace())
            return true;
    }
    return false;
}

} // namespace RaceNotice
