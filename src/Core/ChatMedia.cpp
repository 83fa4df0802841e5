#include "Core/ChatMedia.h"

#include "Core/JSONEncode.h"

ChatMedia ChatMedia::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"),          o.required<QString>("kind"),
            o.required<QString>("mime"),        o.required<qint64>("bytes"),
            o.optional<qint64>("width"),        o.optional<qint64>("height"),
            o.optional<qint64>("durationMs"),   o.optional<QString>("posterId"),
            o.required<QString>("url"),         o.optional<QString>("posterUrl")};
}

JSONValue ChatMedia::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"kind", kind},
                               {"mime", mime},
                               {"bytes", bytes},
                               {"width", width},
                               {"height", height},
                               {"durationMs", durationMs},
                               {"posterId", posterId},
                               {"url", url},
                               {"posterUrl", posterUrl}});
}

size_t qHash(const ChatMedia &media, size_t seed)
{
    seed = qHashMulti(seed, media.id, media.kind, media.mime, media.bytes, media.url);
    seed = qHashMulti(seed, media.width.has_value(), media.width.value_or(0), media.height.has_value(),
                      media.height.value_or(0), media.durationMs.has_value(), media.durationMs.value_or(0));
    return qHashMulti(seed, media.posterId.has_value(), media.posterId.value_or(QString()),
                      media.posterUrl.has_value(), media.posterUrl.value_or(QString()));
}
