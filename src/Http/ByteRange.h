#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/**
 * The first range of an HTTP Range header ("bytes=…") read against a file of `size` bytes:
 * the one reader of byte ranges for the program's origin server and the stand-in account
 * server. Plain C++, no state: any thread.
 */
struct ByteRange
{
    enum class Kind
    {
        Absent, ///< no usable range (another unit, a malformed or backwards range): the whole file answers
        Unsatisfiable, ///< a well-formed range with no byte inside the file
        Span, ///< `first` … `last`, both inclusive and inside the file
    };

    Kind kind = Kind::Absent;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    /** The list asks for more than one range; only the first was read. */
    bool several = false;

    /**
     * Reads "bytes=" (exactly) and a comma-separated list whose empty items are skipped; the
     * first item is "a-b", "a-" or "-n" in decimal digits alone. A number too long for 64
     * bits is larger than any file: a start past the end, an end or a suffix to the end.
     */
    [[nodiscard]] static ByteRange parse(std::string_view header, std::uint64_t size);

    /** The Content-Range value: "bytes a-b/size" for a span, else a star in place of "a-b". */
    [[nodiscard]] std::string contentRange(std::uint64_t size) const;
    [[nodiscard]] std::uint64_t length() const { return kind == Kind::Span ? last - first + 1 : 0; }
};
