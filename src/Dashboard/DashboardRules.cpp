#include "Dashboard/DashboardRules.h"

#include "Kpis/KpiSettings.h"
#include "Kpis/KpiSpecs.h"
#include "Shared/NavText.h"

#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>

namespace {

using namespace Qt::StringLiterals;
using DashboardRules::kMaxSize;

const QString kDefaultKpi = QStringLiteral("sog");

QString dashboardRandomId(QStringView prefix)
{
    QString hex = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    return prefix + hex.remove(u'-');
}

bool dashboardValidId(const QString &id)
{
    if (id.isEmpty() || id.size() > DashboardRules::kMaxIdLength)
        return false;
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
               || u == u'-';
    });
}

std::optional<QString> dashboardString(const JSONValue &raw, QLatin1StringView key)
{
    const JSONValue *member = raw[key];
    return member ? member->asString() : std::nullopt;
}

/**
 * The members of a stored instrument that sanitising reads, found in one pass over the object:
 * a document holds hundreds of instruments, and a search of the object for each name in turn
 * compared texts several times over.
 */
struct DashboardFields
{
    const JSONValue *type = nullptr;
    const JSONValue *id = nullptr;
    const JSONValue *w = nullptr;
    const JSONValue *h = nullptr;
    const JSONValue *x = nullptr;
    const JSONValue *y = nullptr;
    const JSONValue *windAngle = nullptr;
    const JSONValue *boatSpeed = nullptr;
    const JSONValue *sectors = nullptr;
    const JSONValue *waypointMarker = nullptr;
    const JSONValue *autoHeight = nullptr;
    const JSONValue *course = nullptr;
    const JSONValue *kpi = nullptr;
    const JSONValue *color = nullptr;
    const JSONValue *windowMinutes = nullptr;
    const JSONValue *smoothingSeconds = nullptr;
    const JSONValue *spark = nullptr;
};

DashboardFields dashboardFields(const JSONValue::Object &members)
{
    using Slot = const JSONValue *DashboardFields::*;
    static const std::pair<QLatin1StringView, Slot> kNames[] = {
        {"type"_L1, &DashboardFields::type},
        {"id"_L1, &DashboardFields::id},
        {"w"_L1, &DashboardFields::w},
        {"h"_L1, &DashboardFields::h},
        {"x"_L1, &DashboardFields::x},
        {"y"_L1, &DashboardFields::y},
        {"windAngle"_L1, &DashboardFields::windAngle},
        {"boatSpeed"_L1, &DashboardFields::boatSpeed},
        {"sectors"_L1, &DashboardFields::sectors},
        {"waypointMarker"_L1, &DashboardFields::waypointMarker},
        {"autoHeight"_L1, &DashboardFields::autoHeight},
        {"course"_L1, &DashboardFields::course},
        {"kpi"_L1, &DashboardFields::kpi},
        {"color"_L1, &DashboardFields::color},
        {"windowMinutes"_L1, &DashboardFields::windowMinutes},
        {"smoothingSeconds"_L1, &DashboardFields::smoothingSeconds},
        {"spark"_L1, &DashboardFields::spark},
    };
    // The names are ASCII: compared here unit by unit, without a call per candidate.
    const auto same = [](const QString &key, QLatin1StringView name) {
        if (key.size() != name.size())
            return false;
        const char16_t *units = reinterpret_cast<const char16_t *>(key.constData());
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (units[i] != char16_t(uchar(name.data()[i])))
                return false;
        }
        return true;
    };
    DashboardFields fields;
    for (const auto &[key, value] : members) {
        for (const auto &[name, slot] : kNames) {
            if (same(key, name)) {
                fields.*slot = &value;
                break;
            }
        }
    }
    return fields;
}

/** The member as a number, when it is a JSON number (never a text or a switch). */
std::optional<double> dashboardNumber(const JSONValue *member)
{
    return member ? member->asDouble() : std::nullopt;
}

std::optional<bool> dashboardBool(const JSONValue *member)
{
    return member ? member->asBool() : std::nullopt;
}

std::optional<QString> dashboardString(const JSONValue *member)
{
    return member ? member->asString() : std::nullopt;
}

/** A size in cells: any finite number rounded (halves away from zero) and held to 1…6. */
int dashboardCells(std::optional<double> stored, int fallback)
{
    if (!stored || !std::isfinite(*stored))
        return fallback;
    return int(std::clamp(std::round(*stored), 1.0, double(kMaxSize)));
}

