// What the map page's origin reads of a request itself, on arbitrary bytes: the head's key,
// Host and framing, the path that chooses a route, and the page's byte range. A head without
// the key is refused with 403 whatever else it holds, and one with it never is; a head let
// through is framed by a length, carries no Range of its own and keeps its key; a routed path
// has no ".." segment; a range always lies inside the file.
#include "Engine/EngineHead.h"
#include "Http/ByteRange.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QStringList>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void engineCheck(bool condition)
{
    if (!condition)
        std::abort();
}

const QByteArray kFuzzKey = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
const QByteArray kFuzzHost = QByteArrayLiteral("127.0.0.1:8123");

/**
 * A head as the listener hands it over: the request line, the key and Host lines when `keyed`,
 * then the rest of the bytes; a complete one ends at its first blank line.
 */
std::string fuzzHead(std::string_view text, bool keyed, bool complete)
{
    const std::size_t lineEnd = std::min(text.find('\n'), text.size());
    std::string head;
    for (const char c : text.substr(0, lineEnd)) {
        if (c != '\r')
            head += c;
    }
    head += "\r\n";
    if (keyed) {
        head += std::string(EngineHead::kKeyHeader) + ": " + kFuzzKey.toStdString() + "\r\n";
        head += "Host: " + kFuzzHost.toStdString() + "\r\n";
    }
    head += text.substr(std::min(lineEnd + 1, text.size()));
    const std::size_t blank = head.find("\r\n\r\n");
    if (complete)
        return blank == std::string::npos ? head + "\r\n\r\n" : head.substr(0, blank + 4);
    return blank == std::string::npos ? head : head.substr(0, blank);
}

void checkHead(std::string_view text, bool keyed, bool complete)
{
    std::string head = fuzzHead(text, keyed, complete);
    const bool keyAnywhere = head.find(kFuzzKey.toStdString()) != std::string::npos;
    const int status = EngineHead::check(head, complete, EngineHead::keyDigest(kFuzzKey), kFuzzHost);
    engineCheck(status == 0 || status == 400 || status == 403 || status == 501 || status == 505);
    if (!keyAnywhere)
        engineCheck(status == 403);
    if (keyed)
        engineCheck(status != 403);
    if (status != 0 || !complete)
        return;
    engineCheck(head.ends_with("\r\n\r\n"));
    engineCheck(EngineHead::value(head, EngineHead::kKeyHeader) == kFuzzKey.toStdString());
    engineCheck(EngineHead::value(head, "Content-Length").has_value());
    engineCheck(!EngineHead::value(head, "Transfer-Encoding"));
    engineCheck(!EngineHead::value(head, "Range"));
}

void checkPath(const QByteArray &encoded)
{
    const std::optional<QString> path = EngineHead::routePath(encoded);
    if (!path)
        return;
    engineCheck(path->startsWith(u'/'));
    engineCheck(!path->split(u'/').contains(QStringLiteral("..")));
    engineCheck(!encoded.contains("%2F") && !encoded.contains("%2f"));
}

void checkRange(const std::string &text, std::uint64_t fileSize)
{
    const ByteRange range = ByteRange::parse(text, fileSize);
    if (range.kind == ByteRange::Kind::Span)
        engineCheck(range.first <= range.last && range.last < fileSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t flags = data[0];
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    checkHead(text, (flags & 1) != 0, (flags & 2) != 0);
    checkPath(QByteArray(text.data(), qsizetype(std::min<size_t>(text.size(), 512))).split('?').value(0));
    checkRange(std::string(text.substr(0, 64)), std::uint64_t(flags) * 977);
    return 0;
}
