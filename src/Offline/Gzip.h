#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

/**
 * Gzip members (RFC 1952) around raw DEFLATE (RFC 1951) from zlib with a negative window: the
 * compression of a PMTiles archive's directories and metadata, and of gzip tiles. Pure, any
 * thread; the CRC table is built once on first use.
 */
namespace Gzip {

/** A failure of zlib itself (a broken DEFLATE stream, no memory): `what()` is the French text. */
class CodecError : public std::runtime_error
{
public:
    explicit CodecError(const std::string &message) : std::runtime_error(message) {}
};

/** The CRC-32 of RFC 1952, a byte at a time over a 256-entry table; 0 for no bytes. */
[[nodiscard]] std::uint32_t crc32(std::string_view bytes);

/** One gzip member: the 10-byte header (no name, no time), the DEFLATE stream, CRC and length. */
[[nodiscard]] std::string compress(std::string_view bytes);
/**
 * The member `compress` writes, or none when it would be longer than `maxBytes`: the input is
 * compressed only until the output passes that length.
 */
[[nodiscard]] std::optional<std::string> compressWithin(std::string_view bytes, std::size_t maxBytes);

/**
 * The bytes of one gzip member. Throws `PMTiles::FormatError` for a buffer that is no member
 * ("Données gzip invalides.") or inflates past `limit` bytes ("Données compressées trop
 * volumineuses.", the inflate stopping there), and `CodecError` for a broken stream. The
 * trailer's CRC and length are not checked: the length is never trusted for an allocation.
 */
[[nodiscard]] std::string decompress(std::string_view member, std::size_t limit);

} // namespace Gzip
