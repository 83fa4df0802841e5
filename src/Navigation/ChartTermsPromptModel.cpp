#include "Navigation/ChartTermsPromptModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Offline/ChartTermsRules.h"
#include "Navigation/NavigationModel.h"

#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkRequest>

ChartTermsPromptModel::ChartTermsPromptModel(QObject *parent)
    : QObject(parent)
{
}

ChartTermsPromptModel::~ChartTermsPromptModel()
{
    m_load.cancel();
}

void ChartTermsPromptModel::setServices(APIClient *api, std::function<void(const QUrl &)> openOutside)
{
    m_api = api;
    m_openOutside = std::move(openOutside);
}

APIClient &ChartTermsPromptModel::api() const
{
    return m_api ? *m_api : APIClient::shared();
}

void ChartTermsPromptModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    m_model = model;
    Q_EMIT modelChanged();
}

void ChartTermsPromptModel::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    if (m_open)
        restartLoad();
}

void ChartTermsPromptModel::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    Q_EMIT checkedChanged();
}

void ChartTermsPromptModel::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT openChanged();
}

void ChartTermsPromptModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

QStringList ChartTermsPromptModel::trustedHosts()
{
    return {AppConfig::baseURL().host()};
}

bool ChartTermsPromptModel::linkShown() const
{
    return ChartTermsRules::outsideURL(m_url, AppConfig::baseURL(), trustedHosts()).has_value();
}

void ChartTermsPromptModel::expand()
{
    if (m_open)
        return;
    setOpen(true);
    restartLoad();
}

void ChartTermsPromptModel::collapse()
{
    m_load.cancel();
    setOpen(false);
}

void ChartTermsPromptModel::accept()
{
    if (!m_checked || !m_model)
        return;
    m_model->acceptTerms(m_url);
    collapse();
}

void ChartTermsPromptModel::later()
{
    if (m_model)
        m_model->termsLater();
}

void ChartTermsPromptModel::openLink()
{
    const auto page = ChartTermsRules::outsideURL(m_url, AppConfig::baseURL(), trustedHosts());
    if (!page)
        return;
    if (m_openOutside)
        m_openOutside(*page);
    else
        QDesktopServices::openUrl(*page);
}

void ChartTermsPromptModel::restartLoad()
{
    m_load.cancel();
    m_load = CancelToken();
    Async::spawn(load());
}

QCoro::Task<> ChartTermsPromptModel::load()
{
    const auto page = ChartTermsRules::pageURL(m_url, AppConfig::baseURL(), trustedHosts());
    if (!page)
        co_return;
    const QPointer<ChartTermsPromptModel> self(this);
    const CancelToken cancel = m_load;
    const std::optional<QByteArray> body = co_await fetch(*page, cancel);
    if (!self)
        co_return;
    const auto agreement = body ? ChartTermsRules::agreementText(*body) : std::nullopt;
    self->setText(agreement ? *agreement : QString::fromUtf16(kFallbackText));
}

QCoro::Task<std::optional<QByteArray>> ChartTermsPromptModel::fetch(QUrl url, CancelToken cancel)
{
    APIClient &client = api();
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        APIClient::Request request;
        request.request.setUrl(url);
        request.method = "GET";
        request.timeout = kFetchTimeout;
        QNetworkRequest &network = request.request;
        network.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        network.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        network.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        network.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // Each hop passes the same rule as the first address, so a trusted page cannot hand
        // the fetch on to another host.
        network.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        APIClient::Reply reply;
        try {
            reply = co_await client.relay(std::move(request), cancel);
        } catch (...) {
            co_return std::nullopt;
        }
        if (reply.status < 300 || reply.status >= 400)
            co_return reply.body;
        const auto location = reply.header("Location");
        if (!location)
            co_return reply.body;
        const auto next = ChartTermsRules::pageURL(QString::fromUtf8(*location), url, trustedHosts());
        if (!next)
            co_return std::nullopt;
        url = *next;
    }
    co_return std::nullopt;
}

NavigationModel *ChartTermsPromptModel::model() const
{
    return m_model;
}
