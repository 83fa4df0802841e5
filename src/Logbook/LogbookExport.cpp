#include "Logbook/LogbookExport.h"

#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookFingerprint.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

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

