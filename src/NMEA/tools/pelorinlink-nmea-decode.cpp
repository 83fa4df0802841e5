// pelorinlink-nmea-decode: reads NMEA 0183 and AIS lines on standard input, feeds them
// through the program's line assembler, parsers and boat data store, and writes one JSON
// object per line on standard output for every decoded AIS message and every change of a
// boat value. The lines are one source, as a connection's are in the program. Exit status 0,
// 1 when standard input cannot be read, 2 for an argument it does not know.
//
//   pelorinlink-nmea-decode < LOG > DECODED.jsonl      (--help says so)
#include "Core/Clock.h"
#include "NMEA/Model/NMEAChecksum.h"
#include "NMEA/Model/NMEALineAssembler.h"
#include "NMEA/Parser/AISParser.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"
#include "NMEA/tools/NMEADecodeOutput.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include <cstdio>
#include <vector>

namespace {

constexpr size_t kReadSize = 64 * 1024;

/** Standard output through one large buffer: a line per decoded item adds up fast. */
class Output
{
public:
    Output() { m_buffer.reserve(qsizetype(2 * kReadSize)); }
    ~Output() { flush(); }
    void write(const QByteArray &line)
    {
        m_buffer.append(line);
        m_buffer.append('\n');
        if (m_buffer.size() >= qsizetype(kReadSize))
            flush();
    }
    void flush()
    {
        std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), stdout);
        std::fflush(stdout);
        m_buffer.resize(0); // keeps the storage for the next batch
    }

private:
    QByteArray m_buffer;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser arguments;
    arguments.setApplicationDescription(QStringLiteral(
        "Reads NMEA 0183 and AIS lines on standard input (one source, as a connection of the program)\n"
        "and writes one JSON object a line on standard output:\n"
        "  {\"kind\":\"ais\",\"type\":…,\"mmsi\":…,\"own\":…, and the fields decoded} for each AIS message,\n"
        "  {\"kind\":\"boat\",\"field\":…,\"value\":…} for each change of a boat value.\n"
        "Exit status 0, 1 when standard input cannot be read, 2 for an argument it does not know.\n\n"
        "Example: pelorinlink-nmea-decode < ais.log > decoded.jsonl"));
    arguments.addHelpOption();
    if (!arguments.parse(app.arguments())) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(arguments.errorText()), qPrintable(arguments.helpText()));
        return 2;
    }
    if (arguments.isSet(QStringLiteral("help")))
        arguments.showHelp(0);
    if (!arguments.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "pelorinlink-nmea-decode takes no file: give the lines on standard input.\n\n%s",
                     qPrintable(arguments.helpText()));
        return 2;
    }
    Output output;
    BoatDataStore store;
    NMEADecodeOutput decoded(store, [&output](const QByteArray &line) { output.write(line); });
    NMEALineAssembler assembler;
    AISParser ais;
    const Clock &clock = Clock::shared();
    // Standard input is one connection, so one source, whatever talkers its lines name: the
    // program parses a connection's lines so.
    const QString source = QStringLiteral("stdin");

    // The sentences of one read arrived together: they share its time, as a connection's
    // sentences of one packet would (reading the clock for each cost more than decoding some).
    const auto ingest = [&](const QStringList &sentences) {
        const NMEAInstant now = NMEAInstant::now(clock);
        for (const QString &sentence : sentences) {
            if (sentence.startsWith(u'!')) {
                if (const std::optional<AISParser::Message> message = ais.decode(sentence, now)) {
                    decoded.writeAIS(*message);
                    AISParser::apply(*message, store, now);
                }
            } else {
                NMEA0183Parser::parse(sentence, store, now, source);
            }
            store.markMessage(NMEAChecksum::isValid(sentence).value_or(true), now);
        }
    };

    std::vector<char> buffer(kReadSize);
    size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), stdin)) > 0)
        ingest(assembler.feed(QByteArrayView(buffer.data(), qsizetype(read))));
    ingest(assembler.feed("\n")); // a last line without its line feed still counts
    return std::ferror(stdin) ? 1 : 0;
}
