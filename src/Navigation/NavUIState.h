#pragma once

#include "Kpis/UiStateSync.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <optional>

/**
 * What the navigation code reads and writes of the account's synced interface state: a thin
 * typed face over `UiStateSync::shared()`, with no state of its own. Flags are stored as the
 * text "1" or "0". Main thread only.
 */
namespace NavUIState {

/** The store itself, for its change signals (`valuesChanged`, `appliedRevisionChanged`). */
[[nodiscard]] UiStateSync &store();
/** The signed-in user's id, or "anonymous" while nobody is signed in. */
[[nodiscard]] QString scope();
[[nodiscard]] int revision();
/** The key's text; none when absent or cleared. */
[[nodiscard]] std::optional<QString> string(const QString &key);
/** True only for the text "1"; any other text is false; absent or cleared gives `fallback`. */
[[nodiscard]] bool flag(const QString &key, bool fallback);
void set(const QString &key, const std::optional<QString> &value);
void setFlag(const QString &key, bool value);
/** Starts the store's poll loop unless it runs, then pulls the server copy once. */
QCoro::Task<> pull();

/** The key read back as a T; none when absent, cleared or not decodable. */
template<typename T>
[[nodiscard]] std::optional<T> json(const QString &key)
{
    return store().decode<T>(key);
}

template<typename T>
void setJSON(const QString &key, const T &value)
{
    store().setEncodable(key, value);
}

} // namespace NavUIState

/** Keys kept per account; each takes `NavUIState::scope()`. */
namespace NavKeys {

/** Whether the navigation screen shows its statistics column (a flag, true when absent). */
[[nodiscard]] QString stats(const QString &scope);
/** Whether that column is wide (a flag, false when absent). */
[[nodiscard]] QString statsWide(const QString &scope);
/** The layout of the readings placed on the map. */
[[nodiscard]] QString mapReadings(const QString &scope);

} // namespace NavKeys
