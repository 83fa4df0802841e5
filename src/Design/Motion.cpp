#include "Design/Motion.h"

#include <cmath>
#include <numbers>

SpringParameters Motion::spring(double responseSeconds, double dampingFraction)
{
    // SpringAnimation advances in fixed steps of h: v += spring·(target − x) − damping·v, then
    // x += v·h (unit mass). Over one step that is a linear map with determinant 1 − damping and
    // trace 2 − damping − spring·h. Choosing both so that its eigenvalues equal e^(λh) of the
    // continuous spring (natural frequency 2π/response, damping ratio ζ) makes the steps follow
    // that spring exactly at every step instead of drifting as a plain Euler step would.
    const double h = kSpringStepSeconds;
    const double omega = 2 * std::numbers::pi / responseSeconds;
    const double zeta = dampingFraction;
    const double decay = std::exp(-zeta * omega * h);
    const double oscillation = zeta < 1 ? std::cos(omega * std::sqrt(1 - zeta * zeta) * h)
                                        : std::cosh(omega * std::sqrt(zeta * zeta - 1) * h);
    const double trace = 2 * decay * oscillation;
    const double damping = 1 - decay * decay;
    return SpringParameters{(2 - damping - trace) / h, damping, 1.0};
}
