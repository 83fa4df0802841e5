#pragma once

#include <QtCore/QString>

/** The system clipboard. Main thread. */
namespace PLPasteboard {
/** Replaces the clipboard's content with `text` as plain text. */
void copy(const QString &text);
} // namespace PLPasteboard
