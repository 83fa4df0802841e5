#include "Engine/EngineReply.h"

#include "Core/JSONValue.h"
#include "Http/ByteRange.h"

#include <QtCore/QFile>

std::optional<QByteArray> EngineReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void EngineReply::setHeader(const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&name](const auto &pair) { return pair.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

EngineReply EngineReply::statusOnly(int code)
{
    EngineReply reply;
    reply.status = code;
    reply.headers = {{"Content-Length", "0"}};
    return reply;
}

EngineReply EngineReply::bytes(QByteArray bytes, const QByteArray &type, const Headers &extra)
{
    EngineReply reply;
    reply.headers = extra;
    reply.setHeader("Content-Type", type);
    reply.setHeader("Content-Length", QByteArray::number(bytes.size()));
    reply.body = std::move(bytes);
    return reply;
}

EngineReply EngineReply::json(const JSONValue &value, int code)
{
    EngineReply reply = bytes(value.data(), "application/json");
    reply.status = code;
    return reply;
}

EngineReply EngineReply::fromFile(const QString &path, const std::optional<QByteArray> &range, const QByteArray &type)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return statusOnly(404);
    const qint64 size = std::max<qint64>(file->size(), 0);
    EngineReply reply;
    reply.headers = {{"Content-Type", type}};
    // Only the span is read, and only while it is sent: a range of a large archive never
    // brings the rest of it into memory, and neither does a range that cannot be served.
    // A range that cannot be served answers with the whole file, never 416; of a list only
    // the first range counts (no multipart replies).
    const ByteRange span = range ? ByteRange::parse(std::string_view(range->data(), size_t(range->size())), quint64(size))
                                 : ByteRange{};
    if (span.kind == ByteRange::Kind::Span) {
        reply.status = 206;
        reply.file = FileSpan{std::move(file), qint64(span.first), qint64(span.length())};
        reply.setHeader("Content-Length", QByteArray::number(span.length()));
        reply.setHeader("Content-Range", QByteArray::fromStdString(span.contentRange(quint64(size))));
    } else {
        reply.file = FileSpan{std::move(file), 0, size};
        reply.setHeader("Content-Length", QByteArray::number(size));
    }
    reply.setHeader("Accept-Ranges", "bytes");
    return reply;
}
