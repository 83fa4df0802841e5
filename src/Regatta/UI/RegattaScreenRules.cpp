/*
 * Turns typed text into a race code and a race into the texts of its list row, from the arguments
 * alone; row() takes its caption from rowCaption().
 */
#include "Regatta/UI/RegattaScreenRules.h"

#include "Core/Fmt.h"
#include "Regatta/RaceMath.h"
#include "Shared/NavText.h"

#include <QtCore/QTextBoundaryFinder>

QString RegattaScreenRules::normalizedCode(const QString &typed)
{
    // Upper-cased before the cut, since it can lengthen the text: "abcdeß" becomes "ABCDESS", then
    // "ABCDES".
    const QString upper = NavText::trimmedSpaces(typed).toUpper();
    QString kept;
    int count = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, upper);
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to != -1 && count < kCodeLength; to = graphemes.toNextBoundary()) {
        const QString cluster = upper.mid(from, to - from);
        // Moved on before the test, so a skipped cluster does not stick to the next: "ab-12 c3x"
        // gives "AB12C3".
        from = to;
        // a letter or a digit, with the marks that belong to it
        const char32_t first = cluster.toUcs4().value(0);
        if (!QChar::isLetterOrNumber(first))
            continue;
        kept += cluster;
        ++count;
    }
    return kept;
}

QString RegattaScreenRules::rowCaption(const RaceSummary &race)
{
    // the noun agrees with its count, as everywhere in the program
    return Fmt::count(race.memberCount.value_or(0), QStringLiteral("bateau"), QStringLiteral("bateaux")) + QStringLiteral(" · départ ")
           + RaceMath::dateTime(race.startsAt);
}

RegattaScreenRules::Row RegattaScreenRules::row(const RaceSummary &race, const std::optional<QString> &copied)
{
    // Matched by code, not by id; with nothing copied yet, no row is marked.
    const bool isCopied = copied && *copied == race.code;
    // The explicit QString gives both arms one type even where + yields a string builder.
    const QString copyLabel = isCopied ? QStringLiteral("Code copié") : QString(QStringLiteral("Copier le code ") + race.code);
    return {.id = race.id,
            .name = race.name,
            .code = race.code,
            .caption = rowCaption(race),
            .symbol = race.closedAt ? QStringLiteral("flag.checkered") : QStringLiteral("flag"),
            .copied = isCopied,
            .copyLabel = copyLabel,
            .openLabel = QStringLiteral("Ouvrir la régate ") + race.name};
}
