#include "Dashboard/DashboardLayout.h"

#include "Core/JSONWriter.h"

void DashboardLayout::write(JSONWriter &writer) const
{
    writer.beginObject();
    writer.key(u"version");
    writer.number(version);
    writer.key(u"pages");
    writer.beginArray();
    for (const DashboardPage &page : pages)
        page.write(writer);
    writer.endArray();
    writer.endObject();
}

QByteArray DashboardLayout::encoded() const
{
    // About 200 bytes per instrument: one allocation for a full page.
    JSONWriter writer(qsizetype(64 + 200 * pages.size() * 8));
    write(writer);
    return writer.take();
}
