#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <utility>

class EngineStream;
class JSONValue;
class QFile;

/**
 * One answer of the engine's origin server: a status, header fields sent as they stand
 * (each name once), and a body that is either bytes in memory or a span of an open file,
 * which the server streams in chunks so that large files never sit in memory.
 */
struct EngineReply
{
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    /** A span of an open file: `length` bytes from `offset`. */
    struct FileSpan
    {
        std::shared_ptr<QFile> file;
        qint64 offset = 0;
        qint64 length = 0;
    };

    int status = 200;
    QByteArray body;
    Headers headers;
    std::optional<FileSpan> file;
    /** A body sent as it arrives (a forwarded reply); its length is the Content-Length header when there is one. */
    std::shared_ptr<EngineStream> stream;

    /** The value of a header (names compared without regard to case), or none. */
    [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const;
    /** Sets a header, replacing one of the same name wherever it stood. */
    void setHeader(const QByteArray &name, const QByteArray &value);
    /** Bytes of the body: the in-memory body or the file span. */
    [[nodiscard]] qint64 bodySize() const { return file ? file->length : body.size(); }

    /** `code` with an empty body and the one header "Content-Length: 0". */
    [[nodiscard]] static EngineReply statusOnly(int code);
    /** 200 with `bytes`; the extras first, then Content-Type and Content-Length (replacing extras of those names). */
    [[nodiscard]] static EngineReply bytes(QByteArray bytes, const QByteArray &type, const Headers &extra = {});
    /** `value` as compact JSON ("null" when it cannot be written) with "application/json". */
    [[nodiscard]] static EngineReply json(const JSONValue &value, int code = 200);
    /**
     * The file at `path` streamed whole (200) or one byte range of it (206 with
     * Content-Range) as `range` asks (the first range of a list); a malformed or
     * unsatisfiable range gives the whole file, and a file that cannot be opened 404. Both carry "Accept-Ranges: bytes".
     */
    [[nodiscard]] static EngineReply fromFile(const QString &path, const std::optional<QByteArray> &range,
                                              const QByteArray &type);
};
