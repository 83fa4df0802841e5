/*
 * Converts a waiting moment to and from the JSON object stored for it. decode() and toJSON()
 * mirror each other and must use the same keys, otherwise a moment written by one cannot be read
 * back whole by the other. A field added to the struct therefore has to be added to both.
 */
#include "Carnet/PendingTrackPost.h"

#include "Core/JSONEncode.h"

PendingTrackPost PendingTrackPost::decode(const JSONDecode::Object &o)
{
    PendingTrackPost post;
    post.id = o.required<QString>("id");
    post.vesselId = o.required<QString>("vesselId");
    post.title = o.required<QString>("title");
    post.body = o.required<QString>("body");
    post.capturedAt = o.required<qint64>("capturedAt");
    post.lat = o.required<double>("lat");
    post.lng = o.required<double>("lng");
    post.mediaFile = o.optional<QString>("mediaFile");
    post.mediaMime = o.optional<QString>("mediaMime");
    post.mediaWidth = o.optional<qint64>("mediaWidth");
    post.mediaHeight = o.optional<qint64>("mediaHeight");
    post.mediaDurationMs = o.optional<qint64>("mediaDurationMs");
    if (const auto text = o.optional<QString>("thumbnail")) {
        // Decoding is strict: a character outside the base64 alphabet makes the whole decode
        // throw, instead of giving a thumbnail with damaged bytes.
        auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw JSONDecodeError(QStringLiteral("thumbnail"), QStringLiteral("expected base64 text"));
        post.thumbnail = *decoded;
    }
    post.failureCount = o.required<qint64>("failureCount");
    return post;
}

JSONValue PendingTrackPost::toJSON() const
{
    std::optional<QString> thumbnailText;
    // The default options write the standard alphabet with padding, which decode() expects; the
    // bytes of "Man" become "TWFu". Without a thumbnail the optional stays empty.
    if (thumbnail)
        thumbnailText = QString::fromLatin1(thumbnail->toBase64());
    return JSONEncode::object({{"id", id},
                               {"vesselId", vesselId},
                               {"title", title},
                               {"body", body},
                               {"capturedAt", capturedAt},
                               {"lat", lat},
                               {"lng", lng},
                               {"mediaFile", mediaFile},
                               {"mediaMime", mediaMime},
                               {"mediaWidth", mediaWidth},
                               {"mediaHeight", mediaHeight},
                               {"mediaDurationMs", mediaDurationMs},
                               {"thumbnail", thumbnailText},
                               {"failureCount", failureCount}});
}
