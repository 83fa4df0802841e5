#pragma once

#include "NMEA/Model/NMEADataKind.h"
#include "NMEA/Model/NMEASourceCandidate.h"

#include <QtCore/QString>

#include <optional>
#include <set>
#include <vector>

/** The texts of the NMEA screens: a source's row, rates, ages and file stamps. Pure: no state, any thread. */
namespace NMEASourceText {

/** The kinds ordered by their raw values as text ("ais" before "attitude" … "wind"). */
[[nodiscard]] std::vector<NMEADataKind> kindsInRowOrder(const std::set<NMEADataKind> &kinds);
/** The labels of the kinds in row order, joined by " • "; empty without kinds. */
[[nodiscard]] QString kindsLine(const std::set<NMEADataKind> &kinds);
/** "Probablement " and the maker; empty without one. */
[[nodiscard]] QString makerLine(const std::optional<QString> &maker);
/** "12 msg/s". */
[[nodiscard]] QString rate(int messagesPerSecond);
/** The id of the first TCP source, the recommended one; none without a TCP source. */
[[nodiscard]] std::optional<QString> recommendedId(const std::vector<NMEASourceCandidate> &results);

/** "12 msg/s · 0,8 KB/s": the byte rate in KB/s with one decimal. */
[[nodiscard]] QString consoleRates(int messagesPerSecond, int bytesPerSecond);
/**
 * The age of the last sentence: "En attente de données…" without one, "Dernière trame : à
 * l'instant" up to 1 s, else "Dernière trame : il y a N s" (N truncated).
 */
[[nodiscard]] QString lastMessage(std::optional<double> ageSeconds);
/** "2024-06-01T142503": the UTC time of a recording's file name, colons removed. */
[[nodiscard]] QString fileStamp(qint64 epochMs);

/** `text` without the spaces and tabs at both ends; line breaks stay. */
[[nodiscard]] QStringView trimBlanks(QStringView text);

/**
 * The port of the manual form: an optional sign and decimal digits only, 0 to 65535 ("-0"
 * reads 0); none for anything else, blanks included.
 */
[[nodiscard]] std::optional<quint16> port(const QString &text);

} // namespace NMEASourceText
