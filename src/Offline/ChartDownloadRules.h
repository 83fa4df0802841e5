#pragma once

#include "Engine/ChartRecords.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/**
 * What the chart downloads list shows of the chart catalogue: the cards by kind and their
 * blocks of one title, each row's state and lines. Pure functions over the catalogue and the
 * chart store's state.
 */
namespace ChartDownloadRules {

/** The archives of one kind that share a title, in their sorted order (indexes into the catalogue). */
struct TitleGroup
{
    QString title;
    std::vector<size_t> items;
};

/** One card: a kind, its title and symbol, and its title groups. */
struct KindGroup
{
    QString kind;
    QString title;
    QString symbol;
    std::vector<TitleGroup> blocks;
};

/**
 * The cards of a catalogue: kinds "pelorin", "osm", "base", then the others in the order met;
 * within a kind by rank (none counts as 0), then title; entries of one title gathered where the
 * first of them stands.
 */
[[nodiscard]] std::vector<KindGroup> groups(const std::vector<ChartArchive> &archives);

/** The card title of a kind: "Cartes marines", "Terre et balisage OpenStreetMap", "Fonds bathymétriques". */
[[nodiscard]] QString groupTitle(const QString &kind);

/** Which buttons a row offers. */
enum class RowState { Downloaded, Running, Paused, Idle };

[[nodiscard]] RowState rowState(bool downloaded, bool running, bool paused);

/** The row's second line: kind label · z<min>–<max> · the size when known. */
[[nodiscard]] QString detailsLine(const ChartArchive &archive, std::optional<qint64> size);

/** "Conditions acceptées", "Conditions d’utilisation à accepter", or nothing without terms. */
[[nodiscard]] std::optional<QString> termsLine(const ChartArchive &archive, const QStringList &accepted);

/** True when the archive has terms the user has not accepted. */
[[nodiscard]] bool needsTerms(const ChartArchive &archive, const QStringList &accepted);

/** "42 % · continue en arrière-plan" (a no-break space before "%"), "—" for a fraction that is no number. */
[[nodiscard]] QString progressLine(double fraction);

/** An extract's line: z<min>–<max> · its size · its day. */
[[nodiscard]] QString extractLine(const ChartExtract &extract);

} // namespace ChartDownloadRules
