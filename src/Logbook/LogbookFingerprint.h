#pragma once

#include "Core/JSONValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

struct LogbookJournal;

/**
 * The fingerprint of a journal: the SHA-256, in lower-case hex, of one canonical JSON text
 * of what the journal records (entries and their corrections, periodic positions, day
 * summaries, identity, voyage sheet, period, cadence) and of the title printed with it.
 * The text is what ECMAScript's JSON.stringify writes for that content with every object's
 * keys sorted by UTF-16 code units, so that anyone can compute it again from the journal's
 * reply (scripts/logbook-fingerprint). Pure: no state, any thread.
 */
namespace LogbookFingerprint {

/** The tag of this canonical form, under "format". */
inline constexpr char kFormat[] = "pelorin-livre-de-bord/1";

/** The SHA-256 of the canonical text of the journal's content. */
[[nodiscard]] QString fingerprint(const QString &title, const LogbookJournal &journal);
/**
 * The canonical text of the content, written straight from the raw reply: the ten keys of
 * the record with typed fallbacks, entries and corrections reduced to the keys they keep.
 */
[[nodiscard]] QByteArray canonicalContent(const QString &title, const LogbookJournal &journal);
/** The content as a tree (read back from its canonical text). */
[[nodiscard]] JSONValue content(const QString &title, const LogbookJournal &journal);
/** An entry object reduced to the keys that make the record; any other value as it is. */
[[nodiscard]] JSONValue entryContent(const JSONValue &entry);
/** The canonical text in UTF-8: no whitespace, keys by UTF-16 units, numbers and texts as ECMAScript writes them. */
[[nodiscard]] QByteArray canonicalJSON(const JSONValue &value);
/** ECMAScript's Number::toString of a finite number, "0" for either zero, "null" for NaN and infinities. */
[[nodiscard]] QByteArray jsNumber(double value);
/** The quoted text as JSON.stringify writes it, in UTF-8 (a lone surrogate as its \u escape). */
[[nodiscard]] QByteArray jsString(QStringView text);
/** SHA-256 of the bytes, 64 lower-case hex digits. */
[[nodiscard]] QString sha256Hex(const QByteArray &bytes);

} // namespace LogbookFingerprint
