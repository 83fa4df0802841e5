#include "Engine/OfflineStore.h"

#include "Core/APIError.h"
#include "Core/JSONValue.h"
#include "Engine/EngineRequest.h"
#include "Shared/CacheFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStorageInfo>
#include <QtCore/QUrl>

namespace {

constexpr char16_t kBlobSuffix[] = u".blob";
constexpr auto kStoreFolderPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
/** A blob's first line (its key, kind and encoding) is never longer than this. */
constexpr qint64 kLabelLineLimit = 1024 * 1024;

/** A blob file's labels and where its bytes begin. */
struct BlobLabels
{
    QString key;
    QString kind;
    QString encoding;
    qint64 dataOffset = 0;
};

/** The first line of an open blob file; none when it is not the JSON object of a blob. */
std::optional<BlobLabels> readLabels(QFile &file)
{
    const QByteArray line = file.readLine(kLabelLineLimit);
    if (!line.endsWith('\n'))
        return std::nullopt;
    const auto value = JSONValue::from(line.chopped(1));
    if (!value || !value->asObject())
        return std::nullopt;
    const auto text = [&value](QAnyStringView name) {
        const JSONValue *member = (*value)[name];
        return member ? member->asString() : std::nullopt;
    };
    const auto key = text(u"key");
    if (!key)
        return std::nullopt;
    return BlobLabels{*key, text(u"kind").value_or(QStringLiteral("json")),
                      text(u"encoding").value_or(QStringLiteral("identity")), qint64(line.size())};
}

/** The byte count of a blob's data; 0 when there is no such file. */
qint64 storedDataSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const auto labels = readLabels(file);
    return labels ? std::max<qint64>(file.size() - labels->dataOffset, 0) : 0;
}

/** Creates every missing folder of `path` 0700. */
void makePrivateFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return;
    makePrivateFolder(info.absolutePath());
    if (QDir().mkdir(path))
        QFile::setPermissions(path, kStoreFolderPermissions);
}

EngineReply storeKeys(const QStringList &keys)
{
    JSONValue::Array items;
    items.reserve(size_t(keys.size()));
    for (const QString &key : keys)
        items.emplace_back(key);
    return EngineReply::json(JSONValue(std::move(items)));
}

EngineReply storeOk()
{
    return EngineReply::json(JSONValue::object({{u"ok", true}}));
}

} // namespace

OfflineStore::OfflineStore(QString root, QObject *parent)
    : QObject(parent)
    , m_root(std::move(root))
    , m_writeFile(&CacheFile::write)
{
}

OfflineStore &OfflineStore::shared()
{
    static OfflineStore *instance = [] {
        auto *store = new OfflineStore(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       + QStringLiteral("/Offline"));
        store->refreshUsage();
        return store;
    }();
    return *instance;
}

QStringList OfflineStore::storeNames()
{
    return {QStringLiteral("meta"), QStringLiteral("blobs"), QStringLiteral("grids")};
}

QString OfflineStore::directory(const QString &relative) const
{
    const QString path = m_root + u'/' + relative;
    makePrivateFolder(path); // a failure shows at the first file written there
    return path;
}

