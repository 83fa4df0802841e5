#include "Routing/Results/RtWindyInstallModel.h"

#include "Core/ExternalLink.h"
#include "Core/Async.h"
#include "Kpis/UiStateSync.h"
#include "Routing/Store/RtObservation.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

using namespace Qt::StringLiterals;

namespace RtWindyInstallTexts {

std::optional<QUrl> installAddress(const QString &installUrl)
{
    return ExternalLink::httpsPage(installUrl.trimmed());
}

QString hostLine(const QUrl &address)
{
    return u"Hébergé par "_s + address.host();
}

QString pluginsLinkLabel(const RtWindySite &site)
{
    return site.name + u" · Plugins"_s;
}

QString firstStep(const RtWindySite &site, const QString &linkColor)
{
    return u"1. <a href=\"plugins\" style=\"color:"_s + linkColor.toHtmlEscaped() + u"; text-decoration:none\">"_s
           + pluginsLinkLabel(site).toHtmlEscaped() + u"</a>"_s
           + u", connectez-vous et choisissez « Load plugin directly from URL »."_s.toHtmlEscaped();
}

QString installNote(const RtWindySite &site)
{
    return u"Si l’option de chargement est absente sur mobile, faites cette installation dans "_s + site.name
           + u" sur ordinateur avec le même compte. Le lien seul ne lance pas une installation automatique."_s;
}

} // namespace RtWindyInstallTexts

RtWindyInstallModel::RtWindyInstallModel(RoutingModel &store, RtWindySite site, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_site(std::move(site))
{
    onContinue = [this] { Async::spawn(m_store.openInWindy()); };
    m_observer = std::make_unique<RtObserver>([this] {
        const std::optional<RtWindyConfig> &config = m_store.windyConfig.get();
        std::optional<QUrl> address = config && config->installUrl ? RtWindyInstallTexts::installAddress(*config->installUrl)
                                                                    : std::nullopt;
        if (address == m_address)
            return;
        m_address = std::move(address);
        Q_EMIT addressChanged();
    });
    m_observer->start();
}

RtWindyInstallModel::~RtWindyInstallModel()
{
    m_observer->stop();
}

bool RtWindyInstallModel::dismissed()
{
    return UiStateSync::shared().flag(kDismissedKey, false);
}

void RtWindyInstallModel::copyAddress() const
{
    if (!m_address)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_address->toString());
}

std::optional<QUrl> RtWindyInstallModel::pluginsPage() const
{
    return ExternalLink::httpsPage(m_site.pluginsPage.toString());
}

bool RtWindyInstallModel::openPluginsPage() const
{
    const std::optional<QUrl> page = pluginsPage();
    return page && ExternalLink::open(*page);
}

void RtWindyInstallModel::openRouting(bool remember)
{
    if (!m_address)
        return;
    if (remember)
        UiStateSync::shared().set(kDismissedKey, u"1"_s);
    Q_EMIT closed();
    if (onContinue)
        onContinue();
}

void RtWindyInstallModel::later()
{
    Q_EMIT closed();
}
