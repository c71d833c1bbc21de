#include "shared/persistence/SeededRandom.h"

#include <cfloat>

#include "shared/foundation/WrapArithmetic.h"

// The float Range is part of the contract between parties, so its arithmetic must be plain single
// precision with one rounding per operation. Wider intermediates (x87) or fast-math reordering would
// change the bits; fused multiply-add is switched off for the whole build.
static_assert(FLT_EVAL_METHOD == 0, "float expressions must be evaluated in single precision");
#if defined(__FAST_MATH__)
#error "the seeded generators need IEEE float arithmetic; do not build them with -ffast-math"
#endif

namespace rampion {
namespace {

using namespace seeded_random_constants;

using wrap::Abs;
using wrap::Add;
using wrap::Mul;
using wrap::Sub;
// Remainder truncating towards zero; x % -1 would trap for INT32_MIN, and its value is 0.
int32_t Rem(int32_t x, int32_t m) {
    if (m == -1) return 0;
    return x % m;
}

constexpr int32_t kModulus = 2147483647;  // 2^31 - 1
constexpr int32_t kQ = 127773;
constexpr int32_t kR = 2836;

}  // namespace

Random1::Random1(int32_t s1, int32_t s2) : seed1(Add(Rem(s1, 2147483646), 1)), seed2(s2) {}

Random1::~Random1() {
    seed1 = 0;
    seed2 = 0;
}

int32_t Random1::Next() {
    // Schrage's method keeps 16807 * seed1 mod (2^31 - 1) inside 32 bits.
    seed1 = Sub(Mul(16807, seed1 % kQ), Mul(kR, seed1 / kQ));
    if (seed1 <= 0) seed1 = Add(seed1, kModulus);
    seed2 = Add(Mul(seed2, static_cast<int32_t>(kMixingMultiplier)),
                    static_cast<int32_t>(kRandom1Addend));
    return seed1 ^ seed2;
}

int32_t Random1::Next(int32_t maxValue) {
    if (maxValue == 0) return 0;
    return Abs(Rem(Next(), maxValue));
}

int32_t Random1::Range(int32_t rangeFrom, int32_t rangeTo) {
    if (rangeFrom == rangeTo) return 0;
    return Add(rangeFrom, Rem(Abs(Next()), Sub(rangeTo, rangeFrom)));
}

float Random1::Range(float rangeFrom, float rangeTo) {
    // Each step rounds to float on its own: the conversion, the scaling by 2^-31 (exact), the
    // width, the product and the sum.
    const float u = static_cast<float>(Abs(Next())) * 0x1p-31f;
    const float width = rangeTo - rangeFrom;
    return rangeFrom + width * u;
}

Random2::Random2(int32_t s) : seed(s == 0 ? kZeroReplacement : s) {}
Random2::~Random2() { seed = 0; }

int32_t Random2::Next() {
    seed = Add(Mul(seed, static_cast<int32_t>(kMixingMultiplier)),
                   static_cast<int32_t>(kRandom2Addend));
    return seed;
}

Random3::Random3(int32_t s) : seed(s == 0 ? kZeroReplacement : s) {}
Random3::~Random3() { seed = 0; }

int32_t Random3::Next() const {
    return static_cast<int32_t>(static_cast<uint32_t>(seed) << 1);
}

}  // namespace rampion
