/*
 * Supplies the fixed addresses; each QUrl is built on the first call and copied out afterwards.
 */
#include "Auth/LegalLinks.h"

namespace {
// Ends with a slash because the page names are appended to it as they stand.
constexpr auto kSite = u"https://pelorinlink.com/";
}

QUrl LegalLinks::privacy()
{
    static const QUrl url(QString::fromUtf16(kSite) + u"confidentialite");
    return url;
}

QUrl LegalLinks::terms()
{
    static const QUrl url(QString::fromUtf16(kSite) + u"conditions");
    return url;
}

QUrl LegalLinks::support()
{
    static const QUrl url(QStringLiteral("mailto:support@pelorinlink.com"));
    return url;
}

QUrl LegalLinks::waitlist()
{
    static const QUrl url(QString::fromUtf16(kSite) + u"liste-attente");
    return url;
}

QString LegalLinks::webAppAddress()
{
    return QStringLiteral("https://app.pelorinlink.com");
}
