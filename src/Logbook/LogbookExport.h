#pragma once

#include "Core/PrivateFolder.h"
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookMapImage.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <stdexcept>
#include <vector>

/** A logbook file that could not be written; the export sheet shows its own message. */
using LogbookExportError = PrivateFolderError;

/**
 * What the last export of a day under way fixed: the end of its period (epoch milliseconds)
 * and the fingerprint it printed. Kept on disk beside the journal's cache file.
 */
struct LogbookExportPeriod
{
    qint64 end = 0;
    QString fingerprint;

    /** None when the bytes are not such a record. */
    [[nodiscard]] static std::optional<LogbookExportPeriod> read(const QByteArray &bytes);
    [[nodiscard]] QByteArray encode() const;
    friend bool operator==(const LogbookExportPeriod &, const LogbookExportPeriod &) = default;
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

/** The journal with its period ending at `end`: the typed field and the raw reply's "end". */
[[nodiscard]] LogbookJournal withEnd(LogbookJournal journal, qint64 end);

/**
 * The journal of a day under way as an export prints it. Its window ends "now", so the
 * server's end moves at every load; the export fixes it instead. The end kept by the last
 * export is taken again when it gives that export's fingerprint back (the same content
 * reloaded), else the end is `nowMs`, the moment of this export, to the whole second so that
 * the cover prints it in full. The fingerprint is the one of the journal returned.
 */
[[nodiscard]] std::pair<LogbookJournal, QString> fixEnd(const LogbookJournal &journal, const QString &title,
                                                        const std::optional<LogbookExportPeriod> &kept, qint64 nowMs);

/** "logbook-pdf" in the user's cache folder. */
[[nodiscard]] QString defaultFolder();

} // namespace LogbookExport
