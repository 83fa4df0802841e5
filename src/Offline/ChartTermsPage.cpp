/*
 * Downloads a terms page in a coroutine, following redirects by hand, and returns the text
 * ChartTermsRules takes from it. An address that pageURL refuses empties `page`, which ends the
 * loop before another request is made. Refusals and exceptions from the request alike reach the
 * caller as an empty optional.
 */
#include "Offline/ChartTermsPage.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Offline/ChartTermsRules.h"

#include <QtNetwork/QNetworkRequest>

namespace ChartTermsPage {

// The address, hosts and token are taken by value so that they survive suspension; `api` is a
// reference and must outlive the task.
QCoro::Task<std::optional<QString>> agreement(APIClient &api, QString url, QStringList trustedHosts, CancelToken cancel)
{
    std::optional<QUrl> page = ChartTermsRules::pageURL(url, AppConfig::baseURL(), trustedHosts);
    // Hops 0 to 5 allow six requests, the first plus five redirects.
    for (int hop = 0; page && hop <= kMaxRedirects; ++hop) {
        APIClient::Request request;
        request.request.setUrl(*page);
        request.method = "GET";
        request.timeout = kTimeout;
        request.bodyLimit = kMaxPageBytes;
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
            reply = co_await api.relay(std::move(request), cancel);
        } catch (...) {
            co_return std::nullopt;
        }
        const std::optional<QByteArray> location = reply.header("Location");
        // A 3xx reply without a Location leads nowhere, so its body is read like a final page.
        if (reply.status < 300 || reply.status >= 400 || !location)
            co_return ChartTermsRules::agreementText(reply.body); // an error page's notice is shown as it is
        // A relative Location such as "/terms" is resolved against the page just fetched, not the
        // program's base address.
        page = ChartTermsRules::pageURL(QString::fromUtf8(*location), *page, trustedHosts);
    }
    co_return std::nullopt;
}

} // namespace ChartTermsPage
