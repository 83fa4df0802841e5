#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

/**
 * The rules of a chart archive's terms page: which address may be fetched or opened, and
 * how its agreement text is cut out of the page. Pure functions.
 */
namespace ChartTermsRules {

/**
 * The page's address: `url` as given when it begins with "http", else resolved against
 * `base`. Kept only for an http or https address without user name or password whose host
 * (compared without regard to case) is one of `trustedHosts`; none otherwise.
 */
[[nodiscard]] std::optional<QUrl> pageURL(const QString &url, const QUrl &base, const QStringList &trustedHosts);

/**
 * The same address, kept only when it is https, or http to a local-network host
 * (AppConfig::isLocalNetworkHost): the one a browser may be handed.
 */
[[nodiscard]] std::optional<QUrl> outsideURL(const QString &url, const QUrl &base, const QStringList &trustedHosts);

/**
 * The agreement text of a page: the inside of its first "<pre" block without tags, with
 * &amp;, &lt; and &gt; decoded and replacement characters removed, from "USER AGREEMENT"
 * on when it holds that heading. None when the page has no such block.
 */
[[nodiscard]] std::optional<QString> agreementText(const QByteArray &page);

} // namespace ChartTermsRules
