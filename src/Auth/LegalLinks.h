#pragma once

#include <QtCore/QUrl>

/** The fixed addresses of the service's public web site and support, opened from the sign-in flow. */
namespace LegalLinks {
[[nodiscard]] QUrl privacy();
[[nodiscard]] QUrl terms();
[[nodiscard]] QUrl support();
[[nodiscard]] QUrl waitlist();
/** The web application's address, shown in the invitation-link placeholder. */
[[nodiscard]] QString webAppAddress();
} // namespace LegalLinks
