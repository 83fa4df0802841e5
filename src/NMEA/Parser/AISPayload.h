#pragma once

#include "NMEA/Model/AISTargetInfo.h"

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QVarLengthArray>

/** The bits of a de-armoured AIS payload, one per element (0 or 1), first bit first. */
using AISBits = QVarLengthArray<quint8, 1024>;

/**
 * Six-bit payload helpers for AIS sentences: de-armouring and the field readers of the
 * message layouts. Reads past the end count as zero bits, so a short message gives
 * zero-filled values rather than failures. Pure: no state, any thread.
 */
namespace AISPayload {
/**
 * The bits of an armoured payload: six per character from "0" up to "w", characters
 * outside that range skipped; then `fillBits` removed from the end, unless there are
 * fewer bits than that.
 */
[[nodiscard]] AISBits debitize(QStringView payload, int fillBits);
/** Bits start .. start + length - 1 as an unsigned number, first bit most significant. */
[[nodiscard]] quint64 readUInt(const AISBits &bits, qsizetype start, int length);
/** The same bits as a two's-complement number of `length` bits. */
[[nodiscard]] qint64 readInt(const AISBits &bits, qsizetype start, int length);
/**
 * Up to `characters` six-bit characters from `start` (only whole ones), cut before the
 * first "@" and trimmed of spaces; empty when nothing is left.
 */
[[nodiscard]] QString readString(const AISBits &bits, qsizetype start, int characters);
/** Six-bit text as a member: absent when empty. */
[[nodiscard]] std::optional<QString> readText(const AISBits &bits, qsizetype start, int characters);
/**
 * Speed (0.1 kn, 1023 not available), longitude and latitude (1/10,000 minute, both or
 * neither, only within ±180 and ±90), course (0.1°, below 3600) and true heading (degrees,
 * below 360) from a position report into `target`.
 */
void applyMotion(const AISBits &bits, qsizetype sogAt, qsizetype lonAt, qsizetype latAt, qsizetype cogAt,
                 qsizetype headingAt, AISTargetInfo &target);
/** Length and beam in metres from the four distances to bow, stern, port and starboard at `at`. */
void applyDimensions(const AISBits &bits, qsizetype at, AISTargetInfo &target);
} // namespace AISPayload
