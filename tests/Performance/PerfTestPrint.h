#pragma once

#include "Performance/PerfCoding.h"

#include <QtCore/QString>

#include <ostream>

/** Failures show a record as its JSON text rather than as its bytes. */
template<PerfCoding::Writable T>
void PrintTo(const T &record, std::ostream *os)
{
    JSONWriter writer;
    try {
        record.write(writer);
        *os << writer.take().toStdString();
    } catch (const PerfEncodeError &) {
        *os << "<a number that is not finite>";
    }
}

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

/** JSONDecode::record and list from a text, literals included. */
template<typename T>
T perfRead(const QByteArray &text)
{
    return JSONDecode::record<T>(text);
}

template<typename T>
std::vector<T> perfList(const QByteArray &text)
{
    return JSONDecode::list<T>(text);
}
