#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

/**
 * The parameters of a SpringAnimation, the Qt Quick form of a spring given by its
 * response and damping fraction.
 */
struct SpringParameters
{
    Q_GADGET
    QML_VALUE_TYPE(springParameters)
    Q_PROPERTY(double spring MEMBER spring CONSTANT)
    Q_PROPERTY(double damping MEMBER damping CONSTANT)
    Q_PROPERTY(double mass MEMBER mass CONSTANT)

public:
    double spring = 0;
    double damping = 0;
    double mass = 1;

    friend bool operator==(const SpringParameters &, const SpringParameters &) = default;
};

/** Conversions of motion curves for Qt Quick animations. Pure: any thread. */
namespace Motion {

/** SpringAnimation integrates in fixed steps of this many seconds. */
inline constexpr double kSpringStepSeconds = 0.016;

/**
 * SpringAnimation parameters for a unit-mass spring that settles like one of period
 * `responseSeconds` and damping ratio `dampingFraction` (1 = critically damped).
 */
[[nodiscard]] SpringParameters spring(double responseSeconds, double dampingFraction);

} // namespace Motion
