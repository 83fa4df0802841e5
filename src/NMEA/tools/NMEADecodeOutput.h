#pragma once

#include "NMEA/Parser/AISParser.h"

#include <QtCore/QObject>

#include <functional>

class BoatDataStore;

/**
 * The JSON lines of the decode tool: one object per decoded AIS message and one per change
 * of a boat value in the store, in the units the store keeps (knots, metres, degrees,
 * degrees Celsius, hectopascals, nautical miles). Main thread.
 */
class NMEADecodeOutput : public QObject
{
    Q_OBJECT

public:
    using Sink = std::function<void(const QByteArray &line)>;

    /** Watches every boat value of `store`; each line goes to `sink`, without its line feed. */
    NMEADecodeOutput(BoatDataStore &store, Sink sink, QObject *parent = nullptr);

    /** Writes one decoded AIS message. */
    void writeAIS(const AISParser::Message &message);

    /**
     * {"kind":"ais","type":1,"mmsi":...,"lat":...,"sogKn":...} with the members the message
     * has. Written by hand rather than through a JSON tree: the tool writes a line for nearly
     * every input line, and a tree per line would dominate its time.
     */
    [[nodiscard]] static QByteArray aisJSON(const AISParser::Message &message);

private:
    BoatDataStore &m_store;
    Sink m_sink;
};