/** A stored choice among `allowed`, truncated toward zero; a number past the 64-bit range is none of them. */
int dashboardChoice(std::optional<double> stored, std::initializer_list<int> allowed, int fallback)
{
    constexpr double kInt64Limit = 9223372036854775808.0;
    if (!stored || !std::isfinite(*stored) || *stored >= kInt64Limit || *stored < -kInt64Limit)
        return fallback;
    const double truncated = std::trunc(*stored);
    for (int choice : allowed) {
        if (truncated == choice)
            return choice;
    }
    return fallback;
}

bool dashboardColor(const QString &color)
{
    if (color.size() != 7 || color[0] != u'#')
        return false;
    return std::all_of(color.cbegin() + 1, color.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    });
}

QString dashboardName(const JSONValue &entry)
{
    const QString name = NavText::trimmedSpaces(dashboardString(entry, "name"_L1).value_or(QString()));
    if (name.isEmpty())
        return QStringLiteral("Page");
    return NavText::left(name, DashboardRules::kMaxNameLength);
}

void dashboardReadPlace(const DashboardFields &raw, DashboardInstrument &item)
{
    const auto x = dashboardNumber(raw.x);
    const auto y = dashboardNumber(raw.y);
    if (!x || !y || *x != std::round(*x) || *y != std::round(*y))
        return;
    if (*x < 0 || *x >= DashboardRules::kStoredColumns || *y < 0 || *y >= DashboardRules::kRows)
        return;
    item.x = int(*x);
    item.y = int(*y);
}

void dashboardReadSettings(const DashboardFields &raw, DashboardInstrument &item)
{
    switch (item.type) {
    case InstrumentType::wind:
        item.windAngle = dashboardString(raw.windAngle) == u"apparent" ? QStringLiteral("apparent")
                                                                           : QStringLiteral("true");
        item.boatSpeed = dashboardString(raw.boatSpeed) == u"stw" ? QStringLiteral("stw") : QStringLiteral("sog");
        item.sectors = dashboardBool(raw.sectors).value_or(true);
        item.waypointMarker = dashboardBool(raw.waypointMarker).value_or(true);
        item.autoHeight = dashboardBool(raw.autoHeight).value_or(false);
        return;
    case InstrumentType::compass:
        item.course = dashboardString(raw.course) == u"heading" ? QStringLiteral("heading") : QStringLiteral("cog");
        item.waypointMarker = dashboardBool(raw.waypointMarker).value_or(true);
        item.autoHeight = dashboardBool(raw.autoHeight).value_or(false);
        return;
    case InstrumentType::value:
    case InstrumentType::chart:
        break;
    }
    const auto kpi = dashboardString(raw.kpi);
    const bool known = kpi && KpiSpecs::byId().contains(*kpi);
    item.kpi = known && (item.type != InstrumentType::chart || KpiSpecs::chartable(*kpi)) ? *kpi : kDefaultKpi;
    const auto color = dashboardString(raw.color);
    item.color = color && dashboardColor(*color) ? color : std::nullopt;
    if (item.type == InstrumentType::chart) {
        item.windowMinutes = dashboardChoice(dashboardNumber(raw.windowMinutes), {5, 15, 30, 60, 180},
                                             DashboardRules::kDefaultWindowMinutes);
        item.smoothingSeconds = dashboardChoice(dashboardNumber(raw.smoothingSeconds), {0, 30, 60, 300},
                                                DashboardRules::kDefaultSmoothingSeconds);
    } else {
        item.spark = dashboardBool(raw.spark).value_or(false);
    }
}

/** One stored page entry, or none when its id is unusable or already taken. */
std::optional<DashboardPage> dashboardReadPage(const JSONValue &entry, const std::vector<DashboardPage> &kept)
{
    const JSONValue::Object *members = entry.asObject();
    if (!members || members->empty())
        return std::nullopt;
    const auto id = dashboardString(entry, "id"_L1);
    if (!id || !dashboardValidId(*id)
        || std::any_of(kept.cbegin(), kept.cend(), [&](const DashboardPage &page) { return page.id == *id; }))
        return std::nullopt;
    DashboardPage page{*id, dashboardName(entry), QStringLiteral("custom"), {}};
    if (dashboardString(entry, "mode"_L1) == u"auto") {
        page.mode = QStringLiteral("auto");
        return page;
    }
    const JSONValue *rawItems = entry["instruments"_L1];
    const JSONValue::Array *items = rawItems ? rawItems->asArray() : nullptr;
    if (!items)
        return page;
    page.instruments.reserve(std::min(items->size(), size_t(DashboardRules::kMaxInstruments)));
    QSet<QString> ids;
    ids.reserve(DashboardRules::kMaxInstruments);
    // First id wins, so once the page is full nothing later can change what it holds.
    for (const JSONValue &raw : *items) {
        if (page.instruments.size() == size_t(DashboardRules::kMaxInstruments))
            break;
        auto item = DashboardRules::sanitizeInstrument(raw);
        if (item && !ids.contains(item->id)) {
            ids.insert(item->id);
            page.instruments.push_back(std::move(*item));
        }
    }
    return page;
}

