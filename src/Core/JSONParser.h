#pragma once

#include "Core/JSONValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <memory>
#include <vector>

namespace simdjson::dom {
class document;
}

/**
 * A lease on one of this thread's reusable simdjson parsers: a parser keeps its buffers
 * between documents, so reusing one is far cheaper than making a new one. A document it
 * parsed stays valid until it parses again or the lease ends. Leases nest, so code that
 * reads a document may parse other text meanwhile; each nested lease takes another parser.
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
     * pair, and a byte sequence that is not UTF-8.
     */
    [[nodiscard]] const simdjson::dom::document *parse(const QByteArray &bytes, QString *error = nullptr);

    /** Input bytes this thread's idle parsers can take without growing (each keeps at most a megabyte's worth). */
    [[nodiscard]] static size_t idleBytes();

    /** The tree of the value at tape position `index` of `document`; the root is at 1. */
    [[nodiscard]] static JSONValue value(const simdjson::dom::document &document, size_t index);

private:
    struct Slot;
    /** This thread's idle parsers. */
    static std::vector<std::unique_ptr<Slot>> &idleSlots();

    std::unique_ptr<Slot> m_slot;
};
