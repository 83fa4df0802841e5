#include "Core/AppLocale.h"

#include <QtCore/QLocale>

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