qint64 OfflineStore::size(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

std::optional<qint64> OfflineStore::freeSpace() const
{
    const QStorageInfo volume(directory(QStringLiteral("store")));
    if (!volume.isValid() || volume.bytesAvailable() < 0)
        return std::nullopt;
    return volume.bytesAvailable();
}

QString OfflineStore::fileName(const QString &key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString OfflineStore::blobPath(const QString &store, const QString &key) const
{
    return m_root + QStringLiteral("/store/") + store + u'/' + fileName(key) + QString::fromUtf16(kBlobSuffix);
}

void OfflineStore::write(const QString &store, const QString &key, const QByteArray &data, const QString &kind,
                         const QString &encoding)
{
    const QString path = blobPath(store, key);
    const qint64 oldSize = storedDataSize(path);
    // Labels and bytes in one file written whole: a failed write leaves the old blob as it
    // was, never new bytes under old labels.
    QByteArray contents = JSONValue::object({{u"key", key}, {u"kind", kind}, {u"encoding", encoding}}).data();
    contents += '\n';
    contents += data;
    if (!m_writeFile(path, contents))
        throw APIError::transport(QString::fromUtf16(kStorageFullText));
    std::map<QString, qint64> usage = m_usage;
    usage[store] = std::max<qint64>(usage[store] - oldSize, 0) + data.size();
    setUsage(std::move(usage));
}

std::optional<OfflineStore::Record> OfflineStore::read(const QString &store, const QString &key) const
{
    QFile file(blobPath(store, key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto labels = readLabels(file);
    if (!labels || labels->key != key)
        return std::nullopt;
    return Record{file.readAll(), labels->kind, labels->encoding};
}

std::optional<JSONValue> OfflineStore::readJSON(const QString &store, const QString &key) const
{
    const auto record = read(store, key);
    return record ? JSONValue::from(record->data) : std::nullopt;
}

QStringList OfflineStore::keys(const QString &store) const
{
    QStringList keys;
    const QDir folder(m_root + QStringLiteral("/store/") + store);
    for (const QString &name : folder.entryList({u'*' + QString::fromUtf16(kBlobSuffix)}, QDir::Files, QDir::Unsorted)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (const auto labels = readLabels(file))
            keys.append(labels->key);
    }
    return keys;
}

void OfflineStore::remove(const QString &store, const QString &key)
{
    const QString path = blobPath(store, key);
    const qint64 oldSize = storedDataSize(path);
    QFile::remove(path);
    std::map<QString, qint64> usage = m_usage;
    usage[store] = std::max<qint64>(usage[store] - oldSize, 0);
    setUsage(std::move(usage));
}

QVariantMap OfflineStore::usageMap() const
{
    QVariantMap map;
    for (const auto &[store, bytes] : m_usage)
        map.insert(store, bytes);
    return map;
}

qint64 OfflineStore::weatherBytes() const
{
    qint64 total = 0;
    for (const auto &[store, bytes] : m_usage)
        total += bytes;
    return total;
}

void OfflineStore::refreshUsage()
{
    std::map<QString, qint64> usage;
    for (const QString &store : storeNames())
        usage[store] = size(directory(QStringLiteral("store/") + store));
    setUsage(std::move(usage));
}

void OfflineStore::wipeWeather()
{
    for (const QString &store : storeNames())
        QDir(m_root + QStringLiteral("/store/") + store).removeRecursively(); // what resists stays: nothing to report
    refreshUsage();
}

void OfflineStore::setUsage(std::map<QString, qint64> usage)
{
    if (m_usage == usage)
        return;
    m_usage = std::move(usage);
    Q_EMIT usageChanged();
}

EngineReply OfflineStore::handle(const EngineRequest &request, const QString &path)
{
    const qsizetype slash = path.indexOf(u'/');
    const QString store = slash < 0 ? path : path.first(slash);
    if (!storeNames().contains(store))
        return EngineReply::statusOnly(404);
    const QString rest = slash < 0 ? QString() : path.sliced(slash + 1);
    // Keys are labels of the page's own and may hold anything, "/" included: they are
    // decoded once more and only ever hashed.
    const QString key = QUrl::fromPercentEncoding(rest.toUtf8());
    const QByteArray method = request.method.isEmpty() ? QByteArray("GET") : request.method;

    if (key.isEmpty())
        return method == "GET" ? storeKeys(keys(store)) : EngineReply::statusOnly(405);
    if (method == "GET") {
        const auto record = read(store, key);
        if (!record)
            return EngineReply::statusOnly(404);
        return EngineReply::bytes(record->data, record->kind == u"json" ? "application/json" : "application/octet-stream",
                                  {{"X-Store-Kind", record->kind.toUtf8()}, {"X-Store-Encoding", record->encoding.toUtf8()}});
    }
    if (method == "PUT") {
        const QString kind = QString::fromUtf8(request.header("X-Store-Kind").value_or("json"));
        const QString encoding = QString::fromUtf8(request.header("X-Store-Encoding").value_or("identity"));
        write(store, key, request.body, kind, encoding);
        return storeOk();
    }
    if (method == "DELETE") {
        remove(store, key);
        return storeOk();
    }
    return EngineReply::statusOnly(405);
}
