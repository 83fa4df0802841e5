#pragma once

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The race instructions' light markup: a line between "[center]" and "[/center]" is centred,
 * "- " begins a bullet line, and inside each line the inline forms of CommonMark (strong and
 * plain emphasis, code spans, links) apply; block forms (headings, quotes, list numbers, code
 * blocks, raw HTML) show as typed. Every line becomes Qt rich text in which the user's text is
 * escaped: no markup of the user's ever reaches the text item. Pure: any thread.
 */
namespace RaceNotice {

/** One shown line of the instructions. */
struct Line
{
    /** The line as Qt rich text, its runs of spaces kept. */
    QString richText;
    bool centred = false;
    friend bool operator==(const Line &, const Line &) = default;
};

/** The lines of `notice`, split at each line feed (n line feeds give n + 1 lines). */
[[nodiscard]] std::vector<Line> lines(const QString &notice);

/**
 * One line as typed: centred when it begins with "[center]" and ends with "[/center]"; the
 * markers removed wherever they stand, "- " turned into the bullet "• ", then read as inline
 * Markdown. A line the reader does not take as one paragraph of inline text is shown as the
 * line without its markers, as plain text.
 */
[[nodiscard]] Line line(const QString &typed);

/**
 * The rich text of `text` read as inline Markdown on its own; none when the reader does not take
 * it whole as inline text. Links go as links only when `ExternalLink::isOpenable` would open
 * them; any other link shows its text alone, and an image its description.
 */
[[nodiscard]] std::optional<QString> inlineRichText(const QString &text);

/** The rich text of `text` shown as typed, nothing of it read as markup. */
[[nodiscard]] QString plainRichText(const QString &text);

/** Opens a link of the instructions outside when `ExternalLink` opens it (http, https, mailto); false otherwise. */
bool openLink(const QString &link);

/** Whether the instructions sheet shows `notice`: set, and not only spaces and tabs (line ends count). */
[[nodiscard]] bool isShownInSheet(const std::optional<QString> &notice);

} // namespace RaceNotice
