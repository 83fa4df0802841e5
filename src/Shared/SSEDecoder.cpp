#include "Shared/SSEDecoder.h"

namespace {

QByteArrayView trimmedSpaces(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

} // namespace

std::vector<SSEDecoder::Event> SSEDecoder::feed(QByteArrayView bytes)
{
    std::vector<Event> events;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0) {
            if (!m_skippingLine && m_partial.size() + bytes.size() <= kLineLimit) {
                m_partial.append(bytes);
            } else {
                // A line this long is no event of ours: drop it, what is held of it, and its event.
                m_partial.clear();
                m_partial.squeeze();
                m_skippingLine = true;
                m_eventBroken = true;
            }
            break;
        }
        QByteArrayView piece = bytes.first(end);
        bytes = bytes.sliced(end + 1);
        if (m_skippingLine || m_partial.size() + piece.size() > kLineLimit) {
            m_skippingLine = false;
            m_eventBroken = true;
            m_partial.clear();
            continue;
        }
        if (m_partial.isEmpty()) {
            takeLine(piece, events);
        } else {
            m_partial.append(piece);
            const QByteArray line = std::exchange(m_partial, {});
            takeLine(line, events);
        }
    }
    return events;
}

void SSEDecoder::reset()
{
    m_partial.clear();
    m_skippingLine = false;
    m_name.clear();
    m_data.clear();
    m_hasData = false;
    m_eventBroken = false;
}

void SSEDecoder::takeLine(QByteArrayView line, std::vector<Event> &events)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty()) {
        if (!m_eventBroken && (!m_name.isEmpty() || !m_data.isEmpty()))
            events.push_back({std::exchange(m_name, {}), std::exchange(m_data, {})});
        m_name.clear();
        m_data.clear();
        m_hasData = false;
        m_eventBroken = false;
        return;
    }
    if (line.startsWith("event:")) {
        m_name = trimmedSpaces(line.sliced(6)).toByteArray();
    } else if (line.startsWith("data:")) {
        const QByteArrayView piece = trimmedSpaces(line.sliced(5));
        const qsizetype joint = m_hasData ? 1 : 0;
        if (m_eventBroken || m_data.size() + joint + piece.size() > kLineLimit) {
            m_eventBroken = true;
            m_data.clear();
            return;
        }
        if (m_hasData)
            m_data.append('\n');
        m_data.append(piece);
        m_hasData = true;
    }
}
