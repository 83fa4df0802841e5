// Writes the logbook document of a sample outing (three days of entries, periodic positions,
// corrections and daily summaries) into a folder, under the name the export gives it, and
// prints its path, its pages and its fingerprint. Usage: pelorinlink-logbook-pdf [folder]
#include "Logbook/LogbookPDFDocument.h"
#include "Logbook/tools/LogbookPDFSample.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    const QDir folder(arguments.size() > 1 ? arguments[1] : QDir::currentPath());
    const LogbookPDFInput input = LogbookPDFSample::input({120, 72, 10, 3});
    try {
        const LogbookPDFDocument document = LogbookPDF::build(input);
        const QString path = folder.filePath(LogbookPDF::fileName(input.journal.profile.name, input.journal.start));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(document.data) != document.data.size() || !file.commit()) {
            err << "cannot write " << path << '\n';
            return 1;
        }
        out << path << '\n' << document.data.size() << " octets, empreinte " << document.fingerprint << '\n';
    } catch (const LogbookPDFError &error) {
        err << "no document: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
