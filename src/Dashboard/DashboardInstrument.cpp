#include "Dashboard/DashboardInstrument.h"

#include "Core/JSONWriter.h"

namespace {

void writeDashboardMember(JSONWriter &writer, QStringView key, const std::optional<int> &value)
{
    if (!value)
        return;
    writer.key(key);
    writer.number(*value);
}

void writeDashboardMember(JSONWriter &writer, QStringView key, const std::optional<bool> &value)
{
    if (!value)
        return;
    writer.key(key);
    writer.boolean(*value);
}

void writeDashboardMember(JSONWriter &writer, QStringView key, const std::optional<QString> &value)
{
    if (!value)
        return;
    writer.key(key);
    writer.string(*value);
}

} // namespace

void DashboardInstrument::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"id");
    writer.string(id);
    writer.key(u"type");
    writer.string(InstrumentTypes::rawValue(type));
    writer.key(u"w");
    writer.number(w);
    writer.key(u"h");
    writer.number(h);
    writeDashboardMember(writer, u"x", x);
    writeDashboardMember(writer, u"y", y);
    writeDashboardMember(writer, u"kpi", kpi);
    writeDashboardMember(writer, u"spark", spark);
    writeDashboardMember(writer, u"color", color);
    writeDashboardMember(writer, u"windowMinutes", windowMinutes);
    writeDashboardMember(writer, u"smoothingSeconds", smoothingSeconds);
    writeDashboardMember(writer, u"windAngle", windAngle);
    writeDashboardMember(writer, u"boatSpeed", boatSpeed);
    writeDashboardMember(writer, u"sectors", sectors);
    writeDashboardMember(writer, u"waypointMarker", waypointMarker);
    writeDashboardMember(writer, u"course", course);
    writeDashboardMember(writer, u"autoHeight", autoHeight);
    writer.endObject();
}

QByteArray DashboardInstrument::encoded() const
{
    JSONWriter writer(256);
    write(writer);
    return writer.take();
}
