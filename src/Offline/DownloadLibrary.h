#pragma once

#include "Offline/OfflineModels.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <vector>

class JSONValue;
class JSONWriter;

/**
 * The presets and saved bundles kept on this computer, in the offline store entry
 * "download-library". Stored documents are read only through normalize(), which turns any JSON
 * value into a valid library; every edit passes through it again before it is written.
 */
struct DownloadLibrary
{
    qint64 version = 1;
    /** Whether the chosen preset is applied to downloads. */
    bool presetsEnabled = true;
    std::vector<DownloadPreset> presets;
    std::vector<DownloadBundle> bundles;

    /** Version 1, presets on, no bundle, the four built-in presets. A new value each call. */
    [[nodiscard]] static DownloadLibrary builtIn();
    /**
     * The library `value` holds, keeping what can be read: the built-in library for nothing, a
     * non-object, an empty object or a version other than 1; unreadable presets, bundles, zones
     * and fields are dropped, blank or repeated ids too. Never fails.
     */
    [[nodiscard]] static DownloadLibrary normalize(const JSONValue *value);
    /**
     * True when `value` is a library of another version (its "version" a number other than 1):
     * normalize() reads it as the built-in library, so whoever writes the entry must keep the
     * stored document aside first rather than write over its presets and bundles.
     */
    [[nodiscard]] static bool isOtherVersion(const JSONValue *value);
    /** The notice shown when a library of another version was kept aside. */
    [[nodiscard]] static QString otherVersionNotice();

    void write(JSONWriter &writer) const;
    [[nodiscard]] QByteArray json() const;
    [[nodiscard]] static DownloadLibrary decode(const JSONDecode::Object &object);
    friend bool operator==(const DownloadLibrary &, const DownloadLibrary &) = default;
};

[[nodiscard]] size_t qHash(const DownloadLibrary &library, size_t seed = 0);
