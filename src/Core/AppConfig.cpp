#include "Core/AppConfig.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QSysInfo>
#include <QtNetwork/QHostAddress>

#include <sys/utsname.h>

namespace {

QString settingsKey()
{
    return QString::fromUtf16(AppConfig::kServerURLKey);
}

} // namespace

QUrl AppConfig::defaultBaseURL()
{
    static const QUrl url(QStringLiteral("https://app.pelorinlink.com"));
    return url;
}

std::optional<QUrl> AppConfig::normalized(const QString &input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("https://"));
    while (text.endsWith(u'/'))
        text.chop(1);
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    // The session cookie and the user's data travel on this address: plain http only
    // stays on the local network, where there may be no certificate.
    if (scheme == u"http" && !isLocalNetworkHost(url.host()))
        return std::nullopt;
    url.setScheme(scheme);
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool AppConfig::isLocalNetworkHost(const QString &host)
{
    QHostAddress address;
    if (!address.setAddress(host)) {
        const QString name = host.toLower();
        return name == u"localhost" || name.endsWith(u".local");
    }
    if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast())
        return true;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 ip = address.toIPv4Address();
        return (ip >> 24) == 10 || (ip >> 20) == ((172u << 4) | 1u) || (ip >> 16) == ((192u << 8) | 168u);
    }
    return false;
}

QUrl AppConfig::baseURL()
{
    const QString stored = QSettings().value(settingsKey()).toString();
    if (!stored.isEmpty()) {
        if (auto url = normalized(stored))
            return *url;
    }
    return defaultBaseURL();
}

std::optional<QUrl> AppConfig::shareLink(const QString &path)
{
    const QUrl reference(path, QUrl::StrictMode);
    if (!reference.isValid())
        return std::nullopt;
    const QUrl url = baseURL().resolved(reference);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool AppConfig::setBaseURL(const QString &text)
{
    const auto url = normalized(text);
    if (!url)
        return false;
    QSettings().setValue(settingsKey(), url->toString(QUrl::FullyEncoded));
    return true;
}

void AppConfig::resetBaseURL()
{
    QSettings().remove(settingsKey());
}

QUrl AppConfig::apiRoot()
{
    QUrl url = baseURL();
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/api/v1"), QUrl::TolerantMode);
    return url;
}

QString AppConfig::origin()
{
    const QUrl url = baseURL();
    if (url.scheme().isEmpty() || url.host().isEmpty())
        return defaultBaseURL().toString(QUrl::FullyEncoded);
    // The URL's own form of the host keeps an IPv6 address in brackets.
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

QString AppConfig::appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

QString AppConfig::systemVersion()
{
    return QSysInfo::productVersion();
}

QString AppConfig::osName()
{
    return QStringLiteral("Linux");
}

QString AppConfig::deviceModel()
{
    utsname names{};
    if (::uname(&names) != 0)
        return QStringLiteral("PC");
    const QString machine = QString::fromUtf8(names.machine, qstrnlen(names.machine, sizeof names.machine));
    return machine.isEmpty() ? QStringLiteral("PC") : machine;
}

QString AppConfig::userAgent()
{
    return QStringLiteral("PelorinLink/") + appVersion() + QStringLiteral(" (") + osName() + u' ' + systemVersion()
        + QStringLiteral("; ") + deviceModel() + u')';
}

QString AppConfig::firmwareTag()
{
    return osName() + u' ' + systemVersion() + QStringLiteral(" · PelorinLink ") + appVersion() + QStringLiteral(" (")
        + deviceModel() + u')';
}
