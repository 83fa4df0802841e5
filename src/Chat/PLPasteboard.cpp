#include "Chat/PLPasteboard.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

void PLPasteboard::copy(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}
