#pragma once

// Where Qt's text layout may wrap a text, for checking that what must hold together on one line
// (a quoted « - », an elided « l’e‑mail ») offers it no place to break. Independent of fonts and
// widths: these are the break opportunities every layout chooses among. Header only.
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTextBoundaryFinder>

namespace LineBreaks {

/** The text a StyledText shows: its tags dropped, its no-break space entities as the character. */
inline QString styledToPlain(QString styled)
{
    styled.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return styled.replace(QStringLiteral("&nbsp;"), QString(QChar::Nbsp));
}

/** Each run of `text` matching `run` inside which a line may break. */
inline QStringList brokenRuns(const QString &text, const QRegularExpression &run)
{
    QStringList broken;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        finder.setPosition(m.capturedStart());
        const int next = finder.toNextBoundary();
        if (next > m.capturedStart() && next < m.capturedEnd())
            broken << m.captured();
    }
    return broken;
}

} // namespace LineBreaks
