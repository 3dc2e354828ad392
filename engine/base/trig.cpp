// The C library's single-precision trigonometry, our own: sinf, cosf, sincosf, tanf, asinf,
// acosf, atanf, atan2f and hypotf. Debian's glibc and emscripten's musl round these differently
// in the last bit, and one bit is enough for a zombie to take another path, so a recording made
// in one build would replay differently in another. Defined here under the C names, they stand in
// for the C library's in our code and in Bullet's (statically in the browser; natively the
// program's definitions come ahead of libm's for the shared Bullet too).
//
// Each works in double precision from the float argument, with nothing but +, -, *, / and sqrt,
// which IEEE 754 rounds the same everywhere (no fused multiply-add: -ffp-contract=off), and
// rounds once to float at the end: so the result is the same bits in every build, and within
// half a unit in the last place but for inputs within about 1e-16 of a halfway point.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979311600e+00;    // nearest double to pi
constexpr double kPio2 = 1.57079632679489655800e+00;  // nearest double to pi / 2
constexpr double kPio4 = 7.85398163397448278999e-01;  // nearest double to pi / 4
constexpr double k2Opi = 6.36619772367581382433e-01;  // 2 / pi
// pi / 2 as a 33-bit head and the rest, so k * head is exact for the k of any float below 2^20.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Lo = 6.07710050650619224932e-11;
// 2^19 * pi / 2: past it the two-part reduction loses bits; such angles are far outside a game's.
constexpr double kReduceLimit = 823549.6;

// sin(r) and cos(r) for |r| <= pi / 4 + a little: Taylor series, the first term left out well
// below double precision (r^17 / 17! < 5e-17).
double sin_kernel(double r) {
    const double z = r * r;
    const double p =
        1.0 / 6227020800.0 -
        z * (1.0 / 1307674368000.0 - z * (1.0 / 355687428096000.0));  // 1/13!, 1/15!, 1/17!
    const double q =
        -1.0 / 6.0 +
        z * (1.0 / 120.0 +
             z * (-1.0 / 5040.0 + z * (1.0 / 362880.0 + z * (-1.0 / 39916800.0 + z * p))));
    return r + r * z * q;
}

double cos_kernel(double r) {
    const double z = r * r;
    const double p = 1.0 / 479001600.0 -
                     z * (1.0 / 87178291200.0 - z * (1.0 / 20922789888000.0));  // 1/12!, 14!, 16!
    const double q =
        1.0 / 24.0 + z * (-1.0 / 720.0 + z * (1.0 / 40320.0 + z * (-1.0 / 3628800.0 + z * p)));
    return 1.0 - 0.5 * z + z * z * q;
}

// x = k * pi / 2 + r with |r| <= pi / 4 (a little more past the reduction limit); k mod 4.
int reduce(double x, double& r) {
    if (std::fabs(x) <= kPio4) {
        r = x;
        return 0;
    }
    if (std::fabs(x) > kReduceLimit) x = std::fmod(x, 4 * kPio2);  // exact, if not pi's own
    const double k = std::nearbyint(x * k2Opi);
    r = (x - k * kPio2Hi) - k * kPio2Lo;
    return static_cast<int>(static_cast<std::int64_t>(k) & 3);
}

void sincos_d(float x, double& s, double& c) {
    double r;
    const int k = reduce(static_cast<double>(x), r);
    const double sr = sin_kernel(r), cr = cos_kernel(r);
    switch (k) {
        case 0:
            s = sr, c = cr;
            break;
        case 1:
            s = cr, c = -sr;
            break;
        case 2:
            s = -sr, c = -cr;
            break;
        default:
            s = -cr, c = sr;
            break;
    }
}

