#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

/** What a finished logbook document says of itself, and the size of its pages. */
struct LogbookPDFFinishing
{
    QString title;
    QString subject;
    QString creator;
    /** The pages' exact size, in points. */
    double pageWidthPt = 0;
    double pageHeightPt = 0;
    /** The height the painter placed everything from, in points. */
    double writtenPageHeightPt = 0;
};

/**
 * The last pass over a written document, through libqpdf. Its own small library in C++17, which
 * libqpdf 11's headers need under clang 14 (a vector of a class still being defined), and with
 * no header of the program's own.
 */
namespace LogbookPDFFinish {

/**
 * The document with exactly the given information entries, its embedded fonts named as the
 * subsets they are, and pages of the exact size, their content moved by the difference from the
 * written height so that it keeps its place from the top. Empty on failure.
 */
QByteArray finished(const QByteArray &written, const LogbookPDFFinishing &finishing);

} // namespace LogbookPDFFinish
