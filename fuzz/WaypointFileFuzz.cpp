// The waypoint import's file reader on arbitrary bytes saved as a text, CSV or GPX file (the
// first byte picks which): it returns text or refuses with its French message, never crashes,
// and a GPX file's rows stay within the limit.
#include "Waypoints/GPXReader.h"
#include "Waypoints/ImportError.h"
#include "Waypoints/WaypointFileReader.h"
#include "Waypoints/WaypointImportParser.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    if (size == 0 || !folder.isValid())
        return 0;
    static const char *kSuffixes[] = {".txt", ".csv", ".gpx", ".TXT"};
    const QString path = folder.filePath(QStringLiteral("import") + QString::fromLatin1(kSuffixes[data[0] % 4]));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    }
    try {
        const auto extracted = WaypointFileReader::extract(path, [](const QString &, double) {});
        if (extracted.rows && qsizetype(extracted.rows->size()) > GPXReader::kMaxRows)
            std::abort();
        (void)WaypointImportParser::parse(extracted.text);
    } catch (const ImportError &error) {
        if (error.message().isEmpty())
            std::abort();
    }
    return 0;
}