// atan(t) for any double t, inf included.
double atan_d(double t) {
    if (std::isnan(t)) return t;
    const bool neg = std::signbit(t);
    double a = std::fabs(t);
    double base = 0;
    bool invert = false;
    if (a > 1) {  // atan t = pi/2 - atan(1/t)
        a = 1 / a;
        invert = true;
    }
    if (a > 0.41421356237309503) {  // past tan(pi/8): atan a = pi/4 + atan((a-1)/(a+1))
        a = (a - 1) / (a + 1);
        base = kPio4;
    }
    // Halve the angle once (atan u = 2 atan(u / (1 + sqrt(1 + u^2)))) so |u| <= 0.2, and the
    // series' terms fall below double precision by u^25.
    const double u = a / (1 + std::sqrt(1 + a * a));
    const double z = u * u;
    double sum = 0;
    for (int n = 12; n >= 1; --n) sum = z * (1.0 / (2 * n + 1) - sum);
    double v = base + 2 * (u - u * sum);
    if (invert) v = kPio2 - v;
    return neg ? -v : v;
}

float to_float(double d) {
    return static_cast<float>(d);
}

}  // namespace

extern "C" {

float sinf(float x) {
    if (std::isinf(x)) return x - x;        // nan
    if (std::fabs(x) < 0x1p-12f) return x;  // sin x = x to float precision; keeps -0
    double s, c;
    sincos_d(x, s, c);
    return to_float(s);
}

float cosf(float x) {
    if (std::isinf(x)) return x - x;
    double s, c;
    sincos_d(x, s, c);
    return to_float(c);
}

// Its own, not sinf and cosf: GCC would turn that pair back into a call to sincosf.
void sincosf(float x, float* s, float* c) {
    if (std::isinf(x)) {
        *s = *c = x - x;
        return;
    }
    double sd, cd;
    sincos_d(x, sd, cd);
    *s = std::fabs(x) < 0x1p-12f ? x : to_float(sd);
    *c = to_float(cd);
}

float tanf(float x) {
    if (std::isinf(x)) return x - x;
    if (std::fabs(x) < 0x1p-12f) return x;
    double s, c;
    sincos_d(x, s, c);
    return to_float(s / c);
}

float atanf(float x) {
    return to_float(atan_d(static_cast<double>(x)));
}

float atan2f(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double yd = y, xd = x;
    if (y == 0) {  // +-0, or +-pi from the negative side (the sign of zero counts)
        if (std::signbit(x)) return std::signbit(y) ? to_float(-kPi) : to_float(kPi);
        return y;
    }
    if (x == 0) return y > 0 ? to_float(kPio2) : to_float(-kPio2);
    if (std::isinf(x)) {
        if (std::isinf(y)) {
            const double v = x > 0 ? kPio4 : 3 * kPio4;
            return to_float(y > 0 ? v : -v);
        }
        if (x > 0) return y > 0 ? 0.0f : -0.0f;
        return to_float(y > 0 ? kPi : -kPi);
    }
    if (std::isinf(y)) return to_float(y > 0 ? kPio2 : -kPio2);
    double a = atan_d(yd / xd);
    if (x < 0) a += y > 0 ? kPi : -kPi;
    return to_float(a);
}

float asinf(float x) {
    if (std::isnan(x)) return x;
    if (std::fabs(x) > 1) return (x - x) / (x - x);  // nan
    const double xd = x;
    // 1 - x^2 is exact in double for a float x.
    return to_float(atan_d(xd / std::sqrt(1 - xd * xd)));
}

float acosf(float x) {
    if (std::isnan(x)) return x;
    if (std::fabs(x) > 1) return (x - x) / (x - x);
    const double xd = x;
    // acos x = 2 atan(sqrt((1 - x) / (1 + x))); both sums are exact for a float x.
    return to_float(2 * atan_d(std::sqrt((1 - xd) / (1 + xd))));
}

float hypotf(float x, float y) {
    if (std::isinf(x) || std::isinf(y)) return INFINITY;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double xd = x, yd = y;
    return to_float(std::sqrt(xd * xd + yd * yd));  // the squares are exact in double
}

}  // extern "C"
