#pragma once

#include "Core/CancelToken.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class APIClient;

/**
 * The agreement text of a chart archive's terms page, fetched for whoever shows it (the
 * navigation's terms prompt, the offline centre's terms sheet). Main thread.
 */
namespace ChartTermsPage {

/** A page past this size is not read: the terms are then only offered as a link. */
inline constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;
inline constexpr double kTimeout = 20;
inline constexpr int kMaxRedirects = 5;

/**
 * The page's agreement (ChartTermsRules::agreementText), the page fetched from an address that
 * ChartTermsRules::pageURL allows, every redirect passing the same rule, without cookies or
 * cache. None when the address is refused, the page fails, is too large or holds no agreement.
 */
QCoro::Task<std::optional<QString>> agreement(APIClient &api, QString url, QStringList trustedHosts,
                                              CancelToken cancel = {});

} // namespace ChartTermsPage
