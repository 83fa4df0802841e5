#pragma once

#include "Core/JSONDecode.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <optional>

/** The twelve kinds of boat data shown to the user; raw values "gps", "courseSpeed" and so on. */
enum class NMEADataKind : quint8 { GPS, CourseSpeed, Heading, Wind, Depth, Temperature, Environment, Attitude, Engine, Log, Route, AIS };

namespace NMEADataKinds {
inline constexpr size_t kCount = 12;

/** Every kind, in declaration order. */
[[nodiscard]] const std::array<NMEADataKind, kCount> &all();
/** The raw value, as coded in JSON: "gps", "courseSpeed", "heading", ... "ais". */
[[nodiscard]] QString rawValue(NMEADataKind kind);
/** The kind of an exact raw value (case-sensitive); none for any other text. */
[[nodiscard]] std::optional<NMEADataKind> fromRaw(QStringView raw);
/** The French label ("GPS", "Route et vitesse", ...), through the translation tables. */
[[nodiscard]] QString label(NMEADataKind kind);
} // namespace NMEADataKinds

/** A kind reads from its raw value string; any other text fails the record. */
template<>
struct JSONDecode::Reader<NMEADataKind>
{
    static NMEADataKind read(const Element &element);
};
