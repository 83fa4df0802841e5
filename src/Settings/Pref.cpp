/*
 * Turns a key and a default into a typed reader and writer over the settings map of a
 * PreferencesStore. The builder functions pair a store with a key, and the returned binding looks
 * the entry up afresh at each get() or set(). A write goes through a copy of the whole map, which
 * is handed back to the store before the save is scheduled.
 */
#include "Settings/Pref.h"

#include "Shared/PreferencesStore.h"

#include <cmath>
#include <type_traits>

namespace {

template<typename T>
std::optional<T> entryOf(const JSONValue &value);

template<>
std::optional<bool> entryOf<bool>(const JSONValue &value)
{
    return value.asBool();
}

template<>
std::optional<double> entryOf<double>(const JSONValue &value)
{
    return value.asDouble();
}

template<>
std::optional<QString> entryOf<QString>(const JSONValue &value)
{
    return value.asString();
}

} // namespace

namespace Pref {

template<typename T>
T Binding<T>::get() const
{
    const PreferencesStore::Settings &settings = m_store->settings();
    const auto found = settings.find(m_key);
    if (found == settings.end())
        return m_fallback;
    // Two misses end in the default: a key that is absent, handled above, and an entry of another
    // JSON kind, for which the reader gives no value.
    return entryOf<T>(found->second).value_or(m_fallback);
}

template<typename T>
void Binding<T>::set(const T &value) const
{
    // A number that is not finite cannot be written: the whole document would become "null".
    if constexpr (std::is_same_v<T, double>) {
        if (!std::isfinite(value))
            return;
    }
    PreferencesStore::Settings settings = m_store->settings();
    settings.insert_or_assign(m_key, JSONValue(value));
    m_store->setSettings(std::move(settings));
    m_store->scheduleSave();
}

// The member templates are defined in this file, so a kind not instantiated here would not link
// elsewhere.
template class Binding<bool>;
template class Binding<QString>;
template class Binding<double>;

Binding<bool> boolean(const QString &key, bool fallback)
{
    return {PreferencesStore::shared(), key, fallback};
}

Binding<QString> string(const QString &key, const QString &fallback)
{
    return {PreferencesStore::shared(), key, fallback};
}

Binding<double> number(const QString &key, double fallback)
{
    return {PreferencesStore::shared(), key, fallback};
}

Binding<bool> boolean(PreferencesStore &store, const QString &key, bool fallback)
{
    return {store, key, fallback};
}

Binding<QString> string(PreferencesStore &store, const QString &key, const QString &fallback)
{
    return {store, key, fallback};
}

Binding<double> number(PreferencesStore &store, const QString &key, double fallback)
{
    return {store, key, fallback};
}

QStringList typedList(const QString &text)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        if (c == u',' || c == u';' || c.isSpace()) {
            // The exchange leaves `piece` empty, so "a, b;;c" gives a, b and c: the second
            // separator in a row finds nothing to add.
            if (!piece.isEmpty())
                pieces.append(std::exchange(piece, QString()));
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

} // namespace Pref
