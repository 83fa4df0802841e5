#include "Routing/Map/RtMapEvents.h"

#include "Core/Fmt.h"
#include "Core/JSONFinite.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString shortestText(double value)
{
    QString text = QString::number(value, 'g', 17);
    // the shortest digits that read back to the same double
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(value, 'g', precision);
        if (candidate.toDouble() == value) {
            text = candidate;
            break;
        }
    }
    if (text.contains(u'e')) {
        text = QString::number(value, 'f', 17);
        while (text.endsWith(u'0'))
            text.chop(1);
    }
    if (!text.contains(u'.'))
        text += u".0"_s;
    else if (text.endsWith(u'.'))
        text += u'0';
    return text;
}

} // namespace

RtMapEvents::Event RtMapEvents::read(const EngineEvent &event)
{
    const JSONValue &body = event.body;
    if (!body.asObject())
        return {};
    const std::optional<double> lat = JSONFinite::member(&body, "lat");
    const std::optional<double> lon = JSONFinite::member(&body, "lon");
    if (!lat || !lon)
        return {};
    if (event.type == u"tap"_s) {
        Tap tap{*lat, *lon, {}};
        if (const JSONValue *hits = body["hits"]; hits && hits->asArray()) {
            for (const JSONValue &hit : *hits->asArray()) {
                if (const JSONValue *id = hit["id"]; id && id->asString())
                    tap.hits.push_back(*id->asString());
            }
        }
        return tap;
    }
    if (event.type == u"longPress"_s)
        return LongPress{*lat, *lon};
    if (event.type == u"dragEnd"_s) {
        const JSONValue *id = body["id"];
        if (!id || !id->asString())
            return {};
        return DragEnd{*id->asString(), *lat, *lon};
    }
    if (event.type == u"camera"_s) {
        const JSONValue *user = body["user"];
        const std::optional<double> zoom = JSONFinite::member(&body, "zoom");
        if (!user || user->asBool() != std::optional<bool>(true) || !zoom)
            return {};
        return Camera{*lat, *lon, *zoom};
    }
    return {};
}

RtMapEvents::Hit RtMapEvents::hit(const QString &id)
{
    if (id.startsWith(u"route:"_s))
        return {Hit::Kind::Route, id.mid(6)};
    if (id.startsWith(u"time:"_s) || id.startsWith(u"man:"_s)) {
        // the text after the first colon; an id that is only the prefix gives the prefix's word
        const qsizetype colon = id.indexOf(u':');
        const QString after = id.mid(colon + 1);
        return {Hit::Kind::Time, after.isEmpty() ? id.left(colon) : after};
    }
    if (id.startsWith(u"lib:"_s))
        return {Hit::Kind::Library, id.mid(4)};
    return {};
}

std::optional<int> RtMapEvents::passageIndex(const QString &id)
{
    if (!id.startsWith(u"wp:"_s))
        return std::nullopt;
    const QString digits = id.mid(3);
    qsizetype at = 0;
    if (at < digits.size() && (digits[at] == u'-' || digits[at] == u'+'))
        ++at;
    if (at == digits.size())
        return std::nullopt;
    for (qsizetype i = at; i < digits.size(); ++i) {
        if (digits[i] < u'0' || digits[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int index = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return index;
}

QString RtMapEvents::positionLabel(double lat, double lon)
{
    return Fmt::coordinate(lat, lon);
}

QString RtMapEvents::pivotId(double lat, double lon)
{
    return shortestText(lat) + u',' + shortestText(lon);
}
