/*
 * Keeps two separate JSON values in QSettings, the last source and the recent list. Each call
 * reads the settings anew, and the list is read, changed in memory and written back whole. The
 * overloads without a QSettings argument open one for the call and forward to those that take it.
 */
#include "NMEA/GPS/NMEASourcePreferences.h"

#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"

#include <QtCore/QSettings>

#include <algorithm>

using Saved = NMEASourceCandidate::Saved;

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

void writeRecent(QSettings &settings, const std::vector<Saved> &sources)
{
    // An empty list is written too, so forgetting the last source keeps the key.
    settings.setValue(key(NMEASourcePreferences::kRecentKey), JSONEncode::value(sources).data());
}

} // namespace

std::optional<Saved> NMEASourcePreferences::saved(QSettings &settings)
{
    const QByteArray data = settings.value(key(kSavedKey)).toByteArray();
    if (data.isEmpty())
        return std::nullopt;
    try {
        return JSONDecode::record<Saved>(data);
    } catch (const JSONDecodeError &) {
        return std::nullopt; // left in place: the next remember() replaces it
    }
}

void NMEASourcePreferences::setSaved(QSettings &settings, const std::optional<Saved> &source)
{
    if (source)
        settings.setValue(key(kSavedKey), source->toJSON().data());
    else
        settings.remove(key(kSavedKey));
}

std::vector<Saved> NMEASourcePreferences::recent(QSettings &settings)
{
    const QByteArray data = settings.value(key(kRecentKey)).toByteArray();
    if (data.isEmpty())
        return {};
    try {
        return JSONDecode::list<Saved>(data);
    } catch (const JSONDecodeError &) {
        return {};
    }
}

void NMEASourcePreferences::remember(QSettings &settings, const NMEASourceCandidate &candidate)
{
    const Saved source = candidate.saved();
    setSaved(settings, source);
    std::vector<Saved> sources = recent(settings);
    // Erasing before inserting moves a known address to the front instead of listing it twice:
    // remembering C in the list A, B, C gives C, A, B.
    std::erase(sources, source);
    sources.insert(sources.begin(), source);
    // A seventh source pushes out the last one, which was remembered longest ago.
    if (sources.size() > kRecentLimit)
        sources.resize(kRecentLimit);
    writeRecent(settings, sources);
}

void NMEASourcePreferences::forget(QSettings &settings, const Saved &source)
{
    std::vector<Saved> sources = recent(settings);
    std::erase(sources, source);
    writeRecent(settings, sources);
}

std::optional<Saved> NMEASourcePreferences::saved()
{
    // A default QSettings is located by the application's organisation and program names, so these
    // must be set before the call.
    QSettings settings;
    return saved(settings);
}

void NMEASourcePreferences::setSaved(const std::optional<Saved> &source)
{
    QSettings settings;
    setSaved(settings, source);
}

std::vector<Saved> NMEASourcePreferences::recent()
{
    QSettings settings;
    return recent(settings);
}

void NMEASourcePreferences::remember(const NMEASourceCandidate &candidate)
{
    QSettings settings;
    remember(settings, candidate);
}

void NMEASourcePreferences::forget(const Saved &source)
{
    QSettings settings;
    forget(settings, source);
}
