#pragma once

#include <cstdint>
#include <optional>
#include <string>

/** A single byte range of a file of `size` bytes: the first and last byte, or nothing to send. */
struct ByteRange
{
    bool satisfiable = true;
    std::int64_t first = 0;
    std::int64_t last = 0;

    /** The range of a "bytes=a-b", "bytes=a-" or "bytes=-n" header; nullopt (the whole file) for any other form. */
    [[nodiscard]] static std::optional<ByteRange> parse(const std::string &header, std::int64_t size);
};
