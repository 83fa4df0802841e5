#pragma once

#include "Shared/SavedWaypoint.h"
#include "Shared/WaypointLibrary.h"
#include "Waypoints/WaypointImportRow.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The tolerant reader of waypoints in documents written for people, and the review around it:
 * coordinates in every usual notation, rows cut from a text, duplicate marking and the final
 * import into a library. Pure: no state, any thread.
 */
namespace WaypointImportParser {

enum class Axis { Latitude, Longitude };

/** One parse makes at most this many rows; one import takes at most this many. */
inline constexpr qsizetype kMaxRows = 500;

inline const QString kOrderWarning = QStringLiteral("Vérifiez l’ordre latitude / longitude.");
inline const QString kSeveralWarning = QStringLiteral("Plusieurs positions sur cette ligne : vérifiez le texte source.");
inline const QString kUnreadableWarning = QStringLiteral("Coordonnées incomplètes ou illisibles : à corriger.");
inline const QString kAmbiguousWarning =
    QStringLiteral("Symbole de minute ambigu : comparez les coordonnées avec l’original.");
inline const QString kUnmarkedWarning =
    QStringLiteral("Position sans symboles de degrés ni de minutes : comparez-la avec l’original.");
inline const QString kDuplicateWarning = QStringLiteral("Position déjà présente : doublon possible.");
inline const QString kSelectionError = QStringLiteral("Vérifiez les coordonnées des points sélectionnés.");
inline const QString kDestinationError = QStringLiteral("Choisissez une liste de destination.");

/** Typographic minus, degree, quote and space variants made plain, then Unicode NFKC. */
[[nodiscard]] QString normalizeText(const QString &text);

/**
 * Signed degrees (north and east positive) of decimal degrees, degrees and minutes, or
 * degrees, minutes and seconds, with an optional hemisphere letter first or last (O is west);
 * none when the text does not read or is out of the axis's range.
 */
[[nodiscard]] std::optional<double> parseCoordinate(const QString &text, Axis axis);

/** The canonical text of a read value (eight decimals at most, "47", "5e-05"), or `raw` without one. */
[[nodiscard]] QString coordinateString(std::optional<double> value, const QString &raw);

/** The import rows found in a text, in reading order, at most 500; empty when none. */
[[nodiscard]] std::vector<WaypointImportRow> parse(const QString &text);

/** True when the name holds more than spaces and tabs. */
[[nodiscard]] bool nameValid(const QString &name);

/** True when the row has a non-blank name, a readable latitude and a readable longitude. */
[[nodiscard]] bool rowValid(const WaypointImportRow &row);

/** "%.6f:%.6f" of a position: equal keys are the same position to six decimals. */
[[nodiscard]] QString coordinateKey(double lat, double lng);

/**
 * The rows with those at a position already in `existing`, or in an earlier row, deselected
 * and warned as possible duplicates; unreadable rows pass unchanged.
 */
[[nodiscard]] std::vector<WaypointImportRow> markDuplicates(std::vector<WaypointImportRow> rows,
                                                            const std::vector<SavedWaypoint> &existing);

/**
 * The library with the selected rows added as new visible waypoints of the destination:
 * a new list named `newListName` when that is not blank, else the list `listId`. Throws
 * ImportError (and changes nothing) when the selection is empty, over 500 or invalid, or
 * when there is no destination.
 */
[[nodiscard]] WaypointLibrary importReviewed(WaypointLibrary library, const std::vector<WaypointImportRow> &rows,
                                             const std::optional<QString> &listId,
                                             const std::optional<QString> &newListName, WaypointSymbol symbol);

} // namespace WaypointImportParser
