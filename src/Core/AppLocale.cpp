#include "Core/AppLocale.h"

#include <QtCore/QLocale>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <array>

namespace {
constexpr std::array<std::pair<AppLocale, char16_t const *>, 6> kCodes{{
    {AppLocale::French, u"fr"},
    {AppLocale::English, u"en"},
    {AppLocale::German, u"de"},
    {AppLocale::Spanish, u"es"},
    {AppLocale::Dutch, u"nl"},
    {AppLocale::Italian, u"it"},
}};
} // namespace

AppLocale AppLocales::current()
{
    return fromPreferred(QLocale::system().uiLanguages());
}

AppLocale AppLocales::fromPreferred(const QStringList &preferredLanguages)
{
    for (const QString &language : preferredLanguages) {
        const QString prefix = language.left(2).toLower();
        for (const auto &[locale, code] : kCodes) {
            if (prefix == QStringView(code))
                return locale;
        }
    }
    return AppLocale::French;
}

QString AppLocales::code(AppLocale locale)
{
    for (const auto &[candidate, code] : kCodes) {
        if (candidate == locale)
            return QString::fromUtf16(code);
    }
    return QStringLiteral("fr");
}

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
    return QDesktopServices::openUrl(url);
}
