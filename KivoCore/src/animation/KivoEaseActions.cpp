/*
 * Easing curves, each mapping a time t from 0 to d onto a value that starts at b and ends at b +
 * c. The In forms start slowly, the Out forms end slowly, and the InOut forms split at d / 2 so
 * that each half covers c / 2. The bounce curves share two plain helpers that call one another.
 * Most curves expect t within [0, d].
 */
#include "KivoCore/KivoEaseActions.h"

#include <cmath>
#include <numbers>

// The expressions are kept exactly as the curves are defined (including the exact comparisons at the
// ends), so that eased positions match to the last bit wherever the curves are used.
namespace {

// The bounce curves build on one another: plain functions, so a bounce costs no shared-instance
// lookup or virtual call per eased value.
double bounceOut(double t, double b, double c, double d) {
    // Four bands of u, each a parabola. At u = 1 the last band applies: u becomes 0.125 / 2.75,
    // 7.5625 times its square is 0.015625, and adding 0.984375 gives exactly 1, so the result is b
    // + c. At u = 0 the first band gives b.
    const double k = 7.5625;
    double u = t / d;
    if (u < 1 / 2.75) return b + c * k * u * u;
    if (u < 2 / 2.75) {
        u -= 1.5 / 2.75;
        return b + c * (k * u * u + 0.75);
    }
    if (u < 2.5 / 2.75) {
        u -= 2.25 / 2.75;
        return b + c * (k * u * u + 0.9375);
    }
    u -= 2.625 / 2.75;
    return b + c * (k * u * u + 0.984375);
}

// Runs bounceOut backwards in time from d - t and subtracts it from the end. At t = 0 this is b +
// c - (0 + c) = b.
double bounceIn(double t, double b, double c, double d) { return b + c - bounceOut(d - t, 0, c, d); }

}  // namespace

double KivoBackIn::ease(double t, double b, double c, double d) const {
    double u = t / d;
    return b + c * u * u * (2.70158 * u - 1.70158);
}
double KivoBackOut::ease(double t, double b, double c, double d) const {
    double w = t / d - 1;
    return b + c * (w * w * (2.70158 * w + 1.70158) + 1);
}
double KivoBackInOut::ease(double t, double b, double c, double d) const {
    // v runs from 0 to 2. The first half covers c / 2, and the second half, with w from -1 to 0,
    // adds the other c / 2. At v = 2, w = 0 gives (c / 2) * 2 = c.
    double v = t / (d / 2);
    if (v < 1) return b + (c / 2) * v * v * (3.5949095 * v - 2.5949095);
    double w = v - 2;
    return b + (c / 2) * (w * w * (3.5949095 * w + 2.5949095) + 2);
}

double KivoBounceOut::ease(double t, double b, double c, double d) const { return bounceOut(t, b, c, d); }
double KivoBounceIn::ease(double t, double b, double c, double d) const { return bounceIn(t, b, c, d); }
double KivoBounceInOut::ease(double t, double b, double c, double d) const {
    // Each half feeds 2t, or 2t - d, over the full d and halves the result, so the second half
    // starts at b + c / 2.
    if (t < d / 2) return b + bounceIn(2 * t, 0, c, d) / 2;
    return b + c / 2 + bounceOut(2 * t - d, 0, c, d) / 2;
}

double KivoCircIn::ease(double t, double b, double c, double d) const {
    // Only t within [0, d] works here: outside it, 1 - u * u goes negative and std::sqrt returns
    // NaN.
    double u = t / d;
    return b - c * (std::sqrt(1 - u * u) - 1);
}
double KivoCircOut::ease(double t, double b, double c, double d) const {
    double w = t / d - 1;
    return b + c * std::sqrt(1 - w * w);
}
double KivoCircInOut::ease(double t, double b, double c, double d) const {
    double v = t / (d / 2);
    if (v < 1) return b - (c / 2) * (std::sqrt(1 - v * v) - 1);
    double w = v - 2;
    return b + (c / 2) * (std::sqrt(1 - w * w) + 1);
}

double KivoCubicIn::ease(double t, double b, double c, double d) const {
    double u = t / d;
    return b + c * u * u * u;
}
double KivoCubicOut::ease(double t, double b, double c, double d) const {
    double w = t / d - 1;
    return b + c * (w * w * w + 1);
}
double KivoCubicInOut::ease(double t, double b, double c, double d) const {
    double v = t / (d / 2);
    if (v < 1) return b + (c / 2) * v * v * v;
    double w = v - 2;
    return b + (c / 2) * (w * w * w + 2);
}

