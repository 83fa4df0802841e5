#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <vector>

/**
 * Cuts a server-sent event stream into events, line by line, as the bytes arrive in any
 * pieces. A line ends at a line feed (a carriage return before it is dropped). "event:"
 * names the event and each "data:" line adds its text, both trimmed of spaces and tabs (the
 * data lines of one event joined by a line feed, as the standard has it); a blank
 * line ends the event; any other line (comments, "id:", "retry:") is ignored. Memory stays
 * bounded: a line longer than kLineLimit is dropped whole with its event, and so is an
 * event whose data grows past that limit. Bytes after the last line feed wait for the next piece.
 */
class SSEDecoder
{
public:
    static constexpr qsizetype kLineLimit = 1024 * 1024;

    struct Event
    {
        QByteArray name;
        QByteArray data;
        friend bool operator==(const Event &, const Event &) = default;
    };

    /** The events that `bytes` complete, in order. */
    [[nodiscard]] std::vector<Event> feed(QByteArrayView bytes);
    /** Forgets a partial line and a partial event. */
    void reset();

private:
    void takeLine(QByteArrayView line, std::vector<Event> &events);

    QByteArray m_partial;
    bool m_skippingLine = false; ///< the current line passed the limit: drop it up to its end
    QByteArray m_name;
    QByteArray m_data;
    bool m_hasData = false; ///< a data line was read for the current event
    bool m_eventBroken = false; ///< part of the event was dropped: drop the rest
};