/** Row height of a neighbour when a dial with automatic height is sized. */
int dashboardRowHeight(const DashboardInstrument &item)
{
    if (InstrumentTypes::isDial(item.type) && item.autoHeight == true)
        return 2;
    return std::min(item.h, kMaxSize);
}

} // namespace

QString DashboardRules::randomId()
{
    return dashboardRandomId(u"i-");
}

QString DashboardRules::randomPageId()
{
    return dashboardRandomId(u"p-");
}

DashboardInstrument DashboardRules::newInstrument(InstrumentType type, const std::optional<QString> &kpi,
                                                  std::optional<bool> spark)
{
    DashboardInstrument item;
    item.id = randomId();
    item.type = type;
    std::tie(item.w, item.h) = InstrumentTypes::defaultSize(type);
    switch (type) {
    case InstrumentType::value:
        item.kpi = kpi.value_or(kDefaultKpi);
        item.spark = spark.value_or(false);
        break;
    case InstrumentType::chart:
        item.kpi = kpi.value_or(kDefaultKpi);
        item.windowMinutes = kDefaultWindowMinutes;
        item.smoothingSeconds = kDefaultSmoothingSeconds;
        break;
    case InstrumentType::wind:
        item.windAngle = QStringLiteral("true");
        item.boatSpeed = QStringLiteral("sog");
        item.sectors = true;
        item.waypointMarker = true;
        item.autoHeight = true;
        break;
    case InstrumentType::compass:
        item.course = QStringLiteral("cog");
        item.waypointMarker = true;
        item.autoHeight = true;
        break;
    }
    return item;
}

std::optional<DashboardInstrument> DashboardRules::sanitizeInstrument(const JSONValue &raw)
{
    const JSONValue::Object *members = raw.asObject();
    if (!members || members->empty())
        return std::nullopt;
    const DashboardFields fields = dashboardFields(*members);
    const auto typeText = dashboardString(fields.type);
    const auto type = typeText ? InstrumentTypes::fromRaw(*typeText) : std::nullopt;
    if (!type)
        return std::nullopt;
    DashboardInstrument item;
    item.type = *type;
    const auto id = dashboardString(fields.id);
    item.id = id && dashboardValidId(*id) ? *id : randomId();
    const auto [w, h] = InstrumentTypes::defaultSize(*type);
    item.w = dashboardCells(dashboardNumber(fields.w), w);
    item.h = dashboardCells(dashboardNumber(fields.h), h);
    dashboardReadPlace(fields, item);
    dashboardReadSettings(fields, item);
    return item;
}

std::optional<DashboardLayout> DashboardRules::sanitizeLayout(const std::optional<JSONValue> &raw)
{
    if (!raw)
        return std::nullopt;
    const JSONValue::Object *members = raw->asObject();
    const JSONValue *rawPages = members ? (*raw)["pages"_L1] : nullptr;
    const JSONValue::Array *entries = rawPages ? rawPages->asArray() : nullptr;
    if (!entries)
        return std::nullopt;
    DashboardLayout layout;
    const size_t examined = std::min(entries->size(), size_t(kMaxPages));
    for (size_t i = 0; i < examined; ++i) {
        if (auto page = dashboardReadPage((*entries)[i], layout.pages))
            layout.pages.push_back(std::move(*page));
    }
    if (layout.pages.empty())
        return std::nullopt;
    return layout;
}

DashboardPage DashboardRules::windDialPage(const QString &name, const QString &id)
{
    DashboardPage page{id, name, QStringLiteral("custom"), {}};
    const auto value = [](const char *kpi, bool spark = false) {
        return newInstrument(InstrumentType::value, QString::fromLatin1(kpi), spark);
    };
    page.instruments = {value("sog"), newInstrument(InstrumentType::wind), value("cog"), value("twa"), value("twd"),
                        value("awa"),  value("aws"), value("tws", true), value("vmg_wind")};
    for (size_t i = 0; i < page.instruments.size(); ++i)
        page.instruments[i].id = id + u'-' + QString::number(i);
    return page;
}

DashboardPage DashboardRules::autoPage(const QString &name, const QString &id)
{
    return {id, name, QStringLiteral("auto"), {}};
}

DashboardPage DashboardRules::emptyPage(const QString &name)
{
    return {randomPageId(), name, QStringLiteral("custom"), {}};
}

