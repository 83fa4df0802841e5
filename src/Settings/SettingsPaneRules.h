#pragma once

#include "Shared/AppModule.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>
#include <vector>

/** The rules of the settings panes that are not bindings: pure, any thread unless a line says otherwise. */
namespace SettingsPaneRules {

/** One block of the performance outings that the sessions pane can hide. */
struct SessionBlock
{
    QString id;
    QString label;
    QString detail;
};

/** The eight blocks in the order of the outing page; the ids are the performance module's. */
[[nodiscard]] const std::vector<SessionBlock> &sessionBlocks();
/**
 * The hidden list after the switch of `blockId` turned to `shown`: the ids of the known blocks
 * that remain hidden, in the blocks' order; unknown and repeated ids are dropped.
 */
[[nodiscard]] QStringList toggledBlocks(const QStringList &hidden, const QString &blockId, bool shown);

/** The description under a module's switch in the modules pane; empty for a module that cannot be hidden. */
[[nodiscard]] QString moduleDescription(AppModule module);

/** The backup wind status line for the switch's value and the boat's true wind speed and direction. */
[[nodiscard]] QString windStatus(bool enabled, std::optional<double> tws, std::optional<double> twd);

/**
 * The interface language as `locale` names it in its own language, each word capitalised:
 * "Français"; the language "fr" when the locale has none; "—" when no name is known.
 */
[[nodiscard]] QString languageName(const QLocale &locale);

/**
 * The map page's revision: the first of `files` that exists and reads as UTF-8, trimmed of
 * blanks and line breaks, its first 12 characters; "—" when none does. Reads the disk: not on
 * the main thread.
 */
[[nodiscard]] QString engineRevision(const QStringList &files);
/** Where engineRevision() looks: "engine-revision.txt" in the map page's folder, then in the folder above. */
[[nodiscard]] QStringList engineRevisionFiles(const QString &engineFolder);

/** The host of the server's address, or its whole text when it has none. */
[[nodiscard]] QString serverLabel(const QUrl &baseURL);

} // namespace SettingsPaneRules
