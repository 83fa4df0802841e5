#include "Auth/AuthLink.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

namespace {

/** The decoded value of the first item named exactly `name`, empty when there is none. */
QString firstValue(const QList<std::pair<QString, QString>> &items, QStringView name)
{
    for (const auto &[key, value] : items) {
        if (key == name)
            return value;
    }
    return {};
}

} // namespace

std::optional<AuthLink> AuthLink::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !url.hasQuery())
        return std::nullopt;
    // QUrlQuery keeps "+" as it is: a plus sign in a token stays a plus sign.
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    if (const QString invite = firstValue(items, u"invite"); !invite.isEmpty())
        return AuthLink{Kind::Invite, invite};
    if (const QString token = firstValue(items, u"token"); !token.isEmpty())
        return AuthLink{Kind::Reset, token};
    return std::nullopt;
}

QString AuthLink::bareToken(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (const auto link = parse(trimmed))
        return link->token;
    return trimmed;
}
