#include "Engine/OfflineStore.h"

#include "Core/APIError.h"
#include "Core/AtomicFile.h"
#include "Core/JSONValue.h"
#include "Engine/EngineRequest.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QStorageInfo>
#include <QtCore/QUrl>

namespace {

constexpr char16_t kBlobSuffix[] = u".blob";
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

/** A blob file's first line: its key, kind and encoding. */
QByteArray blobLabelLine(const QString &key, const QString &kind, const QString &encoding)
{
    QByteArray line = JSONValue::object({{u"key", key}, {u"kind", kind}, {u"encoding", encoding}}).data();
    line += '\n';
    return line;
}

/** The blob of `key` in the file at `path`; none when missing, unreadable or another key's. */
std::optional<OfflineStore::Record> readBlobFile(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto labels = readLabels(file);
    if (!labels || labels->key != key)
        return std::nullopt;
    return OfflineStore::Record{file.readAll(), labels->kind, labels->encoding};
}

/**
 * Replaces the blob file at `path` with its label line and then what `data` writes, in one
 * atomic write; the data size it had, or none when the write failed.
 */
std::optional<qint64> writeBlobFile(const OfflineStore::FileWriter &writer, const QString &path, const QByteArray &labels,
                                    const AtomicFile::Filler &data)
{
    const qint64 oldSize = storedDataSize(path);
    // A failed write leaves the old blob as it was, never new bytes under old labels.
    if (!writer(path, [&labels, &data](QIODevice &file) { return file.write(labels) == labels.size() && data(file); }))
        return std::nullopt;
    return oldSize;
}

/** Removes the blob file at `path`; the data size it had. */
qint64 removeBlobFile(const QString &path)
{
    const qint64 oldSize = storedDataSize(path);
    QFile::remove(path);
    return oldSize;
}

/** The keys of the blob files in `folder`, in the folder's order. */
QStringList blobKeysIn(const QString &folderPath)
{
    QStringList keys;
    const QDir folder(folderPath);
    for (const QString &name : folder.entryList({u'*' + QString::fromUtf16(kBlobSuffix)}, QDir::Files, QDir::Unsorted)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (const auto labels = readLabels(file))
            keys.append(labels->key);
    }
    return keys;
}

/** Bytes used by each store of the blob store under `root`, its folders created when missing. */
std::map<QString, qint64> measureStores(const QString &root)
{
    std::map<QString, qint64> usage;
    for (const QString &store : OfflineStore::storeNames()) {
        const QString folder = root + QStringLiteral("/store/") + store;
        AtomicFile::makeFolder(folder);
        usage[store] = OfflineStore::size(folder);
    }
    return usage;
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

OfflineStore::OfflineStore(StorageRoot &storage, QObject *parent)
    : QObject(parent)
    , m_writeFile([](const QString &path, const AtomicFile::Filler &fill) { return AtomicFile::write(path, fill); })
    , m_storage(&storage)
{
}

OfflineStore::OfflineStore(QString root, QObject *parent)
    : OfflineStore(*new StorageRoot(std::move(root)), parent)
{
    m_ownStorage.reset(m_storage);
}

OfflineStore &OfflineStore::shared()
{
    static OfflineStore *instance = [] {
        auto *store = new OfflineStore(StorageRoot::shared());
        (void)store->refreshUsage(); // usageChanged tells when the count is in
        return store;
    }();
    return *instance;
}

QStringList OfflineStore::storeNames()
{
    return {QStringLiteral("meta"), QStringLiteral("blobs"), QStringLiteral("grids")};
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

QCoro::Task<std::optional<qint64>> OfflineStore::freeSpace() const
{
    const QString folder = root() + QStringLiteral("/store");
    // Captured from a local: an init-capture of a member misbehaves in a coroutine body with this compiler.
    QCoro::Task<std::optional<qint64>> asking = fileTask([folder]() -> std::optional<qint64> {
        AtomicFile::makeFolder(folder);
        const QStorageInfo volume(folder);
        if (!volume.isValid() || volume.bytesAvailable() < 0)
            return std::nullopt;
        return volume.bytesAvailable();
    });
    co_return co_await std::move(asking);
}

QVariant OfflineStore::lastFreeSpaceValue() const
{
    return m_lastFreeSpace ? QVariant(*m_lastFreeSpace) : QVariant();
}

QCoro::Task<> OfflineStore::refreshFreeSpace()
{
    QPointer<OfflineStore> self(this);
    const std::optional<qint64> reading = co_await freeSpace();
    if (!self || self->m_lastFreeSpace == reading)
        co_return;
    self->m_lastFreeSpace = reading;
    Q_EMIT self->freeSpaceChanged();
}

QString OfflineStore::fileName(const QString &key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString OfflineStore::blobPath(const QString &store, const QString &key) const
{
    return root() + QStringLiteral("/store/") + store + u'/' + fileName(key) + QString::fromUtf16(kBlobSuffix);
}

QCoro::Task<> OfflineStore::write(QString store, QString key, QByteArray data, QString kind, QString encoding)
{
    const QPointer<OfflineStore> self(this);
    const QString file = blobPath(store, key);
    const FileWriter writer = m_writeFile;
    const qint64 size = data.size();
    QCoro::Task<std::optional<qint64>> writing = fileTask([writer, file, key, data, kind, encoding] {
        return writeBlobFile(writer, file, blobLabelLine(key, kind, encoding),
                             [&data](QIODevice &to) { return to.write(data) == data.size(); });
    });
    const std::optional<qint64> oldSize = co_await std::move(writing);
    if (!oldSize)
        throw APIError::transport(QString::fromUtf16(kStorageFullText));
    if (self)
        self->accountFor(store, *oldSize, size);
}

QCoro::Task<std::optional<OfflineStore::Record>> OfflineStore::read(QString store, QString key) const
{
    const QString file = blobPath(store, key);
    QCoro::Task<std::optional<Record>> reading = fileTask([file, key] { return readBlobFile(file, key); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<JSONValue>> OfflineStore::readJSON(QString store, QString key) const
{
    const std::optional<Record> record = co_await read(std::move(store), std::move(key));
    if (!record)
        co_return std::nullopt;
    co_return JSONValue::from(record->data);
}

QCoro::Task<QStringList> OfflineStore::keys(QString store) const
{
    const QString folder = root() + QStringLiteral("/store/") + store;
    QCoro::Task<QStringList> listing = fileTask([folder] { return blobKeysIn(folder); });
    co_return co_await std::move(listing);
}

QCoro::Task<> OfflineStore::remove(QString store, QString key)
{
    const QPointer<OfflineStore> self(this);
    const QString file = blobPath(store, key);
    QCoro::Task<qint64> removing = fileTask([file] { return removeBlobFile(file); });
    const qint64 oldSize = co_await std::move(removing);
    if (self)
        self->accountFor(store, oldSize, 0);
}

void OfflineStore::accountFor(const QString &store, qint64 oldSize, qint64 newSize)
{
    std::map<QString, qint64> usage = m_usage;
    usage[store] = std::max<qint64>(usage[store] - oldSize, 0) + newSize;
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

QCoro::Task<> OfflineStore::refreshUsage()
{
    const QPointer<OfflineStore> self(this);
    const QString root = this->root();
    QCoro::Task<std::map<QString, qint64>> measuring = fileTask([root] { return measureStores(root); });
    std::map<QString, qint64> usage = co_await std::move(measuring);
    // Work queued before this count has been accounted for already; what comes after adds to it.
    if (self)
        self->setUsage(std::move(usage));
}

QCoro::Task<> OfflineStore::wipeWeather()
{
    const QPointer<OfflineStore> self(this);
    const QString root = this->root();
    QCoro::Task<std::map<QString, qint64>> wiping = fileTask([root] {
        for (const QString &store : storeNames())
            QDir(root + QStringLiteral("/store/") + store).removeRecursively(); // what resists stays: nothing to report
        return measureStores(root);
    });
    std::map<QString, qint64> usage = co_await std::move(wiping);
    if (self)
        self->setUsage(std::move(usage));
}

void OfflineStore::setUsage(std::map<QString, qint64> usage)
{
    if (m_usage == usage)
        return;
    m_usage = std::move(usage);
    Q_EMIT usageChanged();
}

QCoro::Task<EngineReply> OfflineStore::handle(EngineRequest request, QString path)
{
    const qsizetype slash = path.indexOf(u'/');
    const QString store = slash < 0 ? path : path.first(slash);
    if (!storeNames().contains(store))
        co_return EngineReply::statusOnly(404);
    const QString rest = slash < 0 ? QString() : path.sliced(slash + 1);
    // Keys are labels of the page's own and may hold anything, "/" included: they are
    // decoded once more and only ever hashed.
    const QString key = QUrl::fromPercentEncoding(rest.toUtf8());
    const QByteArray method = request.method.isEmpty() ? QByteArray("GET") : request.method;

    if (key.isEmpty()) {
        if (method != "GET")
            co_return EngineReply::statusOnly(405);
        const QStringList found = co_await keys(store);
        co_return storeKeys(found);
    }
    // Only copies reach the file thread, and the store may be gone when the work comes back.
    const QPointer<OfflineStore> self(this);
    const QString file = blobPath(store, key);
    if (method == "GET") {
        const std::optional<Record> record = co_await read(store, key);
        if (!record)
            co_return EngineReply::statusOnly(404);
        co_return EngineReply::bytes(record->data, record->kind == u"json" ? "application/json" : "application/octet-stream",
                                     {{"X-Store-Kind", record->kind.toUtf8()}, {"X-Store-Encoding", record->encoding.toUtf8()}});
    }
    if (method == "PUT") {
        const QString kind = QString::fromUtf8(request.header("X-Store-Kind").value_or("json"));
        const QString encoding = QString::fromUtf8(request.header("X-Store-Encoding").value_or("identity"));
        const qint64 size = request.bodySize();
        // The body goes from where it was received into the blob's file a chunk at a time.
        const FileWriter writer = m_writeFile;
        QCoro::Task<std::optional<qint64>> writing = fileTask([writer, file, key, request, kind, encoding] {
            return writeBlobFile(writer, file, blobLabelLine(key, kind, encoding),
                                 [&request](QIODevice &to) { return request.copyBody(to); });
        });
        const std::optional<qint64> oldSize = co_await std::move(writing);
        if (!oldSize)
            throw APIError::transport(QString::fromUtf16(kStorageFullText));
        if (self)
            self->accountFor(store, *oldSize, size);
        co_return storeOk();
    }
    if (method == "DELETE") {
        co_await remove(store, key);
        co_return storeOk();
    }
    co_return EngineReply::statusOnly(405);
}
