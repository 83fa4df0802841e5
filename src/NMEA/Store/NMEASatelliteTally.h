#pragma once

#include <QtCore/QString>

#include <map>

/**
 * Satellite counts reported one constellation at a time (a GSV set or a GSA per system),
 * added up over the constellations of one epoch. An epoch ends when a constellation that
 * already reported in it opens a new report; until every constellation has reported again,
 * the sum keeps the previous epoch's count of those that have not, so the total never dips
 * while an epoch is read. A constellation silent for a whole epoch leaves the sum. Pure
 * state, no clock.
 */
class NMEASatelliteTally
{
public:
    /**
     * Takes the `count` of one report of `constellation` on `signal` (empty when the sentence
     * names none); `opensReport` is true for the first sentence of a report. Several signals
     * of one constellation see the same satellites: the largest of their counts is used.
     * Returns the sum over the constellations.
     */
    int add(const QString &constellation, const QString &signal, int count, bool opensReport);
    void clear();

private:
    struct Entry
    {
        int count = 0;
        int epoch = 0;
    };
    std::map<std::pair<QString, QString>, Entry> m_entries;
    int m_epoch = 0;
};
