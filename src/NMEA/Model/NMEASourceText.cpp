/*
 * Builds the display texts for NMEA sources and reads the port typed by the user. The kinds line
 * takes its order from kindsInRowOrder and the console line starts with the text of rate, so a
 * change to either helper shows in both places.
 */
#include "NMEA/Model/NMEASourceText.h"

#include "Core/Fmt.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace NMEASourceText {

std::vector<NMEADataKind> kindsInRowOrder(const std::set<NMEADataKind> &kinds)
{
    // The set iterates in enum order, so the kinds are copied out and sorted again by raw value.
    std::vector<NMEADataKind> ordered(kinds.begin(), kinds.end());
    std::ranges::sort(ordered, [](NMEADataKind a, NMEADataKind b) {
        return NMEADataKinds::rawValue(a).compare(NMEADataKinds::rawValue(b), Qt::CaseSensitive) < 0;
    });
    return ordered;
}

QString kindsLine(const std::set<NMEADataKind> &kinds)
{
    QStringList labels;
    for (const NMEADataKind kind : kindsInRowOrder(kinds))
        labels.append(NMEADataKinds::label(kind));
    return labels.join(u" • "_s);
}

QString makerLine(const std::optional<QString> &maker)
{
    return maker ? u"Probablement "_s + *maker : QString();
}

QString rate(int messagesPerSecond)
{
    return QString::number(messagesPerSecond) + u" msg/s"_s;
}

std::optional<QString> recommendedId(const std::vector<NMEASourceCandidate> &results)
{
    // The first match wins, so the order of the list decides; confidence is not looked at.
    const auto tcp = std::ranges::find(results, NMEATransport::TCP, &NMEASourceCandidate::transport);
    if (tcp == results.end())
        return std::nullopt;
    return tcp->id();
}

QString consoleRates(int messagesPerSecond, int bytesPerSecond)
{
    // Dividing as double keeps the fraction: 1536 bytes give 1.5, where integer division would
    // give 1.
    return rate(messagesPerSecond) + u" · "_s + Fmt::decimal(double(bytesPerSecond) / 1024.0, 1)
        + u" KB/s"_s;
}

QString lastMessage(std::optional<double> ageSeconds)
{
    if (!ageSeconds)
        return u"En attente de données…"_s;
    // toward zero
    return u"Dernière trame : "_s + *Fmt::age(qint64(*ageSeconds), {.justNowUpTo = 1, .units = Fmt::AgeUnits::Seconds});
}

QString fileStamp(qint64 epochMs)
{
    // UTC keeps the stamp independent of the computer's time zone. Milliseconds are dropped, so
    // two times within one second give the same text.
    return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC).toString(u"yyyy-MM-dd'T'HHmmss"_s);
}

// The result is a view into the caller's text, which must outlive it.
QStringView trimBlanks(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

std::optional<quint16> port(const QString &text)
{
    QStringView digits = text;
    bool negative = false;
    if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    // Checked before toUInt, which would also accept surrounding white space. A second sign, as in
    // "+-5", fails here too.
    if (digits.isEmpty() || !std::ranges::all_of(digits, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 10);
    // "70000" fails the range, "-5" the sign test, and a number too large for uint leaves ok
    // false.
    if (!ok || value > 0xFFFF || (negative && value != 0))
        return std::nullopt;
    return quint16(value);
}

} // namespace NMEASourceText
