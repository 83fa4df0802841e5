#include "Dashboard/DashboardPage.h"

#include "Core/JSONWriter.h"

void DashboardPage::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"id");
    writer.string(id);
    writer.key(u"name");
    writer.string(name);
    writer.key(u"mode");
    writer.string(mode);
    writer.key(u"instruments");
    writer.beginArray();
    for (const DashboardInstrument &instrument : instruments)
        instrument.write(writer);
    writer.endArray();
    writer.endObject();
}
