/*
 * Maps symbols to their JSON texts and back; the switch is the single table, which fromText
 * searches, so the two directions cannot drift apart.
 */
#include "Shared/WaypointSymbol.h"

QString WaypointSymbols::text(WaypointSymbol symbol)
{
    switch (symbol) {
    // Pin falls through to the final return, which also serves a value outside the enumeration.
    case WaypointSymbol::Pin: break;
    case WaypointSymbol::Anchor: return QStringLiteral("anchor");
    case WaypointSymbol::Harbor: return QStringLiteral("harbor");
    case WaypointSymbol::Flag: return QStringLiteral("flag");
    case WaypointSymbol::Buoy: return QStringLiteral("buoy");
    case WaypointSymbol::Danger: return QStringLiteral("danger");
    case WaypointSymbol::Fish: return QStringLiteral("fish");
    case WaypointSymbol::Star: return QStringLiteral("star");
    }
    return QStringLiteral("pin");
}

WaypointSymbol WaypointSymbols::fromText(const QString &text)
{
    // A symbol absent from kAll would be written under its own text but read back as Pin.
    for (const WaypointSymbol symbol : kAll) {
        if (WaypointSymbols::text(symbol) == text)
            return symbol;
    }
    return WaypointSymbol::Pin;
}
