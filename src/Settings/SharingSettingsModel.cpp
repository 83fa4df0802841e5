/*
 * Presents the public tracking link of the selected vessel and runs its creation and revocation.
 * start() records the running operation and hands it to m_link; when m_link emits changed,
 * readBack() loads the state again, and followLink() ends the operation once that load is over, or
 * earlier if the request failed. The text getters compute from m_link, m_running and m_copied, and
 * this model's own changed() tells the view to read them again.
 */
#include "Settings/SharingSettingsModel.h"

#include "Account/AuthStore.h"
#include "Chat/PLPasteboard.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/ExternalLink.h"
#include "Core/Fmt.h"

SharingSettingsModel::SharingSettingsModel(QObject *parent)
    : SharingSettingsModel(AuthStore::shared(), APIClient::shared(), Clock::shared(), parent)
{
}

SharingSettingsModel::SharingSettingsModel(AuthStore &auth, APIClient &client, Clock &clock, QObject *parent)
    : QObject(parent), m_link(auth, client, clock)
{
    m_link.setOpener([](const QUrl &url) { return ExternalLink::open(url); });
    // connected after the link model's own: the link has dropped the vessel left when this runs
    connect(&auth, &AuthStore::selectedVesselChanged, this, &SharingSettingsModel::forgetVessel);
    connect(&m_link, &ShareLinkSheetModel::stateChanged, this, &SharingSettingsModel::followLink);
    connect(&m_link, &ShareLinkSheetModel::changed, this, &SharingSettingsModel::readBack);
}

bool SharingSettingsModel::hasVessel() const
{
    return m_link.resolvedVesselId().has_value();
}

bool SharingSettingsModel::active() const
{
    return m_link.state() && m_link.state()->active;
}

QString SharingSettingsModel::statusText() const
{
    return active() ? QStringLiteral("Lien actif") : QStringLiteral("Aucun lien");
}

bool SharingSettingsModel::showsCreated() const
{
    return active() && m_link.state()->createdAt.has_value();
}

QString SharingSettingsModel::createdText() const
{
    // showsCreated() has tested both the state and its date, so neither dereference meets an empty
    // optional.
    return showsCreated() ? Fmt::dateTime(*m_link.state()->createdAt) : QString();
}

QString SharingSettingsModel::lastUsedText() const
{
    const auto &state = m_link.state();
    if (!state || !state->lastUsedAt)
        return QStringLiteral("jamais ouvert");
    return Fmt::dateTime(*state->lastUsedAt);
}

QString SharingSettingsModel::linkText() const
{
    const auto url = m_link.linkURL();
    return url ? url->toString(QUrl::FullyEncoded) : QString();
}

QString SharingSettingsModel::linkCaption() const
{
    return m_link.freshURL() ? QStringLiteral("Nouveau lien") : QStringLiteral("Lien en cours");
}

QString SharingSettingsModel::copyText() const
{
    return m_copied ? QStringLiteral("Lien copié") : QStringLiteral("Copier le lien");
}

QString SharingSettingsModel::errorText() const
{
    // the cause stays unsaid: a read that failed shows only as "Aucun lien"
    if (m_link.failed() == Operation::Create)
        return QStringLiteral("Création du lien impossible.");
    if (m_link.failed() == Operation::Revoke)
        return QStringLiteral("Révocation impossible.");
    return {};
}

QString SharingSettingsModel::mainButtonText() const
{
    // A running creation is tested before active(), since a link can be replaced while one is
    // active.
    if (m_running == Operation::Create)
        return QStringLiteral("Création…");
    return active() ? QStringLiteral("Remplacer le lien") : QStringLiteral("Générer un lien");
}

QString SharingSettingsModel::revokeButtonText() const
{
    return m_running == Operation::Revoke ? QStringLiteral("Révocation…") : QStringLiteral("Révoquer");
}

void SharingSettingsModel::load()
{
    if (hasVessel())
        m_link.load();
}

void SharingSettingsModel::create()
{
    // A new link makes the copied one out of date, so the copy button returns to its first
    // wording.
    if (m_copied) {
        m_copied = false;
        Q_EMIT changed();
    }
    start(Operation::Create);
}

void SharingSettingsModel::revoke()
{
    start(Operation::Revoke);
}

void SharingSettingsModel::start(Operation operation)
{
    // One operation at a time: a second press is ignored until m_running is cleared.
    if (m_running || !hasVessel())
        return;
    // Set before the call to m_link, because readBack() ignores a change that arrives while
    // nothing is running.
    m_running = operation;
    Q_EMIT changed();
    if (operation == Operation::Create)
        m_link.create();
    else
        m_link.revoke();
}

void SharingSettingsModel::followLink()
{
    // While the load is still running both flags stay set, so the button keeps its progress
    // wording until the reading back is over.
    if (m_readingBack && !m_link.isLoading()) {
        m_readingBack = false;
        m_running.reset();
    } else if (m_running && !m_readingBack && m_link.failed() == m_running) {
        m_running.reset(); // the server refused: nothing to read back
    }
    Q_EMIT changed();
}

void SharingSettingsModel::readBack()
{
    if (!m_running)
        return;
    // what is shown is always the state the server holds after the change
    m_readingBack = true;
    m_link.load();
}

void SharingSettingsModel::forgetVessel()
{
    // Cleared together, so that an operation begun for the former vessel no longer shows as
    // running and a late change from it starts no read.
    m_running.reset();
    m_readingBack = false;
    m_copied = false;
    Q_EMIT changed();
}

void SharingSettingsModel::copy()
{
    const QString address = linkText();
    if (address.isEmpty())
        return;
    PLPasteboard::copy(address);
    // The address is written again at each press, but the signal fires only when the label
    // changes.
    if (!m_copied) {
        m_copied = true;
        Q_EMIT changed();
    }
}

void SharingSettingsModel::mail()
{
    m_link.share();
}
