#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPalette>

#include <functional>
#include <optional>

#include "Design/PLPalette.h"

class QFileDialog;
class QMessageBox;
class QWidget;

/**
 * The program's file-open and file-save panels: Qt's own panel (the desktop offers no other
 * here; the save panel always, as it asks its own question before replacing a file), drawn in
 * the colours of the program's theme, night red included.
 */
namespace FileDialogs {

/** The widget colours of the panels in `palette`: its canvas, panels, ink, brand and lines. */
[[nodiscard]] QPalette widgetPalette(const PLPalette &palette);

/**
 * `icon` in shades of one colour: each pixel `color` darkened by its own lightness (from 35 %
 * for black to the colour itself for white), its opacity kept, so a stock icon keeps its shape
 * and its inner lines. Drawn when shown (on the GUI thread), so it may be made on any thread.
 */
[[nodiscard]] QIcon tinted(const QIcon &icon, const QColor &color);

/**
 * Dresses a Qt file panel in `theme`: the widget colours of its palette, and in night red Qt's own
 * panel with every icon (the tool buttons, the files and folders, the places) in the palette's ink.
 * Call it before the panel is shown; the panel keeps what it needs.
 */
void dress(QFileDialog *dialog, PLTheme theme);

/** Called once: the chosen file's path, or none when the panel was closed without a choice. */
using Done = std::function<void(const std::optional<QString> &)>;
/** Shows how a caller opens one existing file; tests pass their own. */
using OpenOne = std::function<void(const QString &title, const QString &folder, const QStringList &filters, Done)>;

/** Opens the panel without blocking; `done` is called when it closes. */
void openOne(const QString &title, const QString &folder, const QStringList &filters, Done done);

/**
 * Shows how a caller asks where to save one file: `done` gets the chosen path, or none when
 * the panel was closed without a choice; tests pass their own.
 */
using SaveOne =
    std::function<void(const QString &title, const QString &suggestedName, const QStringList &filters, Done)>;

/**
 * The folder the save panel opens in: `documents` when it names a folder that exists, else
 * `home`, so that the panel never falls back to the program's working folder.
 */
[[nodiscard]] QString saveFolder(const QString &documents, const QString &home);

/**
 * The question the save panel asks before replacing `path`, not yet shown: "Le fichier « name »
 * existe déjà. Voulez-vous le remplacer ?", "Remplacer" or "Annuler" (the default), in the
 * colours of `theme` with its warning sign in the palette's warn colour, never Qt's stock box.
 * A window-modal child of `parent`, deleted once closed.
 */
[[nodiscard]] QMessageBox *replaceQuestion(QWidget *parent, const QString &path, PLTheme theme);

/**
 * The save panel, not yet shown: Qt's own, dressed in the theme, that asks replaceQuestion()
 * before it takes a file that exists (and goes back to the files on "Annuler").
 */
[[nodiscard]] QFileDialog *savePanel(const QString &title, const QString &folder, const QString &suggestedName,
                                     const QStringList &filters);

/**
 * Opens the save panel without blocking, in the user's documents folder (the home folder when
 * there is none) with `suggestedName` as the file's name; it asks before replacing a file, and
 * `done` is called when it closes.
 */
void saveOne(const QString &title, const QString &suggestedName, const QStringList &filters, Done done);

} // namespace FileDialogs
