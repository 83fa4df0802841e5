#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

struct PLPalette;
class QColor;

/** The semantic tones of status colours that components, badges, buttons and banners take. */
namespace PLTone {
Q_NAMESPACE
QML_NAMED_ELEMENT(PLTone)

enum class Tone { Neutral, Brand, Ok, Warn, Danger };
Q_ENUM_NS(Tone)

/** The palette colour of `tone`: neutral draws in ink, the others in their namesakes. */
[[nodiscard]] QColor color(Tone tone, const PLPalette &palette);

} // namespace PLTone
