#include "Engine/ChartExtractRegistry.h"

#include "Core/JSONEncode.h"
#include "Shared/CacheFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace {

// Code-point order of the canonically composed texts, not a collation.
std::u32string registryKey(const QString &text)
{
    const QList<uint> points = text.normalized(QString::NormalizationForm_C).toUcs4();
    return {points.begin(), points.end()};
}

QString registryAsidePath(const QDir &folder)
{
    QString path = folder.filePath(ChartExtractRegistry::kUnreadableFileName);
    for (int n = 1; QFile::exists(path); ++n)
        path = folder.filePath(QStringLiteral("extracts.unreadable-%1.json").arg(n));
    return path;
}

} // namespace

bool ChartExtractRegistry::sortsBefore(const ChartExtract &a, const ChartExtract &b)
{
    const auto parentA = registryKey(a.parentFile);
    const auto parentB = registryKey(b.parentFile);
    if (parentA != parentB)
        return parentA < parentB;
    return registryKey(a.zoneName) < registryKey(b.zoneName);
}

std::vector<ChartExtract> ChartExtractRegistry::registered(std::vector<ChartExtract> extracts,
                                                           const ChartExtract &extract)
{
    if (!extract.hasSafeNames())
        return extracts;
    extracts = removed(std::move(extracts), extract.file);
    extracts.push_back(extract);
    std::ranges::stable_sort(extracts, sortsBefore);
    return extracts;
}

std::vector<ChartExtract> ChartExtractRegistry::removed(std::vector<ChartExtract> extracts, const QString &file)
{
    std::erase_if(extracts, [&](const ChartExtract &record) { return record.file == file; });
    return extracts;
}

std::vector<ChartExtract> ChartExtractRegistry::of(const std::vector<ChartExtract> &extracts,
                                                   const ChartArchive &archive)
{
    std::vector<ChartExtract> found;
    std::ranges::copy_if(extracts, std::back_inserter(found),
                         [&](const ChartExtract &record) { return record.parentFile == archive.pmtiles; });
    return found;
}

QByteArray ChartExtractRegistry::encode(const std::vector<ChartExtract> &extracts)
{
    return JSONEncode::value(extracts).data();
}

std::vector<ChartExtract> ChartExtractRegistry::decode(const QByteArray &bytes)
{
    auto extracts = JSONDecode::list<ChartExtract>(bytes);
    std::erase_if(extracts, [](const ChartExtract &record) { return !record.hasSafeNames(); });
    return extracts;
}

ChartExtractRegistry::Loaded ChartExtractRegistry::load(const QString &chartsFolder)
{
    const QDir folder(chartsFolder);
    const QString path = folder.filePath(kFileName);
    if (!QFile::exists(path))
        return {};
    if (const auto bytes = CacheFile::read(path)) {
        try {
            return {decode(*bytes), {}};
        } catch (const JSONDecodeError &) {
            // kept aside below
        }
    }
    const QString aside = registryAsidePath(folder);
    if (!QFile::rename(path, aside))
        return {};
    return {{}, aside};
}

bool ChartExtractRegistry::save(const QString &chartsFolder, const std::vector<ChartExtract> &extracts)
{
    return CacheFile::write(QDir(chartsFolder).filePath(kFileName), encode(extracts));
}

bool ChartExtractRegistry::deleteFile(const QString &filesFolder, const ChartExtract &extract)
{
    if (!ChartFiles::isSafeName(extract.file))
        return false;
    return QFile::remove(QDir(filesFolder).filePath(extract.file));
}

qint64 ChartExtractRegistry::fileSize(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return qint64(info.st_blocks) * 512;
}

qint64 ChartExtractRegistry::archiveBytes(const QString &filesFolder, const QStringList &downloaded,
                                          const std::vector<ChartExtract> &extracts)
{
    std::set<QString> registeredFiles;
    for (const ChartExtract &record : extracts)
        registeredFiles.insert(record.file);
    const QDir folder(filesFolder);
    qint64 total = 0;
    for (const QString &name : downloaded) {
        if (!registeredFiles.contains(name) && ChartFiles::isSafeName(name))
            total += fileSize(folder.filePath(name));
    }
    return total;
}

qint64 ChartExtractRegistry::extractBytes(const QString &filesFolder, const std::vector<ChartExtract> &extracts)
{
    const QDir folder(filesFolder);
    qint64 total = 0;
    for (const ChartExtract &record : extracts)
        total += fileSize(folder.filePath(record.file));
    return total;
}
