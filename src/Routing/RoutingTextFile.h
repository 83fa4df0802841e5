#pragma once

#include <QtCore/QString>

#include <vector>

/**
 * A text document the routing screens export through the save panel: the roadbook CSV or the
 * chartplotter GPX. Written as UTF-8 without byte-order mark; read back tolerantly. Any thread.
 */
struct RoutingTextFile
{
    /** The types the save panel offers the document under. */
    enum class ContentType { plainText, commaSeparatedText, gpx };

    QString text;
    ContentType contentType = ContentType::plainText;

    /** Documents are opened as plain text only. */
    [[nodiscard]] static std::vector<ContentType> readableContentTypes();
    /** Plain text, comma-separated text, then GPX. */
    [[nodiscard]] static std::vector<ContentType> writableContentTypes();

    /**
     * The file at `path` as plain text; each byte sequence that is not UTF-8 becomes U+FFFD, and
     * a path that is not a readable regular file gives the empty text. Never fails.
     */
    [[nodiscard]] static RoutingTextFile read(const QString &path);

    /** Replaces the file at `path` with the text's UTF-8 bytes, atomically; false when it fails. */
    [[nodiscard]] bool write(const QString &path) const;
};
