#pragma once

#include <QtCore/QString>

class ChartStore;
class UiStateSync;

/**
 * The accepted chart terms kept equal between the chart store (and its device setting
 * "pl.chartTerms") and the account's synced UI state, so that terms accepted on one device
 * count on all of them. A union: entries are only ever added, in the order first seen here.
 * Main thread; no state of its own.
 */
namespace ChartTermsSync {

/**
 * Brings the synced entries the store lacks into it, after its own; writes the synced key with
 * the store's list when the two differ as sets. An absent or undecodable key counts as empty.
 */
void pull(ChartStore &store, UiStateSync &synced);
/** Records one accepted entry (an archive's terms URL) and pulls; an entry already held changes nothing. */
void accept(const QString &entry, ChartStore &store, UiStateSync &synced);

} // namespace ChartTermsSync
