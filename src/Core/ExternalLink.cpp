#include "Core/ExternalLink.h"

namespace {

std::function<bool(const QUrl &)> &opener()
{
    static std::function<bool(const QUrl &)> installed;
    return installed;
}

} // namespace

bool ExternalLink::isOpenable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto");
}

std::optional<QUrl> ExternalLink::httpsPage(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool ExternalLink::open(const QUrl &url)
{
    if (!isOpenable(url))
        return false; // file:, custom schemes and the like could run something on the machine
    return opener() && opener()(url);
}

void ExternalLink::setOpener(std::function<bool(const QUrl &)> handler)
{
    opener() = std::move(handler);
}
