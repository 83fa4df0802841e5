#pragma once

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

/** Pins the locale the logbook document writes its numbers and dates in, and puts the previous one back. */
class LogbookPDFFrenchLocale
{
public:
    LogbookPDFFrenchLocale() { QLocale::setDefault(QLocale(QStringLiteral("fr_FR"))); }
    ~LogbookPDFFrenchLocale() { QLocale::setDefault(m_previous); }
    LogbookPDFFrenchLocale(const LogbookPDFFrenchLocale &) = delete;
    LogbookPDFFrenchLocale &operator=(const LogbookPDFFrenchLocale &) = delete;

private:
    QLocale m_previous;
};

/**
 * Runs an outside tool (qpdf, pdfinfo, pdftotext) on the document, "{pdf}" in the arguments
 * standing for its file, and returns what it wrote; fails the test when it fails.
 */
inline QString logbookPDFTool(const QString &program, QStringList arguments, const QByteArray &pdf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("livre.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess process;
    arguments.replaceInStrings(QStringLiteral("{pdf}"), path);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString() << " did not run";
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

/** A word as pdftotext -bbox-layout reads it: its page (from 1) and its box in points from the top-left corner. */
struct LogbookPDFWord
{
    int page = 0;
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

inline std::vector<LogbookPDFWord> logbookPDFWords(const QByteArray &pdf)
{
    const QString html = logbookPDFTool(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-bbox-layout"), QStringLiteral("{pdf}"), QStringLiteral("-")}, pdf);
    std::vector<LogbookPDFWord> words;
    int page = 0;
    static const QRegularExpression token(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.push_back({page, match.captured(5), match.captured(1).toDouble(), match.captured(2).toDouble(),
                         match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return words;
}
