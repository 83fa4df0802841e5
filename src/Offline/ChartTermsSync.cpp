#include "Offline/ChartTermsSync.h"

#include "Engine/ChartStore.h"
#include "Kpis/UiStateSync.h"

#include <QtCore/QSet>

#include <vector>

void ChartTermsSync::pull(ChartStore &store, UiStateSync &synced)
{
    const std::vector<QString> remote =
        synced.decode<std::vector<QString>>(UiStateSync::kChartTermsKey).value_or(std::vector<QString>{});
    const QStringList local = store.acceptedTerms();
    QStringList merged = local;
    // Each is looked for in the local list only: one repeated there is added as often as it comes.
    for (const QString &entry : remote) {
        if (!local.contains(entry))
            merged.append(entry);
    }
    if (merged.size() != local.size())
        store.setAcceptedTerms(merged);
    const QSet<QString> remoteSet(remote.cbegin(), remote.cend());
    if (remoteSet != QSet<QString>(merged.cbegin(), merged.cend()))
        synced.setEncodable(UiStateSync::kChartTermsKey, std::vector<QString>(merged.cbegin(), merged.cend()));
}

void ChartTermsSync::accept(const QString &entry, ChartStore &store, UiStateSync &synced)
{
    QStringList terms = store.acceptedTerms();
    if (terms.contains(entry))
        return;
    terms.append(entry);
    store.setAcceptedTerms(terms);
    pull(store, synced);
}
