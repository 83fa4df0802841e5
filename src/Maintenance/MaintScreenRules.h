#pragma once

#include "Maintenance/MaintRecords.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>

#include <cstdint>
#include <optional>

/** The maintenance screen's four sections, in the order the selector shows them. */
enum class MaintTab { tickets, logbook, budget, shopping };

/** The sheet on screen: which form, and the record it opens on (none for a new one). */
struct MaintSheet
{
    enum class Kind { ticket, event, invoice, shopping, settings };
    Kind kind = Kind::ticket;
    std::optional<MaintTicket> ticket; ///< `ticket`: the edited one; `event`: the linked one
    std::optional<MaintEvent> event;
    std::optional<MaintInvoice> invoice;
    std::optional<MaintShoppingItem> item;

    /** "ticket-<id|new>", "event-<id|new>-<ticket id or nothing>", "invoice-<id|new>", "shopping-<id>", "settings". */
    [[nodiscard]] QString id() const;
    [[nodiscard]] QString kindKey() const;
};

/** A deletion awaiting its confirmation, holding the whole record, for the vessel it was asked on. */
struct MaintDeletion
{
    enum class Kind { ticket, event, invoice };
    Kind kind = Kind::ticket;
    MaintTicket ticket;
    MaintEvent event;
    MaintInvoice invoice;
    QString vesselId;

    [[nodiscard]] QString title() const;
    /** The ticket's or intervention's title; an invoice's supplier, " · " and its amount in euros. */
    [[nodiscard]] QString message() const;
    [[nodiscard]] QString recordId() const;
};

/**
 * The rules of the maintenance screen, apart from its state: sections and their stored text,
 * the banners, where an attachment link goes, and which of several downloads shows. No state.
 */
namespace MaintScreenRules {

inline const QString kNoVesselTitle = QStringLiteral("Aucun bateau");
inline const QString kNoVesselMessage = QStringLiteral("Choisissez un bateau pour gérer son entretien.");
inline const QString kOpenFailedText = QStringLiteral("Impossible d’ouvrir la pièce jointe.");
inline const QString kNoDocumentText = QStringLiteral("Cette facture n’a pas de pièce jointe.");
inline const QString kSignedOutText = QStringLiteral("Connectez-vous pour ouvrir la pièce jointe.");
inline const QString kLinkRefusedText = QStringLiteral("Ce lien ne peut pas être ouvert : seules les adresses web (http, https) le sont.");
/** The pause between a form's sheet closing and the confirmation of the deletion it asked for. */
constexpr int kDeleteRequestDelayMs = 350;

/** The journal's gap between two cards, across and down. */
constexpr double kJournalGap = 10;
/** The narrowest a journal card is laid out. */
constexpr double kJournalCardMinWidth = 340;
/**
 * How many cards of at least kJournalCardMinWidth, kJournalGap apart, fit across `width`: one
 * below 690, two from 690, three from 1,040…; one for a width that is not a number.
 */
[[nodiscard]] int journalColumns(double width);

/** The section's stored text ("tickets", "logbook", "budget", "shopping"). */
[[nodiscard]] QString raw(MaintTab tab);
/** The section of a stored text; any other text gives the tickets. */
[[nodiscard]] MaintTab tabFromRaw(const QString &text);
[[nodiscard]] QString label(MaintTab tab);
/** {value, label} per section, in order, for the section selector. */
[[nodiscard]] QVariantList tabOptions();

/** The offline banner's text: none while online with fresh data. */
[[nodiscard]] std::optional<QString> offlineBanner(bool isOnline, bool isStale, const QDateTime &cachedAt);
/** The notice of the records of the log left out because they did not read; empty when none was. */
[[nodiscard]] QString skippedNotice(std::size_t skipped);
/** The error row shows the store's message unless a sheet is open (the sheet shows it). */
[[nodiscard]] bool showsErrorRow(const QString &error, bool sheetOpen);

/** Where an attachment's link goes. */
enum class Route {
    ignore,   ///< empty link: nothing
    external, ///< a web page on another host: the browser
    refused,  ///< another host, not http or https: nothing opens
    download, ///< the server's document: downloaded and previewed
};
[[nodiscard]] Route route(const QString &link, const QUrl &baseUrl);

/**
 * The downloads of attachments asked one after the other: only the latest asked shows its
 * outcome (preview or message), and the opening row stays while any runs.
 */
class Downloads
{
public:
    /** A new download; its ticket. */
    std::uint64_t begin()
    {
        ++m_running;
        return ++m_asked;
    }
    /** The download ended; true when its outcome is the one to show. */
    bool end(std::uint64_t ticket)
    {
        if (m_running > 0)
            --m_running;
        return ticket == m_asked;
    }
    /** Later outcomes of the downloads running now are dropped (a vessel switch, a sign-out). */
    void forget() { ++m_asked; }
    [[nodiscard]] bool opening() const { return m_running > 0; }

private:
    std::uint64_t m_asked = 0;
    int m_running = 0;
};

} // namespace MaintScreenRules
