#include "Performance/PerfFiles.h"

#include "Core/DurableQueue.h"
#include "Shared/CacheFile.h"

using namespace Qt::StringLiterals;

namespace {

QString perfFileName(const QString &prefix, const std::optional<QString> &user, const QString &vessel)
{
    return prefix + CacheFile::safeName(user.value_or(u"local"_s)) + u'-' + CacheFile::safeName(vessel) + u".json"_s;
}

} // namespace

namespace PerfFiles {

QString accountFolder(const QString &folder, const std::optional<QString> &user)
{
    return DurableQueueOptions::accountFolder(folder, user);
}

QString workspacePath(const QString &folder, const std::optional<QString> &user, const QString &vessel)
{
    return accountFolder(folder, user) + u'/' + perfFileName(u"pelorin-performance-v1-"_s, user, vessel);
}

QString progressPath(const QString &folder, const std::optional<QString> &user, const QString &vessel)
{
    return accountFolder(folder, user) + u'/' + perfFileName(u"pelorin-performance-progress-v1-"_s, user, vessel);
}

QString unreadablePath(const QString &path, qint64 ms)
{
    const QString stem = path.endsWith(u".json"_s) ? path.chopped(5) : path;
    return stem + u"-unreadable-"_s + QString::number(ms) + u".json"_s;
}

} // namespace PerfFiles
