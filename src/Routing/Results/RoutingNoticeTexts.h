#pragma once

#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/RoutingErrorDescription.h"
#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/**
 * The lines the routing notices show: the error notice's rows and the warnings of a result
 * that ask the user to act. Texts from data (titles, warnings, server messages) pass as they are.
 */
namespace RoutingNoticeTexts {

/** "• " and the suggestion, one per suggestion, in order. */
[[nodiscard]] QStringList suggestionLines(const QList<QString> &suggestions);
/** "Code : " and the code. */
[[nodiscard]] QString codeLine(const QString &code);
/** "Message du serveur : " and the message; empty when there is none. */
[[nodiscard]] QString serverLine(const std::optional<QString> &technicalMessage);
/** The copy button's label before and after the first copy. */
[[nodiscard]] QString copyLabel(bool copied);
/** The actionable warnings of a result, each once, in order; none without a result. */
[[nodiscard]] QStringList warnings(const std::optional<RoutingResult> &result);

/** The rows of the notice shown while routing runs on downloaded weather; empty rows are not shown. */
struct OfflineLines
{
    QString header;
    QString network;
    QString download;
    QString models;
    QString marine;
    QString missingModels;
    QString missingWaves;
    QString missingCurrents;
    friend bool operator==(const OfflineLines &, const OfflineLines &) = default;
};
/** "1 zone", else the count and " zones". */
[[nodiscard]] QString zoneCount(qint64 zones);
/**
 * The notice's rows for what is downloaded, against what the routing settings ask for: the
 * weather models selected (in their order) and whether waves and currents are used.
 */
[[nodiscard]] OfflineLines offlineLines(const RtOfflineRoutingStatus &status, const std::vector<QString> &selectedModels,
                                        bool useWaves, bool useCurrents);

} // namespace RoutingNoticeTexts
