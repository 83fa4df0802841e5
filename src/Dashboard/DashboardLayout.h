#pragma once

#include "Dashboard/DashboardPage.h"

#include <QtCore/QByteArray>

#include <vector>

class JSONWriter;

/**
 * The whole dashboard document as it is kept in the synced UI state: format version 1 and
 * the pages in tab order (1–12 once read back). Equal when every page and instrument is.
 */
struct DashboardLayout
{
    int version = 1;
    std::vector<DashboardPage> pages;

    /** Writes the stored document: "version", "pages", members in declaration order. */
    void write(JSONWriter &writer) const;
    /** The stored document as compact JSON text, absent optionals left out. */
    [[nodiscard]] QByteArray encoded() const;

    friend bool operator==(const DashboardLayout &, const DashboardLayout &) = default;
};
