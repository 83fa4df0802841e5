#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class PreferencesStore;

/**
 * Two-way bindings of the settings panes over single entries of the account preferences.
 * Reading gives the entry when it holds the binding's JSON kind, else the default (no
 * conversion between kinds, and nothing written); writing stores the value under the key,
 * whatever it held, and schedules the store's debounced save, even when the value is the same
 * (a number that is not finite is not written).
 * Main thread, where the store lives.
 */
namespace Pref {

/** One entry of one kind: only its key and default, never a copy of the value. */
template<typename T>
class Binding
{
public:
    Binding(PreferencesStore &store, QString key, T fallback)
        : m_store(&store)
        , m_key(std::move(key))
        , m_fallback(std::move(fallback))
    {
    }
    [[nodiscard]] T get() const;
    void set(const T &value) const;
    [[nodiscard]] const QString &key() const { return m_key; }

private:
    PreferencesStore *m_store;
    QString m_key;
    T m_fallback;
};

[[nodiscard]] Binding<bool> boolean(const QString &key, bool fallback);
[[nodiscard]] Binding<QString> string(const QString &key, const QString &fallback);
[[nodiscard]] Binding<double> number(const QString &key, double fallback);
/** The same over another store (tests). */
[[nodiscard]] Binding<bool> boolean(PreferencesStore &store, const QString &key, bool fallback);
[[nodiscard]] Binding<QString> string(PreferencesStore &store, const QString &key, const QString &fallback);
[[nodiscard]] Binding<double> number(PreferencesStore &store, const QString &key, double fallback);

/**
 * A text typed as a list: the pieces between commas, semicolons and white space (line breaks
 * included), empty ones dropped, in order.
 */
[[nodiscard]] QStringList typedList(const QString &text);

} // namespace Pref
