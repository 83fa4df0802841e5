#pragma once

#include <QtCore/QString>

#include <optional>

/**
 * The program's secrets as text in the system's Secret Service, under the service
 * "com.pelorinlink.app" and one account name per key. Synchronous; no failure reaches the
 * caller: a locked or missing keychain reads as empty and writes change nothing. There is
 * never a plain-text fallback.
 */
namespace Keychain {

/** The service of every item: "com.pelorinlink.app". */
[[nodiscard]] QString service();
/**
 * Puts this process's items under another service name. Tests run in parallel processes
 * on one Secret Service and must not see each other's session; the program never calls it.
 */
void useServiceForTests(const QString &service);
/**
 * Removes every item this process stored under the tests' service and still holds: the
 * Secret Service rewrites its whole keyring at each change, so items left by case after case
 * would slow every later one. Tests only.
 */
void removeTestItems();

/** The stored text, or none when the item is missing, empty, not UTF-8 or unreadable. */
[[nodiscard]] std::optional<QString> get(const QString &key);
/** Stores `text`; none or the empty text deletes the item. */
void set(const std::optional<QString> &text, const QString &key);
/** Deletes the item; a missing item is no error. */
void remove(const QString &key);

} // namespace Keychain

/** Keys of keychain items that are formed from an id. */
namespace PLStorageKey {
/** "pl.deviceKey." followed by the vessel id, unchanged. */
[[nodiscard]] QString device(const QString &vesselId);
} // namespace PLStorageKey
