// Our own sinf, atan2f, ... (engine/base/trig.cpp): the C library's answers at the edges, the
// correctly rounded result nearly always, and the program's definitions the ones a shared library
// (Bullet) binds to.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

std::int64_t ulps(float a, float b) {
    std::int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    if (ia < 0) ia = INT32_MIN - ia;
    if (ib < 0) ib = INT32_MIN - ib;
    return std::llabs(static_cast<std::int64_t>(ia) - ib);
}

// Same value and, for zeros, the same sign; NaN matches NaN.
void expect_same(float got, float want, const char* what) {
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << what << " gave " << got;
        return;
    }
    EXPECT_EQ(got, want) << what;
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << what << " has the wrong sign of zero";
}

TEST(Trig, EdgesAsTheCLibraryDefinesThem) {
    const float pi = 3.14159265f, pio2 = 1.57079633f, pio4 = 0.785398163f;
    const struct {
        const char* what;
        float got, want;
    } cases[] = {
        {"atan2(+0, +0)", atan2f(0.0f, 0.0f), 0.0f},
        {"atan2(-0, +0)", atan2f(-0.0f, 0.0f), -0.0f},
        {"atan2(+0, -0)", atan2f(0.0f, -0.0f), pi},
        {"atan2(-0, -1)", atan2f(-0.0f, -1.0f), -pi},
        {"atan2(1, 0)", atan2f(1.0f, 0.0f), pio2},
        {"atan2(-1, -0)", atan2f(-1.0f, -0.0f), -pio2},
        {"atan2(inf, inf)", atan2f(kInf, kInf), pio4},
        {"atan2(-inf, -inf)", atan2f(-kInf, -kInf), -3 * pio4},
        {"atan2(-1, inf)", atan2f(-1.0f, kInf), -0.0f},
        {"atan2(1, -inf)", atan2f(1.0f, -kInf), pi},
        {"atan2(nan, 1)", atan2f(kNan, 1.0f), kNan},
        {"atan(-inf)", atanf(-kInf), -pio2},
        {"sin(-0)", sinf(-0.0f), -0.0f},
        {"sin(inf)", sinf(kInf), kNan},
        {"cos(0)", cosf(0.0f), 1.0f},
        {"tan(-0)", tanf(-0.0f), -0.0f},
        {"asin(1)", asinf(1.0f), pio2},
        {"asin(-0)", asinf(-0.0f), -0.0f},
        {"asin(1.5)", asinf(1.5f), kNan},
        {"acos(1)", acosf(1.0f), 0.0f},
        {"acos(-1)", acosf(-1.0f), pi},
        {"acos(-2)", acosf(-2.0f), kNan},
        {"hypot(nan, inf)", hypotf(kNan, kInf), kInf},
        {"hypot(3, -4)", hypotf(3.0f, -4.0f), 5.0f},
    };
    for (const auto& c : cases) expect_same(c.got, c.want, c.what);
    float s = 1, co = 1;
    sincosf(-0.0f, &s, &co);
    expect_same(s, -0.0f, "sincos(-0).sin");
    expect_same(co, 1.0f, "sincos(-0).cos");
}

// Against the double functions of the C library (which we leave alone) rounded to float: never
// more than one unit off, and the same in all but a handful of cases.
TEST(Trig, RoundsAsTheDoubleResultDoes) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> angle(-40.0f, 40.0f), unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> tiny(-1e-3f, 1e-3f);
    constexpr int kN = 100000;
    struct Fn {
        const char* name;
        float (*ours)(float, float);
        double (*ref)(double, double);
        bool in_unit;
    };
    const Fn fns[] = {
        {"sin", [](float x, float) { return sinf(x); },
         [](double x, double) { return std::sin(x); }, false},
        {"cos", [](float x, float) { return cosf(x); },
         [](double x, double) { return std::cos(x); }, false},
        {"tan", [](float x, float) { return tanf(x); },
         [](double x, double) { return std::tan(x); }, false},
        {"atan", [](float x, float) { return atanf(x); },
         [](double x, double) { return std::atan(x); }, false},
        {"atan2", [](float y, float x) { return atan2f(y, x); },
         [](double y, double x) { return std::atan2(y, x); }, false},
        {"asin", [](float x, float) { return asinf(x); },
         [](double x, double) { return std::asin(x); }, true},
        {"acos", [](float x, float) { return acosf(x); },
         [](double x, double) { return std::acos(x); }, true},
    };
    for (const Fn& f : fns) {
        int off = 0;
        std::int64_t worst = 0;
        for (int i = 0; i < kN; ++i) {
            // A tenth of the inputs near zero, where the series and the signs matter most.
            const float a = i % 10 == 0 ? tiny(gen) : f.in_unit ? unit(gen) : angle(gen);
            const float b = angle(gen);
            const float want = static_cast<float>(f.ref(a, b));
            const std::int64_t e = ulps(f.ours(a, b), want);
            off += e != 0;
            worst = std::max(worst, e);
        }
        EXPECT_LE(worst, 1) << f.name;
        EXPECT_LE(off, kN / 10000)
            << f.name << ": " << off << " of " << kN << " not rounded as the double";
    }
}

// Bullet is a shared library here: it must bind to these definitions, not to libm's.
TEST(Trig, TheProgramsDefinitionsComeFirst) {
    const struct {
        const char* name;
        void* ours;
    } fns[] = {{"sinf", reinterpret_cast<void*>(&sinf)},
               {"cosf", reinterpret_cast<void*>(&cosf)},
               {"sincosf", reinterpret_cast<void*>(&sincosf)},
               {"atan2f", reinterpret_cast<void*>(&atan2f)},
               {"acosf", reinterpret_cast<void*>(&acosf)},
               {"asinf", reinterpret_cast<void*>(&asinf)}};
    for (const auto& f : fns) EXPECT_EQ(dlsym(RTLD_DEFAULT, f.name), f.ours) << f.name;
}

}  // namespace
