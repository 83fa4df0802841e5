#include "Engine/EngineReply.h"

#include "Core/JSONValue.h"

#include <QtCore/QFile>

#include <charconv>

namespace {

/** An unsigned decimal number made of digits only (no sign, no blanks); none otherwise. */
std::optional<quint64> rangeNumber(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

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
    if (const auto span = range ? parseRange(*range, quint64(size)) : std::nullopt) {
        const auto [first, last] = *span;
        reply.status = 206;
        reply.file = FileSpan{std::move(file), qint64(first), qint64(last - first + 1)};
        reply.setHeader("Content-Length", QByteArray::number(last - first + 1));
        const QByteArray contentRange = "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                                        + QByteArray::number(size);
        reply.setHeader("Content-Range", contentRange);
    } else {
        reply.file = FileSpan{std::move(file), 0, size};
        reply.setHeader("Content-Length", QByteArray::number(size));
    }
    reply.setHeader("Accept-Ranges", "bytes");
    return reply;
}

std::optional<std::pair<quint64, quint64>> EngineReply::parseRange(const QByteArray &range, quint64 size)
{
    constexpr QByteArrayView kUnit = "bytes=";
    if (size == 0 || !range.startsWith(kUnit))
        return std::nullopt;
    // The first non-empty piece of the list; later ranges are never served (no multipart).
    QByteArrayView rest = QByteArrayView(range).sliced(kUnit.size());
    QByteArrayView piece;
    while (piece.isEmpty() && !rest.isEmpty()) {
        const qsizetype comma = rest.indexOf(',');
        piece = comma < 0 ? rest : rest.first(comma);
        rest = comma < 0 ? QByteArrayView() : rest.sliced(comma + 1);
    }
    const qsizetype dash = piece.indexOf('-');
    if (dash < 0 || piece.indexOf('-', dash + 1) >= 0)
        return std::nullopt;
    const QByteArrayView startText = piece.first(dash);
    const QByteArrayView endText = piece.sliced(dash + 1);
    if (startText.isEmpty()) {
        const auto count = rangeNumber(endText);
        if (!count || *count == 0)
            return std::nullopt; // "bytes=-0" asks for nothing: the whole file answers it
        return *count >= size ? std::pair{quint64(0), size - 1} : std::pair{size - *count, size - 1};
    }
    const auto start = rangeNumber(startText);
    if (!start || *start >= size)
        return std::nullopt;
    const quint64 last = std::min(rangeNumber(endText).value_or(size - 1), size - 1);
    if (last < *start)
        return std::nullopt;
    return std::pair{*start, last};
}
