#pragma once

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/NetworkMonitor.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintScreenModel.h"

#include <QtCore/QUrl>

/**
 * The screen model's services a maintenance view test passes: its store and clock, an account
 * signed in, documents fetched through `api` into `documentsFolder`, no link opened outside, and
 * the test server's address. `store`, `clock` and `api` must outlive the model.
 */
inline MaintScreenModel::Services maintViewServices(MaintStore &store, Clock &clock, APIClient &api,
                                                    QString documentsFolder)
{
    return MaintScreenModel::Services{
        store, NetworkMonitor::shared(), clock, [] { return true; },
        [&api, documentsFolder](QString link, QString name) {
            return MaintAPI::downloadDocument(api, link, name, documentsFolder);
        },
        [](const QUrl &) { return false; }, [] { return AppConfig::baseURL(); }};
}
