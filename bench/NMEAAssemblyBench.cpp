// Assembling and checksumming a long mixed NMEA 0183 and AIS stream, as the receive path does.
#include "NMEA/Model/NMEAChecksum.h"
#include "NMEA/Model/NMEALineAssembler.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

// Generates a reproducible stream of mixed lines in memory, then cuts it into blocks of a socket
// read's size and feeds them to a line assembler, checking each sentence that comes out. The
// stream is built once and before the timed loop, so only assembly and checksums are measured.
// Each iteration starts with a new assembler, so no partial line carries over from the previous
// pass.
constexpr int kLines = 1'000'000;
// Blocks end wherever the count falls, mostly in the middle of a line, so the assembler has to
// join sentences across calls.
constexpr size_t kReadSize = 8192;

// The checksum is the XOR of the body's bytes, without the leader or the star, as two upper-case
// hex digits. Body "AB" gives 0x41 ^ 0x42 = 0x03, so leader "$" yields "$AB*03".
std::string withChecksum(const std::string &leader, const std::string &body)
{
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    static constexpr char kHex[] = "0123456789ABCDEF";
    return leader + body + '*' + kHex[sum >> 4] + kHex[sum & 15];
}

/**
 * About 60 MB of traffic: instrument sentences, AIS, tag blocks, sentences without
 * checksum or with a wrong one, glued sentences, noise, CR LF and bare LF endings.
 */
const std::string &stream()
{
    static const std::string bytes = [] {
        std::string out;
        out.reserve(size_t(kLines) * 60);
        // A fixed seed makes the stream identical on every run. It must not be zero, because this
        // xorshift generator would then return zero forever.
        quint32 state = 2463534242u;
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        for (int i = 0; i < kLines; ++i) {
            const quint32 r = next();
            // Gives a value from 0 to 359.99 with six decimals: a remainder of 12345 becomes
            // "123.450000".
            const std::string n = std::to_string(r % 36000 / 100.0);
            std::string line;
            switch (r % 10) {
            case 0: line = withChecksum("$", "GPRMC,225446,A,4916.45,N,12311.12,W,000.5," + n + ",191194,020.3,E"); break;
            case 1: line = withChecksum("$", "IIMWV," + n + ",R,12.4,N,A"); break;
            case 2: line = withChecksum("$", "IIHDT," + n + ",T"); break;
            case 3: line = withChecksum("$", "SDDBT,32.8,f,10.0,M,5.4,F"); break;
            case 4: line = withChecksum("!", "AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"); break;
            case 5: line = "\\s:rcvr,c:1700000000*5B\\" + withChecksum("!", "AIVDO,1,1,,A,B6CdCm0t3`tba35f@V9faHi7kP06,0"); break;
            case 6: line = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"; break;
            case 7: line = "$IIVHW,,T,,M," + n + ",N,,K*00"; break; // wrong checksum
            case 8: line = withChecksum("$", "IIMTW,14.5,C") + withChecksum("$", "IIXDR,P,1.013,B,BARO"); break;
            default: line = "~noise~" + withChecksum("$", "GPGLL,4916.45,N,12311.12,W,225444,A"); break;
            }
            out += line;
            // The low bit of r is also the parity of r % 10, so a given shape always has the same
            // ending: r = 17 takes case 7 and CR LF, r = 28 takes case 8 and a bare LF.
            out += (r & 1) ? "\r\n" : "\n";
        }
        return out;
    }();
    return bytes;
}

void BM_AssembleAndChecksum(benchmark::State &state)
{
    const std::string &bytes = stream();
    for (auto _ : state) {
        NMEALineAssembler assembler;
        qint64 sentences = 0;
        qint64 valid = 0;
        for (size_t offset = 0; offset < bytes.size(); offset += kReadSize) {
            // The last block is cut to what remains: 20,000 bytes would go in as 8192, 8192 and
            // 3616.
            const size_t length = std::min(kReadSize, bytes.size() - offset);
            for (const QString &sentence : assembler.feed(QByteArrayView(bytes.data() + offset, qsizetype(length)))) {
                ++sentences;
                // When the check gives no verdict, the sentence counts as valid.
                valid += NMEAChecksum::isValid(sentence).value_or(true) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(valid);
        state.counters["sentences"] = double(sentences);
    }
    // Items are generated lines, not sentences: case 8 puts two sentences on one line, so the
    // "sentences" counter need not match.
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * qint64(bytes.size()));
}

} // namespace

BENCHMARK(BM_AssembleAndChecksum)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
