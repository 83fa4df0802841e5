#include "Engine/EngineRequest.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

constexpr QByteArrayView kHeadEnd = "\r\n\r\n";

/** A token character of RFC 9110 (method and header names). */
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

/** A header value may hold visible characters, blanks and bytes above 0x7f, never a control. */
bool isFieldValue(QByteArrayView text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

QByteArrayView trimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

/** True when the comma-separated list `value` holds `token` (compared without regard to case). */
bool listHolds(QByteArrayView value, QByteArrayView token)
{
    while (!value.isEmpty()) {
        const qsizetype comma = value.indexOf(',');
        const QByteArrayView item = trimmedBlanks(comma < 0 ? value : value.first(comma));
        if (item.compare(token, Qt::CaseInsensitive) == 0)
            return true;
        value = comma < 0 ? QByteArrayView() : value.sliced(comma + 1);
    }
    return false;
}

} // namespace

std::optional<QByteArray> EngineRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QByteArray EngineRequest::encodedPath() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.first(question);
}

std::optional<QByteArray> EngineRequest::encodedQuery() const
{
    const qsizetype question = target.indexOf('?');
    if (question < 0)
        return std::nullopt;
    return target.sliced(question + 1);
}

EngineRequestParser::EngineRequestParser(Limits limits)
    : m_limits(limits)
{
}

qsizetype EngineRequestParser::feed(QByteArrayView bytes)
{
    qsizetype taken = 0;
    if (m_state != State::NeedMore)
        return taken;
    if (!m_inBody) {
        // Blank lines before a request are tolerated (a client may end a body with one).
        while (m_head.isEmpty() && taken < bytes.size() && (bytes[taken] == '\r' || bytes[taken] == '\n'))
            ++taken;
        if (taken == bytes.size())
            return taken;
        m_started = true;
        // Search from just before the new bytes: the end marker may straddle two reads.
        const qsizetype from = std::max<qsizetype>(m_head.size() - 3, 0);
        const qsizetype room = m_limits.headBytes + qsizetype(kHeadEnd.size()) - m_head.size();
        const QByteArrayView chunk = bytes.sliced(taken).first(std::min(bytes.size() - taken, room));
        m_head.append(chunk);
        const qsizetype end = QByteArrayView(m_head).indexOf(kHeadEnd, from);
        if (end < 0) {
            taken += chunk.size();
            if (m_head.size() >= m_limits.headBytes + kHeadEnd.size())
                fail(431);
            return taken;
        }
        // Give back what followed the head: it is the body, or the next request.
        taken += chunk.size() - (m_head.size() - end - kHeadEnd.size());
        m_head.truncate(end + kHeadEnd.size());
        parseHead();
        if (m_state != State::NeedMore)
            return taken;
    }
    const qint64 missing = m_bodyLength - m_request.body.size();
    const qsizetype part = qsizetype(std::min<qint64>(missing, bytes.size() - taken));
    m_request.body.append(bytes.sliced(taken, part));
    taken += part;
    if (m_request.body.size() == m_bodyLength)
        m_state = State::Done;
    return taken;
}

EngineRequest EngineRequestParser::take()
{
    EngineRequest request = std::move(m_request);
    m_request = {};
    m_head.clear();
    m_state = State::NeedMore;
    m_started = false;
    m_inBody = false;
    m_bodyLength = 0;
    return request;
}

void EngineRequestParser::fail(int status)
{
    m_state = State::Failed;
    m_failure = status;
}

void EngineRequestParser::parseHead()
{
    const QByteArrayView head = QByteArrayView(m_head).first(m_head.size() - 2); // each line keeps its CRLF
    qsizetype start = 0;
    bool first = true;
    while (start < head.size()) {
        const qsizetype lf = head.indexOf('\n', start);
        // Every line ends in CRLF; a bare LF or a CR inside a line is refused, so no
        // reader along the way can split the head differently from us.
        if (lf <= start || head[lf - 1] != '\r') {
            fail(400);
            return;
        }
        const QByteArrayView line = head.sliced(start, lf - 1 - start);
        if (line.contains('\r')) {
            fail(400);
            return;
        }
        if (first ? !parseRequestLine(line) : !parseHeaderLine(line))
            return;
        first = false;
        start = lf + 1;
    }
    finishHeaders();
}

