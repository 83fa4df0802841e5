#include "Offline/Gzip.h"

#include "Offline/PMTiles.h"

#include <zlib.h>

#include <array>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr std::size_t kGzipHeaderBytes = 10;
constexpr std::size_t kGzipTrailerBytes = 8;
constexpr std::size_t kInflateChunk = 64 * 1024;

const char kNotGzip[] = "Données gzip invalides.";
const char kTooLarge[] = "Données compressées trop volumineuses.";
const char kBrokenStream[] = "Données compressées illisibles.";

void appendLE32(std::string &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

/** A zlib stream ended whatever way the function leaves. */
struct DeflateStream
{
    z_stream z{};
    ~DeflateStream() { deflateEnd(&z); }
};
struct InflateStream
{
    z_stream z{};
    ~InflateStream() { inflateEnd(&z); }
};

/** Where the DEFLATE stream of a member starts, after the optional header fields. */
std::size_t streamStart(std::string_view member)
{
    const auto flags = std::uint8_t(member[3]);
    std::size_t start = kGzipHeaderBytes;
    if (flags & 4)
        start = 12 + (std::size_t(std::uint8_t(member[10])) | std::size_t(std::uint8_t(member[11])) << 8);
    const auto skipText = [&] {
        const std::size_t zero = start < member.size() ? member.find('\0', start) : std::string_view::npos;
        start = zero == std::string_view::npos ? member.size() + 1 : zero + 1;
    };
    if (flags & 8)
        skipText();
    if (flags & 16)
        skipText();
    if (flags & 2)
        start += 2;
    return start;
}

} // namespace

std::uint32_t Gzip::crc32(std::string_view bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes)
        crc = table[(crc ^ std::uint8_t(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

std::string Gzip::compress(std::string_view bytes)
{
    std::optional<std::string> member = compressWithin(bytes, std::numeric_limits<std::size_t>::max());
    if (!member)
        throw CodecError(kBrokenStream); // zlib wrote past its own bound
    return std::move(*member);
}

std::optional<std::string> Gzip::compressWithin(std::string_view bytes, std::size_t maxBytes)
{
    constexpr std::size_t kFraming = kGzipHeaderBytes + kGzipTrailerBytes;
    if (maxBytes < kFraming + (bytes.empty() ? 2 : 1))
        return std::nullopt;
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", kGzipHeaderBytes);
    if (bytes.empty()) {
        out.append("\x03\x00", 2); // one final empty block with fixed codes
    } else {
        DeflateStream stream;
        if (deflateInit2(&stream.z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw CodecError(kBrokenStream);
        // Room for the whole stream, or for one byte more than the cap allows: once that byte is
        // written the member cannot fit, and the rest of the input is not compressed at all.
        const std::size_t bound = deflateBound(&stream.z, uLong(std::min<std::size_t>(bytes.size(), std::numeric_limits<uLong>::max())));
        const std::size_t room = std::min(bound, maxBytes - kFraming + 1);
        out.resize(kGzipHeaderBytes + room);
        stream.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        stream.z.next_out = reinterpret_cast<Bytef *>(out.data() + kGzipHeaderBytes);
        std::size_t inputLeft = bytes.size();
        std::size_t outputLeft = room;
        int status = Z_OK;
        for (;;) {
            // In slices: zlib counts in 32 bits.
            if (stream.z.avail_in == 0) {
                stream.z.avail_in = uInt(std::min<std::size_t>(inputLeft, std::numeric_limits<uInt>::max()));
                inputLeft -= stream.z.avail_in;
            }
            const auto outSlice = uInt(std::min<std::size_t>(outputLeft, std::numeric_limits<uInt>::max()));
            stream.z.avail_out = outSlice;
            status = deflate(&stream.z, inputLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
            outputLeft -= outSlice - stream.z.avail_out;
            if (status == Z_STREAM_END)
                break;
            if (status != Z_OK && status != Z_BUF_ERROR)
                throw CodecError(kBrokenStream);
            if (outputLeft == 0)
                return std::nullopt; // a deflateBound buffer never fills: only the cap does
        }
        const std::size_t written = room - outputLeft;
        if (written > maxBytes - kFraming)
            return std::nullopt;
        out.resize(kGzipHeaderBytes + written);
    }
    appendLE32(out, crc32(bytes));
    appendLE32(out, std::uint32_t(bytes.size()));
    return out;
}

std::string Gzip::decompress(std::string_view member, std::size_t limit)
{
    if (member.size() < kGzipHeaderBytes + kGzipTrailerBytes || member.substr(0, 3) != std::string_view("\x1f\x8b\x08", 3))
        throw PMTiles::FormatError(kNotGzip);
    const std::size_t start = streamStart(member);
    if (start > member.size() - kGzipTrailerBytes)
        throw PMTiles::FormatError(kNotGzip);
    const std::string_view deflated = member.substr(start, member.size() - kGzipTrailerBytes - start);
    std::string out;
    if (deflated.empty())
        return out;

    InflateStream stream;
    if (inflateInit2(&stream.z, -MAX_WBITS) != Z_OK)
        throw Gzip::CodecError(kBrokenStream);
    stream.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.data()));
    std::size_t inputLeft = deflated.size();
    for (;;) {
        // The output grows a chunk at a time, never past the cap plus one chunk: the member's own
        // length field is not believed.
        if (out.size() > limit)
            throw PMTiles::FormatError(kTooLarge);
        const std::size_t had = out.size();
        out.resize(had + kInflateChunk);
        stream.z.next_out = reinterpret_cast<Bytef *>(out.data() + had);
        stream.z.avail_out = uInt(kInflateChunk);
        if (stream.z.avail_in == 0 && inputLeft > 0) {
            const auto slice = uInt(std::min<std::size_t>(inputLeft, std::numeric_limits<uInt>::max()));
            stream.z.avail_in = slice;
            inputLeft -= slice;
        }
        const int status = inflate(&stream.z, Z_NO_FLUSH);
        out.resize(had + (kInflateChunk - stream.z.avail_out));
        if (status == Z_STREAM_END)
            break;
        const bool inputEnded = stream.z.avail_in == 0 && inputLeft == 0;
        if (status != Z_OK || (inputEnded && stream.z.avail_out != 0))
            throw Gzip::CodecError(kBrokenStream); // broken, or cut before its last block
    }
    if (out.size() > limit)
        throw PMTiles::FormatError(kTooLarge);
    return out;
}
