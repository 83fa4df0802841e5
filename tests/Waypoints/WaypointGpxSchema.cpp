/*
 * Writes the text to a temporary file and runs the external xmllint tool on it; the file goes with
 * its directory when the function returns.
 */
#include "WaypointGpxSchema.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

QString waypointGpxSchemaErrors(const QString &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.gpx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write");
    file.write(text.toUtf8());
    // Closing flushes the buffered bytes, so that the separate xmllint process reads the whole
    // text.
    file.close();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                   QStringLiteral(PLK_SOURCE_DIR "/tests/Waypoints/data/gpx/gpx.xsd"), path});
    // An xmllint that could not be started ends here too.
    if (!xmllint.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return {};
    return QString::fromUtf8(xmllint.readAllStandardError()) + u'\n' + text;
}
