#pragma once

#include "Dashboard/DashboardInstrument.h"

#include <QtCore/QString>

#include <vector>

class JSONWriter;

/** One page of the dashboard: its tab's id and name, and its instruments in drawing order. */
struct DashboardPage
{
    /** 1–40 ASCII letters, digits, "_" or "-"; unique within the layout. */
    QString id;
    /** 1–40 user-perceived characters. */
    QString name;
    /** "auto" (follows the KPI settings, stores no instruments) or "custom". */
    QString mode = QStringLiteral("custom");
    /** At most 32, ids distinct. */
    std::vector<DashboardInstrument> instruments;

    [[nodiscard]] bool isAuto() const { return mode == u"auto"; }

    /** Writes the stored object: "id", "name", "mode", "instruments", in that order. */
    void write(JSONWriter &writer) const;

    friend bool operator==(const DashboardPage &, const DashboardPage &) = default;
};
