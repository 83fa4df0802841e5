#include "Engine/EngineHead.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QUrl>

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>

namespace {

bool headSameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

/** Renames every header line named `from` (any case) to `to`, in place. */
void renameHeadLines(std::string &head, std::string_view from, std::string_view to)
{
    std::size_t start = head.find('\n');
    while (start != std::string::npos && start + 1 < head.size()) {
        const std::size_t line = start + 1;
        if (head.size() > line + from.size() && head[line + from.size()] == ':'
            && std::equal(from.begin(), from.end(), head.begin() + qsizetype(line), headSameLetter))
            head.replace(line, from.size(), to);
        start = head.find('\n', line);
    }
}

} // namespace

QByteArray EngineHead::keyDigest(QByteArrayView key)
{
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256);
}

std::optional<std::string_view> EngineHead::value(std::string_view head, std::string_view name)
{
    std::size_t start = head.find('\n');
    while (start != std::string_view::npos && start + 1 < head.size()) {
        const std::size_t end = head.find('\n', start + 1);
        std::string_view line = head.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == name.size() && std::equal(name.begin(), name.end(), line.begin(), headSameLetter)) {
            std::string_view found = line.substr(colon + 1);
            while (!found.empty() && (found.front() == ' ' || found.front() == '\t'))
                found.remove_prefix(1);
            while (!found.empty() && (found.back() == ' ' || found.back() == '\t'))
                found.remove_suffix(1);
            return found;
        }
        start = end;
    }
    return std::nullopt;
}

int EngineHead::check(std::string &head, bool complete, QByteArrayView digest, QByteArrayView host)
{
    // The key first: a stranger hears 403 whatever else is wrong with its request. Both sides
    // are hashed, so the compare takes the same time whatever the length sent.
    const auto key = value(head, kKeyHeader);
    const QByteArray sent = keyDigest(key ? QByteArrayView(key->data(), qsizetype(key->size())) : QByteArrayView());
    const bool keyMatches = key && digest.size() == sent.size()
                            && CRYPTO_memcmp(sent.constData(), digest.data(), size_t(sent.size())) == 0;
    const auto sentHost = value(head, "Host");
    if (!keyMatches || !sentHost
        || QByteArrayView(sentHost->data(), qsizetype(sentHost->size())).compare(host, Qt::CaseInsensitive) != 0)
        return 403;
    if (!complete)
        return 0; // the listener answers a head too long, or drops one that never ended
    // A request line the library cannot read closes the connection with a plain status.
    const std::string_view line = std::string_view(head).substr(0, head.find("\r\n"));
    if (!line.ends_with(" HTTP/1.1") && !line.ends_with(" HTTP/1.0")) {
        const std::size_t space = line.rfind(' ');
        const std::string_view version = space == std::string_view::npos ? line : line.substr(space + 1);
        const bool looksLikeHttp = version.size() == 8 && version.starts_with("HTTP/") && version[6] == '.'
                                   && std::isdigit(static_cast<unsigned char>(version[5]))
                                   && std::isdigit(static_cast<unsigned char>(version[7]));
        return looksLikeHttp ? 505 : 400;
    }
    // Bodies come framed by Content-Length alone, which the listener checks against the limit.
    if (value(head, "Transfer-Encoding"))
        return 501;
    // Without a length a body would run to the end of the connection: it is empty.
    if (!value(head, "Content-Length"))
        head.insert(head.size() - 2, "Content-Length: 0\r\n");
    renameHeadLines(head, "Range", kCarriedRange);
    return 0;
}

std::optional<QString> EngineHead::routePath(const QByteArray &encodedPath)
{
    if (!encodedPath.startsWith('/'))
        return std::nullopt; // the origin form alone
    if (encodedPath.contains("%2F") || encodedPath.contains("%2f"))
        return std::nullopt;
    const QString path = QUrl::fromPercentEncoding(encodedPath);
    if (path.split(u'/').contains(QStringLiteral("..")))
        return std::nullopt;
    return path;
}
