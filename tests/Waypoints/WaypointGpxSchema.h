#pragma once

#include <QtCore/QString>

/** xmllint's verdict on a GPX text against the published GPX 1.1 schema: empty when valid, else its report and the text. */
[[nodiscard]] QString waypointGpxSchemaErrors(const QString &text);
