/*
 * Decides which addresses may be used for a terms page and takes the agreement's text out of the
 * page's HTML. outsideURL starts from pageURL's answer and narrows it by scheme, so a change to
 * the host rule affects both. The text is found by plain searches for a "pre" block, not by an
 * HTML parser.
 */
#include "Offline/ChartTermsRules.h"

#include "Core/AppConfig.h"

#include <QtCore/QRegularExpression>

namespace ChartTermsRules {

std::optional<QUrl> pageURL(const QString &url, const QUrl &base, const QStringList &trustedHosts)
{
    QUrl full;
    if (url.startsWith(u"http")) {
        full = QUrl(url, QUrl::StrictMode);
    } else {
        const QUrl relative(url, QUrl::StrictMode);
        if (!relative.isValid() || !base.isValid())
            return std::nullopt;
        // A reference like "//host/path" takes only its scheme from the base and brings its own
        // host, so the checks below must run on the resolved address.
        full = base.resolved(relative);
    }
    // Text such as "httpfoo" takes the first branch above but has no scheme, and is refused here.
    if (!full.isValid() || full.isRelative())
        return std::nullopt;
    const QString scheme = full.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return std::nullopt;
    // "https://catalogue@elsewhere/" names the host after the "@"; any user part is refused.
    if (!full.userInfo().isEmpty())
        return std::nullopt;
    const QString host = full.host().toLower();
    if (host.isEmpty())
        return std::nullopt;
    for (const QString &trusted : trustedHosts) {
        // The whole host must match, ignoring case: a subdomain of a listed host is not accepted,
        // and an empty list refuses every address.
        if (!trusted.isEmpty() && host == trusted.toLower())
            return full;
    }
    return std::nullopt;
}

std::optional<QUrl> outsideURL(const QString &url, const QUrl &base, const QStringList &trustedHosts)
{
    auto full = pageURL(url, base, trustedHosts);
    if (!full)
        return std::nullopt;
    // plain http only where the program's own address may be plain http: a server on this
    // computer or its local network
    if (full->scheme().toLower() != u"https" && !AppConfig::isLocalNetworkHost(full->host()))
        return std::nullopt;
    return full;
}

std::optional<QString> agreementText(const QByteArray &page)
{
    QString text = QString::fromUtf8(page);
    const qsizetype open = text.indexOf(u"<pre", 0, Qt::CaseInsensitive);
    if (open < 0)
        return std::nullopt;
    // The search starts after the four characters of "<pre", so attributes of the tag are skipped
    // up to its ">".
    const qsizetype close = text.indexOf(u'>', open + 4);
    if (close < 0)
        return std::nullopt;
    const qsizetype end = text.indexOf(u"</pre>", close + 1, Qt::CaseInsensitive);
    if (end < 0)
        return std::nullopt;
    QString block = text.mid(close + 1, end - close - 1);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    // Tags go before the entities are decoded; otherwise a literal "&lt;name&gt;" in the text
    // would become "<name>" and be removed as a tag.
    block.remove(tag);
    block.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    block.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    block.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // fromUtf8 puts this character in place of bytes that are not valid UTF-8.
    block.remove(QChar(0xFFFD));
    // Whatever precedes the heading is cut; without the heading the whole block is returned.
    const qsizetype heading = block.indexOf(u"USER AGREEMENT");
    if (heading >= 0)
        block = block.mid(heading);
    return block;
}

} // namespace ChartTermsRules
