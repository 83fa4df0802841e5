#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QPair>

#include <optional>

/** One request to the engine's origin server, as the routes see it. */
struct EngineRequest
{
    QByteArray method;
    QByteArray target; ///< origin form, as sent: the percent-encoded path and any query
    QList<QPair<QByteArray, QByteArray>> headers; ///< in order, names as sent, values trimmed
    QByteArray body; ///< at most EngineScheme::kBodyLimit bytes

    /** The first header of that name (compared without regard to case), or none. */
    [[nodiscard]] std::optional<QByteArray> header(QByteArrayView name) const;
    /** The target up to its "?", still percent-encoded. */
    [[nodiscard]] QByteArray encodedPath() const;
    /** The target after its "?", still percent-encoded; none when it has no "?". */
    [[nodiscard]] std::optional<QByteArray> encodedQuery() const;
};