bool EngineRequestParser::parseRequestLine(QByteArrayView line)
{
    const qsizetype firstSpace = line.indexOf(' ');
    const qsizetype secondSpace = firstSpace < 0 ? -1 : line.indexOf(' ', firstSpace + 1);
    if (secondSpace < 0 || line.indexOf(' ', secondSpace + 1) >= 0) {
        fail(400);
        return false;
    }
    const QByteArrayView method = line.first(firstSpace);
    const QByteArrayView target = line.sliced(firstSpace + 1, secondSpace - firstSpace - 1);
    const QByteArrayView version = line.sliced(secondSpace + 1);
    if (!isToken(method) || target.isEmpty() || target.front() != '/') {
        fail(400);
        return false;
    }
    for (const char c : target) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) {
            fail(400);
            return false;
        }
    }
    if (version == "HTTP/1.1") {
        m_request.keepAlive = true;
    } else if (version == "HTTP/1.0") {
        m_request.keepAlive = false;
    } else {
        const bool looksLikeHttp = version.size() == 8 && version.startsWith("HTTP/") && version[6] == '.'
                                   && std::isdigit(static_cast<unsigned char>(version[5]))
                                   && std::isdigit(static_cast<unsigned char>(version[7]));
        fail(looksLikeHttp ? 505 : 400);
        return false;
    }
    m_request.method = method.toByteArray();
    m_request.target = target.toByteArray();
    return true;
}

bool EngineRequestParser::parseHeaderLine(QByteArrayView line)
{
    if (m_request.headers.size() >= m_limits.headerCount) {
        fail(431);
        return false;
    }
    const qsizetype colon = line.indexOf(':');
    // No blank may stand before the colon, and a line that begins with one would fold.
    if (colon <= 0 || !isToken(line.first(colon))) {
        fail(400);
        return false;
    }
    const QByteArrayView value = trimmedBlanks(line.sliced(colon + 1));
    if (!isFieldValue(value)) {
        fail(400);
        return false;
    }
    m_request.headers.append({line.first(colon).toByteArray(), value.toByteArray()});
    return true;
}

void EngineRequestParser::finishHeaders()
{
    std::optional<QByteArrayView> length;
    int hosts = 0;
    for (const auto &[name, value] : std::as_const(m_request.headers)) {
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            fail(501); // bodies come framed by Content-Length only
            return;
        }
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            if (length) { // two lengths could frame the body two ways
                fail(400);
                return;
            }
            length = value;
        }
        if (name.compare("Host", Qt::CaseInsensitive) == 0)
            ++hosts;
        if (name.compare("Connection", Qt::CaseInsensitive) == 0) {
            if (listHolds(value, "close"))
                m_request.keepAlive = false;
            else if (listHolds(value, "keep-alive"))
                m_request.keepAlive = true;
        }
    }
    if (hosts > 1) {
        fail(400);
        return;
    }
    if (length) {
        qint64 bodyLength = 0;
        const char *end = length->data() + length->size();
        const auto [stop, error] = std::from_chars(length->data(), end, bodyLength);
        const bool digitsOnly = std::all_of(length->begin(), length->end(), [](char c) { return c >= '0' && c <= '9'; });
        if (length->isEmpty() || !digitsOnly || stop != end || error == std::errc::invalid_argument) {
            fail(400);
            return;
        }
        if (error == std::errc::result_out_of_range || bodyLength > m_limits.bodyBytes) {
            fail(413);
            return;
        }
        m_bodyLength = bodyLength;
    }
    m_inBody = true;
    if (m_bodyLength == 0)
        m_state = State::Done;
}