DashboardLayout DashboardRules::defaultLayout()
{
    return {1,
            {windDialPage(QStringLiteral("Vent"), QStringLiteral("p-vent")),
             autoPage(QStringLiteral("Indicateurs"), QStringLiteral("p-indicateurs"))}};
}

QString DashboardRules::displayName(const DashboardPage &page)
{
    // The built-in names are French already, the program's only language.
    return page.name;
}

QString DashboardRules::uniqueName(const DashboardLayout &layout, const QString &base)
{
    const auto taken = [&layout](const QString &name) {
        return std::any_of(layout.pages.cbegin(), layout.pages.cend(),
                           [&name](const DashboardPage &page) { return page.name == name; });
    };
    if (!taken(base))
        return base;
    // At most 12 pages hold names, so one of the first 13 numbers is free.
    for (qsizetype n = 2;; ++n) {
        QString candidate = base + u" (" + QString::number(n) + u')';
        if (!taken(candidate))
            return candidate;
    }
}

std::vector<DashboardInstrument> DashboardRules::pageInstruments(const DashboardPage &page,
                                                                 const KpiSettings &settings, bool hasWaypointTarget)
{
    if (!page.isAuto())
        return page.instruments;
    const QStringList ids = settings.dashboardKpis(hasWaypointTarget);
    std::vector<DashboardInstrument> items;
    items.reserve(size_t(ids.size()));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        DashboardInstrument item;
        item.id = u"auto-" + ids[i];
        item.type = InstrumentType::value;
        item.w = i == 0 && ids.size() == 7 ? 2 : 1;
        item.h = 1;
        item.kpi = ids[i];
        const auto spec = KpiSpecs::byId().constFind(ids[i]);
        item.spark = spec != KpiSpecs::byId().cend() && spec->spark;
        items.push_back(std::move(item));
    }
    return items;
}

DashboardPage DashboardRules::materialize(const DashboardPage &page, const KpiSettings &settings,
                                          bool hasWaypointTarget)
{
    if (!page.isAuto())
        return page;
    DashboardPage custom{page.id, page.name, QStringLiteral("custom"),
                         pageInstruments(page, settings, hasWaypointTarget)};
    for (DashboardInstrument &item : custom.instruments)
        item.id = randomId();
    return custom;
}

int DashboardRules::effectiveHeight(const DashboardInstrument &item, const std::vector<DashboardInstrument> &all,
                                    int columns)
{
    if (!InstrumentTypes::isDial(item.type) || item.autoHeight != true)
        return std::clamp(item.h, 1, kMaxSize);
    const int w = std::min(columns, item.w);
    const int free = columns - w;
    if (free < 1)
        return std::min(w + 2, kMaxSize);
    qint64 cells = 0;
    for (const DashboardInstrument &other : all) {
        const int otherWidth = std::min(columns, other.w);
        // Only the instruments that flow into the free columns sit beside the dial: those with a
        // stored place lie where they were put, often below it or across its columns.
        if (other.id != item.id && otherWidth <= free && !(other.x && other.y))
            cells += qint64(otherWidth) * dashboardRowHeight(other);
    }
    const qint64 rows = (cells + free - 1) / free;
    return int(std::clamp<qint64>(rows, 2, kMaxSize));
}

bool DashboardRules::overlap(const CardPosition &a, const CardPosition &b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool DashboardRules::fits(const QString &id, const CardPosition &position, const Placement &placed, int columns)
{
    if (position.x < 0 || position.y < 0 || position.x + position.w > columns || position.w < 1 || position.h < 1
        || position.y > kRows - 1)
        return false;
    for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
        if (it.key() != id && overlap(position, it.value()))
            return false;
    }
    return true;
}

DashboardRules::Placement DashboardRules::place(const std::vector<DashboardInstrument> &items, int columns)
{
    Placement result;
    for (const DashboardInstrument &item : items) {
        if (!item.x || !item.y)
            continue;
        const CardPosition candidate{*item.x, *item.y, std::min(columns, item.w), effectiveHeight(item, items, columns)};
        if (fits(item.id, candidate, result, columns))
            result.insert(item.id, candidate);
    }
    for (const DashboardInstrument &item : items) {
        if (result.contains(item.id))
            continue;
        const int w = std::min(columns, item.w);
        const int h = effectiveHeight(item, items, columns);
        for (int y = 0; y < kRows && !result.contains(item.id); ++y) {
            for (int x = 0; x <= std::max(columns - w, 0); ++x) {
                if (fits(item.id, {x, y, w, h}, result, columns)) {
                    result.insert(item.id, {x, y, w, h});
                    break;
                }
            }
        }
    }
    return result;
}
