#pragma once

#include "Core/StatusTone.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

struct PLPalette;
class QColor;

namespace PLTone {

/** The palette colour of `tone`: neutral draws in ink, the others in their namesakes. */
[[nodiscard]] QColor color(Tone tone, const PLPalette &palette);

} // namespace PLTone

/** The tones as the views name them: PLTone.Ok and the others. */
namespace PLToneQml {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(PLTone)
QML_NAMED_ELEMENT(PLTone)
} // namespace PLToneQml
