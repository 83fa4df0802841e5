/*
 * Maps each instrument kind to its stored text, French title, dial flag and starting size. Reading
 * a stored text back has no table of its own: it runs rawValue over the kinds and compares, so
 * both directions share one spelling.
 */
#include "Dashboard/InstrumentType.h"

QString InstrumentTypes::rawValue(InstrumentType type)
{
    switch (type) {
    case InstrumentType::value:
        return QStringLiteral("value");
    case InstrumentType::chart:
        return QStringLiteral("chart");
    case InstrumentType::wind:
        return QStringLiteral("wind");
    case InstrumentType::compass:
        return QStringLiteral("compass");
    }
    // Reached only by a value outside the four kinds, such as a cast integer; the result is a null
    // string.
    return {};
}

std::optional<InstrumentType> InstrumentTypes::fromRaw(const QString &raw)
{
    // A kind missing from `all` would be written but never read back. The comparison is
    // case-sensitive, so "Wind" gives none.
    for (InstrumentType type : all) {
        if (raw == rawValue(type))
            return type;
    }
    return std::nullopt;
}

QString InstrumentTypes::title(InstrumentType type)
{
    switch (type) {
    case InstrumentType::value:
        return QStringLiteral("Valeur");
    case InstrumentType::chart:
        return QStringLiteral("Graphique");
    case InstrumentType::wind:
        return QStringLiteral("Cadran de vent");
    case InstrumentType::compass:
        return QStringLiteral("Compas");
    }
    return {};
}

bool InstrumentTypes::isDial(InstrumentType type)
{
    return type == InstrumentType::wind || type == InstrumentType::compass;
}

std::pair<int, int> InstrumentTypes::defaultSize(InstrumentType type)
{
    switch (type) {
    case InstrumentType::value:
        return {1, 1};
    case InstrumentType::chart:
        return {2, 1};
    case InstrumentType::wind:
    case InstrumentType::compass:
        return {2, 2};
    }
    return {1, 1};
}
