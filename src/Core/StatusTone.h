#pragma once

#include <QtCore/QObject>

/**
 * The semantic tones of status colours that components, badges, buttons and banners take; rules
 * pick them, the design system draws them (Design/PLTone.h, which names them for the views).
 */
namespace PLTone {
Q_NAMESPACE

enum class Tone { Neutral, Brand, Ok, Warn, Danger };
Q_ENUM_NS(Tone)

} // namespace PLTone