double KivoElasticIn::ease(double t, double b, double c, double d) const {
    // The formula alone misses both ends, so the ends are returned as they are. At t = 0 it would
    // give b - c * (1/1024) * sin(-7.1667π), which is b - c / 2048, not b.
    if (t == 0) return b;
    double u = t / d;
    if (u == 1) return b + c;
    double p = 0.3 * d, s = p / 4;
    return b - c * std::pow(2, 10 * (u - 1)) * std::sin(((u - 1) * d - s) * 2 * std::numbers::pi / p);
}
double KivoElasticOut::ease(double t, double b, double c, double d) const {
    if (t == 0) return b;
    double u = t / d;
    if (u == 1) return b + c;
    double p = 0.3 * d, s = p / 4;
    return b + c + c * std::pow(2, -10 * u) * std::sin((u * d - s) * 2 * std::numbers::pi / p);
}
double KivoElasticInOut::ease(double t, double b, double c, double d) const {
    if (t == 0) return b;
    double v = t / (d / 2);
    if (v == 2) return b + c;
    // In this form p is 0.45 d, and w counts from the midpoint, so each half's power of two is 1
    // where the halves meet.
    double p = 0.3 * 1.5 * d, s = p / 4, w = v - 1;
    if (v < 1) return b - (c / 2) * std::pow(2, 10 * w) * std::sin((w * d - s) * 2 * std::numbers::pi / p);
    return b + c + (c / 2) * std::pow(2, -10 * w) * std::sin((w * d - s) * 2 * std::numbers::pi / p);
}

double KivoExpoIn::ease(double t, double b, double c, double d) const {
    // At t = 0 the formula would give b + c / 1024, so b is returned exactly. In the same way,
    // ExpoOut returns b + c at t = d, where its formula would fall short by c / 1024.
    return t == 0 ? b : b + c * std::pow(2, 10 * (t / d - 1));
}
double KivoExpoOut::ease(double t, double b, double c, double d) const {
    return t == d ? b + c : b + c * (1 - std::pow(2, -10 * t / d));
}
double KivoExpoInOut::ease(double t, double b, double c, double d) const {
    if (t == 0) return b;
    if (t == d) return b + c;
    double v = t / (d / 2);
    if (v < 1) return b + (c / 2) * std::pow(2, 10 * (v - 1));
    return b + (c / 2) * (2 - std::pow(2, -10 * (v - 1)));
}

// All three linear forms are the same straight line from b to b + c.
double KivoLinearIn::ease(double t, double b, double c, double d) const { return b + c * t / d; }
double KivoLinearOut::ease(double t, double b, double c, double d) const { return b + c * t / d; }
double KivoLinearInOut::ease(double t, double b, double c, double d) const { return b + c * t / d; }

double KivoQuadIn::ease(double t, double b, double c, double d) const {
    double u = t / d;
    return b + c * u * u;
}
double KivoQuadOut::ease(double t, double b, double c, double d) const {
    double u = t / d;
    return b - c * u * (u - 2);
}
double KivoQuadInOut::ease(double t, double b, double c, double d) const {
    double v = t / (d / 2);
    if (v < 1) return b + (c / 2) * v * v;
    // Unlike the other InOut forms, w here is v - 1. At v = 2, w = 1 and w(w - 2) - 1 = -2, so the
    // result is b + c.
    double w = v - 1;
    return b - (c / 2) * (w * (w - 2) - 1);
}

double KivoQuartIn::ease(double t, double b, double c, double d) const {
    double u = t / d;
    return b + c * u * u * u * u;
}
double KivoQuartOut::ease(double t, double b, double c, double d) const {
    double w = t / d - 1;
    return b - c * (w * w * w * w - 1);
}
double KivoQuartInOut::ease(double t, double b, double c, double d) const {
    double v = t / (d / 2);
    if (v < 1) return b + (c / 2) * v * v * v * v;
    double w = v - 2;
    // w^4 is never negative, so the second half subtracts it. At v = 1, w = -1 gives -(c / 2)(1 -
    // 2) = c / 2, which meets the first half.
    return b - (c / 2) * (w * w * w * w - 2);
}

double KivoQuintIn::ease(double t, double b, double c, double d) const {
    double u = t / d;
    return b + c * u * u * u * u * u;
}
double KivoQuintOut::ease(double t, double b, double c, double d) const {
    double w = t / d - 1;
    return b + c * (w * w * w * w * w + 1);
}
double KivoQuintInOut::ease(double t, double b, double c, double d) const {
    double v = t / (d / 2);
    if (v < 1) return b + (c / 2) * v * v * v * v * v;
    double w = v - 2;
    return b + (c / 2) * (w * w * w * w * w + 2);
}

double KivoSineIn::ease(double t, double b, double c, double d) const {
    return b + c - c * std::cos(t / d * (std::numbers::pi / 2));
}
double KivoSineOut::ease(double t, double b, double c, double d) const {
    return b + c * std::sin(t / d * (std::numbers::pi / 2));
}
double KivoSineInOut::ease(double t, double b, double c, double d) const {
    // One cosine covers the whole duration: t = 0 gives b, and t = d gives cos(π) = -1, so the
    // result is b + c.
    return b - (c / 2) * (std::cos(std::numbers::pi * t / d) - 1);
}
