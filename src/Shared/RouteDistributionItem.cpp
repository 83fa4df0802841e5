#include "Shared/RouteDistributionItem.h"

#include "Core/JSONEncode.h"
#include "Shared/NavText.h"

#include <QtCore/QHashFunctions>

RouteDistributionItem RouteDistributionItem::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("key"), o.required<QString>("label"), o.required<double>("hours"),
            o.required<double>("percent")};
}

JSONValue RouteDistributionItem::toJSON() const
{
    return JSONEncode::object({{"key", key}, {"label", label}, {"hours", hours}, {"percent", percent}});
}

bool operator==(const RouteDistributionItem &a, const RouteDistributionItem &b)
{
    return NavText::same(a.key, b.key) && NavText::same(a.label, b.label) && a.hours == b.hours
        && a.percent == b.percent;
}

size_t qHash(const RouteDistributionItem &i, size_t seed)
{
    return qHashMulti(seed, NavText::hash(i.key), NavText::hash(i.label), NavText::hashNumber(i.hours),
                      NavText::hashNumber(i.percent));
}
