#pragma once

#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookMapImage.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <stdexcept>
#include <vector>

/** A logbook file that could not be written; the export sheet shows its own message. */
class LogbookExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** The pieces of a logbook export that hold no state: its texts, its markers and its files. Any thread. */
namespace LogbookExport {

inline const QString kSavingText = QStringLiteral("Enregistrement de la fiche voyage…");
inline const QString kMappingText = QStringLiteral("Composition de la carte du parcours…");
inline const QString kLayingOutText = QStringLiteral("Mise en page du PDF…");
inline const QString kReadyText = QStringLiteral("PDF prêt.");
inline const QString kNoBasemapText =
    QStringLiteral("Fond de carte indisponible hors ligne : trace dessinée sur fond neutre.");
inline const QString kPartialBasemapText = QStringLiteral("Une partie du fond de carte manquait dans le cache.");
/** The export's folder in the user's cache folder. */
inline const QString kFolderName = QStringLiteral("logbook-pdf");

/**
 * The entries' positions to draw, in list order: the live entries (no deletedAt) with a
 * position, in their category's colour and symbol, emphasised for a live man overboard.
 */
[[nodiscard]] std::vector<LogbookMapMarker> markers(const std::vector<LogbookEntry> &entries);

/**
 * "PDF prêt.", followed by the basemap's note when a map was drawn with part of it (coverage
 * under 1) or none of it (coverage 0). `coverage` is none when no map was drawn.
 */
[[nodiscard]] QString status(std::optional<double> coverage);

/** "logbook-pdf" in the user's cache folder. */
[[nodiscard]] QString defaultFolder();

/**
 * Makes `folder` ready for the user's files: created 0700 (with its parents) when missing,
 * narrowed to 0700 when it is the user's own folder; throws LogbookExportError when it is a
 * symbolic link, not a folder, someone else's, or cannot be made.
 */
void prepareFolder(const QString &folder);

/**
 * Writes the document in `folder` (prepared as above) under `name`, atomically and 0600,
 * replacing a file of that name; returns its path. Throws LogbookExportError when the bytes
 * are empty or the file cannot be written.
 */
QString write(const QString &folder, const QString &name, const QByteArray &bytes);

} // namespace LogbookExport
