#include "Logbook/LogbookExport.h"

#include "Core/AtomicFile.h"
#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookFingerprint.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

std::vector<LogbookMapMarker> LogbookExport::markers(const std::vector<LogbookEntry> &entries)
{
    std::vector<LogbookMapMarker> result;
    for (const LogbookEntry &entry : entries) {
        if (entry.deletedAt || !entry.lat || !entry.lng)
            continue;
        const LogbookCategoryMeta meta = LogbookCatalog::meta(entry.category);
        LogbookMapMarker marker;
        marker.lat = *entry.lat;
        marker.lng = *entry.lng;
        marker.colorHex = meta.colorHex;
        if (!meta.symbol.isEmpty())
            marker.symbol = meta.symbol;
        marker.emphasis = entry.isMob();
        result.push_back(std::move(marker));
    }
    return result;
}

namespace {

struct LogbookExportPeriodWire
{
    LogbookExportPeriod period;
    static LogbookExportPeriodWire decode(const JSONDecode::Object &o)
    {
        return {{o.required<qint64>("end"), o.required<QString>("fingerprint")}};
    }
};

} // namespace

std::optional<LogbookExportPeriod> LogbookExportPeriod::read(const QByteArray &bytes)
{
    try {
        LogbookExportPeriod period = JSONDecode::record<LogbookExportPeriodWire>(bytes).period;
        if (period.fingerprint.size() != 64)
            return std::nullopt;
        return period;
    } catch (const JSONDecodeError &) {
        return std::nullopt;
    }
}

QByteArray LogbookExportPeriod::encode() const
{
    return JSONEncode::object({{"end", end}, {"fingerprint", fingerprint}}).data();
}

LogbookJournal LogbookExport::withEnd(LogbookJournal journal, qint64 end)
{
    journal.end = end;
    journal.raw.set(QStringLiteral("end"), JSONValue(double(end)));
    return journal;
}

std::pair<LogbookJournal, QString> LogbookExport::fixEnd(const LogbookJournal &journal, const QString &title,
                                                         const std::optional<LogbookExportPeriod> &kept, qint64 nowMs)
{
    if (kept && kept->end >= journal.start) {
        LogbookJournal again = withEnd(journal, kept->end);
        QString fingerprint = LogbookFingerprint::fingerprint(title, again);
        if (fingerprint == kept->fingerprint)
            return {std::move(again), std::move(fingerprint)};
    }
    LogbookJournal fixed = withEnd(journal, std::max(journal.start, nowMs - nowMs % 1000));
    QString fingerprint = LogbookFingerprint::fingerprint(title, fixed);
    return {std::move(fixed), std::move(fingerprint)};
}

QString LogbookExport::status(std::optional<double> coverage)
{
    if (!coverage || *coverage >= 1)
        return kReadyText;
    return kReadyText + u' ' + (*coverage <= 0 ? kNoBasemapText : kPartialBasemapText);
}

QString LogbookExport::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(kFolderName);
}

void LogbookExport::prepareFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno != ENOENT || !AtomicFile::makeFolder(QFileInfo(folder).absolutePath()))
            throw LogbookExportError("export folder cannot be made");
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            throw LogbookExportError("export folder cannot be made");
        if (::lstat(path.constData(), &info) != 0)
            throw LogbookExportError("export folder cannot be read");
    }
    // Checked on the entry itself: a link planted in its place is never followed.
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw LogbookExportError("export folder is not the user's own");
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        throw LogbookExportError("export folder cannot be narrowed");
}

QString LogbookExport::write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw LogbookExportError("empty document");
    prepareFolder(folder);
    const QString path = QDir(folder).filePath(name);
    if (!AtomicFile::write(path, bytes))
        throw LogbookExportError("document cannot be written");
    return path;
}
