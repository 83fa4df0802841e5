#pragma once

#include <QtCore/QString>

/** Helpers for building test sentences. */
namespace NMEATestSentences {
/** `body` (without leader) framed with `leader` and its correct checksum. */
inline QString withChecksum(const QString &body, QChar leader = u'$')
{
    quint8 sum = 0;
    for (const char c : body.toUtf8())
        sum ^= quint8(c);
    return leader + body + u'*' + QString::number(sum, 16).rightJustified(2, u'0').toUpper();
}
} // namespace NMEATestSentences
