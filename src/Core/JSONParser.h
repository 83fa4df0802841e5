#pragma once

#include "Core/JSONValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace simdjson::dom {
class document;
}

/**
 * A lease on a reusable simdjson parser: a parser keeps its buffers between documents, so
 * reusing one is far cheaper than making a new one (a new one faults every page of its
 * buffers in again). A document it parsed stays valid until it parses again or the lease
 * ends. Leases nest, so code that reads a document may parse other text meanwhile; each
 * nested lease takes another parser.
 *
 * Parsers for documents up to a megabyte are this thread's. Those for larger documents
 * (a long history, a track's cache) are shared by all threads and sized by class, each
 * class a power of two of input bytes: a parser made for one document takes the next one of
 * its class without growing. At most kLargeIdleParsers of them wait, kLargeIdleBytes of input
 * in all, and those not used again within kLargeIdleRelease are let go (by the program's
 * clock, on the main thread; a process without an application keeps them, within the bound).
 */
class JSONParser
{
public:
    JSONParser();
    ~JSONParser();
    JSONParser(const JSONParser &) = delete;
    JSONParser &operator=(const JSONParser &) = delete;

    /**
     * Parses `bytes` (at most 1024 levels deep); nullptr when they are empty or not JSON, with
     * the reason in `error` when given. What one string alone spoils is read as U+FFFD in that
     * string, the rest of the document as it is: an escaped surrogate that is not half of a
     * pair, and a byte sequence that is not UTF-8. A number the reader cannot take (beyond the
     * range of a double) refuses the document; `errorPath` then names where it lies.
     */
    [[nodiscard]] const simdjson::dom::document *parse(const QByteArray &bytes, QString *error = nullptr,
                                                       QString *errorPath = nullptr);

    /** Input bytes this thread's small idle parsers can take without growing (each keeps at most a megabyte's worth). */
    [[nodiscard]] static size_t idleBytes();
    /** Input bytes the shared idle parsers of large documents can take without growing. */
    [[nodiscard]] static size_t largeIdleBytes();
    /** Lets every shared idle parser of large documents go now. */
    static void releaseLargeIdle();

    /** Documents above this many bytes are parsed by the shared parsers of large documents. */
    static constexpr size_t kKeptCapacity = 1024 * 1024;
    static constexpr size_t kLargeIdleParsers = 2;
    static constexpr size_t kLargeIdleBytes = size_t(128) * 1024 * 1024;
    static constexpr std::chrono::seconds kLargeIdleRelease{10};

    /** The tree of the value at tape position `index` of `document`; the root is at 1. */
    [[nodiscard]] static JSONValue value(const simdjson::dom::document &document, size_t index);

    /** A parser with its document; opaque outside the parser's own code. */
    struct Slot;

private:
    /** This thread's idle parsers. */
    static std::vector<std::unique_ptr<Slot>> &idleSlots();
    /** A shared idle parser of the size class of `bytes`, or a new one allocated to the class. */
    static std::unique_ptr<Slot> takeLarge(size_t bytes);
    static void keepLarge(std::unique_ptr<Slot> slot);
    /** Lets go the shared idle parsers returned by the return numbered `returned` and not taken
     *  again; true when some returned later still wait. */
    static bool releaseLargeSince(quint64 returned);
    static void scheduleRelease();

    std::unique_ptr<Slot> m_slot;
};
