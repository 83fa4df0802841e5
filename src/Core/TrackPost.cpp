#include "Core/TrackPost.h"

#include "Core/JSONEncode.h"

TrackPost TrackPost::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"),        o.required<QString>("title"),    o.required<QString>("body"),
            o.required<double>("lat"),        o.required<double>("lng"),       o.required<qint64>("capturedAt"),
            o.required<qint64>("createdAt"),  o.optional<ChatMedia>("media")};
}

JSONValue TrackPost::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"title", title},
                               {"body", body},
                               {"lat", lat},
                               {"lng", lng},
                               {"capturedAt", capturedAt},
                               {"createdAt", createdAt},
                               {"media", media}});
}

size_t qHash(const TrackPost &post, size_t seed)
{
    seed = qHashMulti(seed, post.id, post.title, post.body, post.lat, post.lng, post.capturedAt, post.createdAt);
    seed = qHashMulti(seed, post.media.has_value());
    return post.media ? qHash(*post.media, seed) : seed;
}
