#include "Chat/ShareLinkSheetModel.h"

#include "Account/AuthStore.h"
#include "Chat/PLPasteboard.h"
#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"

#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtGui/QDesktopServices>

namespace {

std::optional<QString> shareOptionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QVariant shareVariant(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

ShareLinkSheetModel::ShareLinkSheetModel(QObject *parent)
    : ShareLinkSheetModel(AuthStore::shared(), APIClient::shared(), Clock::shared(), parent)
{
}

ShareLinkSheetModel::ShareLinkSheetModel(AuthStore &auth, APIClient &client, Clock &clock, QObject *parent)
    : QObject(parent), m_auth(auth), m_client(client), m_clock(clock),
      m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    connect(&m_auth, &AuthStore::selectedVesselChanged, this, &ShareLinkSheetModel::followSelection);
}

QVariant ShareLinkSheetModel::vesselIdValue() const
{
    return shareVariant(m_explicitVesselId);
}

void ShareLinkSheetModel::setVesselIdValue(const QVariant &value)
{
    const auto id = shareOptionalText(value);
    if (id == m_explicitVesselId)
        return;
    m_explicitVesselId = id;
    m_vessel.bump();
    Q_EMIT vesselChanged();
    Q_EMIT stateChanged();
}

QVariant ShareLinkSheetModel::vesselNameValue() const
{
    return shareVariant(m_explicitVesselName);
}

void ShareLinkSheetModel::setVesselNameValue(const QVariant &value)
{
    const auto name = shareOptionalText(value);
    if (name == m_explicitVesselName)
        return;
    m_explicitVesselName = name;
    Q_EMIT vesselChanged();
    Q_EMIT stateChanged();
}

void ShareLinkSheetModel::followSelection()
{
    if (m_explicitVesselId)
        return;
    // The link shown belongs to the vessel left: it must be neither shown nor shared for the new one.
    m_vessel.bump();
    m_state.reset();
    m_freshURL.reset();
    m_failed.reset();
    m_isWorking = false;
    m_error.reset();
    Q_EMIT stateChanged();
    if (m_started)
        load();
}

std::optional<QString> ShareLinkSheetModel::resolvedVesselId() const
{
    if (m_explicitVesselId)
        return m_explicitVesselId;
    if (const auto &vessel = m_auth.selectedVessel())
        return vessel->id;
    return std::nullopt;
}

ShareLinkSheetModel::Display ShareLinkSheetModel::display() const
{
    if (m_isLoading)
        return Display::Loading;
    return shareURL() ? Display::ActiveLink : Display::NoLink;
}

std::optional<QUrl> ShareLinkSheetModel::shareURL() const
{
    if (!m_state || !m_state->active || !m_state->path)
        return std::nullopt;
    // Whatever the server says, only a web address is ever shown, copied or shared.
    return AppConfig::shareLink(*m_state->path);
}

std::optional<QUrl> ShareLinkSheetModel::linkURL() const
{
    if (m_freshURL)
        return m_freshURL;
    if (!m_state || !m_state->path)
        return std::nullopt;
    return AppConfig::shareLink(*m_state->path);
}

QString ShareLinkSheetModel::shareURLText() const
{
    const auto url = shareURL();
    return url ? url->toString(QUrl::FullyEncoded) : QString();
}

QString ShareLinkSheetModel::vesselNameForText() const
{
    if (m_explicitVesselName)
        return *m_explicitVesselName;
    if (const auto &vessel = m_auth.selectedVessel())
        return vessel->name;
    return QStringLiteral("mon bateau");
}

QString ShareLinkSheetModel::shareMessage() const
{
    const QString address = shareURLText();
    if (address.isEmpty())
        return {};
    return QStringLiteral("Suivez ") + vesselNameForText() + QStringLiteral(" en direct : ") + address;
}

QString ShareLinkSheetModel::createdText() const
{
    return m_state && m_state->createdAt ? Fmt::relative(*m_state->createdAt) : QStringLiteral("—");
}

QString ShareLinkSheetModel::lastUsedText() const
{
    return m_state && m_state->lastUsedAt ? Fmt::relative(*m_state->lastUsedAt) : QStringLiteral("jamais ouvert");
}

void ShareLinkSheetModel::load()
{
    m_started = true;
    Async::spawn(run(Operation::Load));
}

void ShareLinkSheetModel::create()
{
    Async::spawn(run(Operation::Create));
}

void ShareLinkSheetModel::revoke()
{
    Async::spawn(run(Operation::Revoke));
}

QCoro::Task<> ShareLinkSheetModel::run(Operation operation)
{
    const bool reading = operation == Operation::Load;
    const auto vesselId = resolvedVesselId();
    if (!vesselId) {
        if (reading) {
            setBusy(&m_isLoading, false);
            setError(QStringLiteral("Aucun bateau sélectionné."));
        }
        co_return;
    }
    if (!reading && m_isWorking)
        co_return;
    bool *busy = reading ? &m_isLoading : &m_isWorking;
    const QPointer<ShareLinkSheetModel> self(this);
    const Generation::Ticket ticket = m_vessel.ticket();
    if (!reading)
        m_failed.reset();
    setBusy(busy, true);
    try {
        // A revoked link reads as inactive at once, without another read.
        ChatShareState state{false, std::nullopt, std::nullopt, std::nullopt};
        if (operation == Operation::Load)
            state = co_await m_client.chatShare(*vesselId);
        else if (operation == Operation::Create)
            state = co_await m_client.createChatShare(*vesselId);
        else
            co_await m_client.revokeChatShare(*vesselId);
        if (!self || !m_vessel.isCurrent(ticket))
            co_return; // about a vessel no longer worked on
        if (operation == Operation::Create) {
            // a reply without a usable address keeps the link made before
            if (auto made = state.path ? AppConfig::shareLink(*state.path) : std::nullopt)
                m_freshURL = std::move(made);
        } else if (operation == Operation::Revoke)
            m_freshURL.reset();
        setState(state);
        setError(std::nullopt);
    } catch (...) {
        if (!self || !m_vessel.isCurrent(ticket))
            co_return;
        // `operation`, not `reading`: GCC 12 reads a const local of the frame wrongly in a handler
        if (operation != Operation::Load)
            m_failed = operation;
        setError(APIError::describe(std::current_exception()));
    }
    const bool accepted = operation != Operation::Load && !m_failed;
    setBusy(busy, false);
    if (accepted)
        Q_EMIT changed(operation);
}

void ShareLinkSheetModel::copy()
{
    if (const auto url = shareURL())
        PLPasteboard::copy(url->toString(QUrl::FullyEncoded));
    setCopied(true);
    m_clock.schedule(kCopiedFor, this, [this] { setCopied(false); });
}

void ShareLinkSheetModel::share()
{
    if (!shareURL())
        return;
    QUrl mail(QStringLiteral("mailto:"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("body"), QString::fromUtf8(QUrl::toPercentEncoding(shareMessage())));
    mail.setQuery(query);
    m_opener(mail);
}

void ShareLinkSheetModel::setState(std::optional<ChatShareState> state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void ShareLinkSheetModel::setBusy(bool *flag, bool value)
{
    if (*flag == value)
        return;
    *flag = value;
    Q_EMIT stateChanged();
}

void ShareLinkSheetModel::setError(std::optional<QString> text)
{
    if (m_error == text)
        return;
    m_error = std::move(text);
    Q_EMIT stateChanged();
}

void ShareLinkSheetModel::setCopied(bool value)
{
    if (m_copied == value)
        return;
    m_copied = value;
    Q_EMIT copiedChanged();
}
