// Lighting with sun and sky, eight vertices at once in 512-bit vectors. Every step is the portable
// kernel's own IEEE operation in the same order (no fused multiply-add: this file is built with
// contraction off, and the target leaves FMA out), and every branch of it is a per-lane selection, so
// the colours are the same bit for bit.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "core/terrain/heightbased_lighting_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUARNEL_WIDE_LIGHTING 1
#include <immintrin.h>
// GCC takes the intrinsics' deliberately undefined pass-through operands for uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

namespace quarnel {

#if QUARNEL_WIDE_LIGHTING

bool WideSunAndSkyAvailable() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
}

namespace {

constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;

// One bit per lane for the eight bytes of `bytes` that are not zero.
[[gnu::target("avx512f,avx512bw,avx512vl")]] inline __mmask8 NonZeroBytes(std::uint64_t bytes) {
    const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(bytes));
    return static_cast<__mmask8>(_mm_test_epi8_mask(v, v));
}

std::uint64_t EightBytes(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The slope along one axis: half the difference of both neighbours, the difference to the one there
// is, or 0 with none.
[[gnu::target("avx512f,avx512dq,avx512bw,avx512vl")]] inline __m512d Slope(__m512d h, __mmask8 plus, __mmask8 minus,
                                                                          __m512d hPlus, __m512d hMinus) {
    const __m512d difference =
        _mm512_sub_pd(_mm512_mask_blend_pd(plus, h, hPlus), _mm512_mask_blend_pd(minus, h, hMinus));
    const __m512d both = _mm512_mask_blend_pd(static_cast<__mmask8>(plus & minus), difference,
                                              _mm512_mul_pd(difference, _mm512_set1_pd(0.5)));
    return _mm512_maskz_mov_pd(static_cast<__mmask8>(plus | minus), both);
}

}  // namespace

[[gnu::target("avx512f,avx512dq,avx512bw,avx512vl")]] void LightSunAndSkyRowsWide(
    const TMap& map, const tLightingSettings& s, int x0, int x1, int first, int last, std::span<tLightColor> light) {
    const int count = std::clamp(s.LevelCount, 1, kLightingLevels);
    // The levels as eight-entry tables, looked up per lane by the level index.
    alignas(64) std::array<double, 8> levelHeights{};
    alignas(64) std::array<std::array<double, 8>, 3> levelChannels{};
    for (int k = 0; k < count; ++k) {
        levelHeights[k] = s.LevelHeights[k];
        for (int c = 0; c < 3; ++c) levelChannels[c][k] = double(ColorChannel(s.LevelColors[k], c));
    }
    const __m512d heightTable = _mm512_load_pd(levelHeights.data());
    __m512d channelTable[3];
    __m512d top[3], sky[3], sun[3];
    for (int c = 0; c < 3; ++c) {
        channelTable[c] = _mm512_load_pd(levelChannels[c].data());
        top[c] = _mm512_set1_pd(double(ColorChannel(s.TopLight, c)));
        sky[c] = _mm512_set1_pd(double(ColorChannel(s.SkyLight, c)));
        sun[c] = _mm512_set1_pd(double(ColorChannel(s.SunLight, c)));
    }
    const __m512d direction[3] = {_mm512_set1_pd(double(s.SunDirection[0])), _mm512_set1_pd(double(s.SunDirection[1])),
                                  _mm512_set1_pd(double(s.SunDirection[2]))};
    const __m512d lowest = _mm512_set1_pd(levelHeights[0]);
    const __m512d highest = _mm512_set1_pd(levelHeights[count - 1]);
    const __m512d zero = _mm512_setzero_pd();
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d infinity = _mm512_set1_pd(std::numeric_limits<double>::infinity());
    const __m512d eighth = _mm512_set1_pd(1.0 / 128);  // dividing by 128 and multiplying by this agree exactly
    const __m512d channelMax = _mm512_set1_pd(255.0);
    const __m512d roundShift = _mm512_set1_pd(4503599627370496.0);  // 2^52, as RoundToChannel
    const __m512d dz = _mm512_set1_pd(double(map.Stretch));
    const __m512i oneIndex = _mm512_set1_epi64(1);
    const __m256i reservedByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));

    // Eight zero entries after the row, so that eight cells can be read from any column.
    std::vector<std::uint8_t> below, row;
    FillCellRow(map, first - 1, below, 8);
    const std::ptrdiff_t stride = map.SizeX;
    for (int y = first; y < last; ++y) {
        FillCellRow(map, y, row, 8);
        const bool hasUp = y + 1 < map.SizeY;
        const bool hasDown = y > 0;
        for (int x = x0; x < x1; x += 8) {
            const int lanes = std::min(8, x1 - x);
            const __mmask8 valid = static_cast<__mmask8>((1u << lanes) - 1);
            // Neighbours are read only where they lie inside the grid; a lane uses one only where a
            // triangle reaches it, which implies that.
            const int rightLanes = std::clamp(map.SizeX - 1 - x, 0, 8);
            const __mmask8 rightInside = static_cast<__mmask8>(valid & ((1u << rightLanes) - 1));
            const std::size_t i = map.Index(x, y);
            const float* heights = map.Heights.data() + i;
            const __m256 own = _mm256_maskz_loadu_ps(valid, heights);
            // In the first column the left neighbours are the lanes' own heights moved up by one.
            const __m256 ownLeft =
                x == 0 ? _mm256_castsi256_ps(_mm256_alignr_epi32(_mm256_castps_si256(own), _mm256_setzero_si256(), 7))
                       : _mm256_maskz_loadu_ps(valid, heights - 1);
            const __m512d h = _mm512_cvtps_pd(own);
            const __m512d hRight = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(rightInside, heights + 1));
            const __m512d hLeft = _mm512_cvtps_pd(ownLeft);
            const __m512d hUp = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(hasUp ? valid : 0, hasUp ? heights + stride : heights));
            const __m512d hDown =
                _mm512_cvtps_pd(_mm256_maskz_loadu_ps(hasDown ? valid : 0, hasDown ? heights - stride : heights));

            // The base colour between the levels.
            __m512d base[3];
            if (count == 1) {
                for (int c = 0; c < 3; ++c) base[c] = _mm512_set1_pd(levelChannels[c][0]);
            } else {
                __m512d hc = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(h, lowest, _CMP_NGE_UQ), h, lowest);
                hc = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(hc, highest, _CMP_GT_OQ), hc, highest);
                __m512i k = _mm512_setzero_si512();
                for (int j = 1; j < count - 1; ++j) {
                    const __mmask8 above = _mm512_cmp_pd_mask(hc, _mm512_set1_pd(levelHeights[j]), _CMP_GT_OQ);
                    k = _mm512_mask_add_epi64(k, above, k, oneIndex);
                }
                const __m512i k1 = _mm512_add_epi64(k, oneIndex);
                const __m512d l0 = _mm512_permutexvar_pd(k, heightTable);
                const __m512d l1 = _mm512_permutexvar_pd(k1, heightTable);
                const __m512d fromLow = _mm512_sub_pd(hc, l0);
                const __m512d toHigh = _mm512_sub_pd(l1, hc);
                const __m512d span = _mm512_sub_pd(l1, l0);
                for (int c = 0; c < 3; ++c) {
                    const __m512d c0 = _mm512_permutexvar_pd(k, channelTable[c]);
                    const __m512d c1 = _mm512_permutexvar_pd(k1, channelTable[c]);
                    base[c] = _mm512_div_pd(_mm512_add_pd(_mm512_mul_pd(fromLow, c1), _mm512_mul_pd(toHigh, c0)), span);
                }
            }

            // The slopes from the triangles around each vertex.
            const std::uint64_t cell = EightBytes(row.data() + x + 1);
            const std::uint64_t leftCell = EightBytes(row.data() + x);
            const std::uint64_t belowCell = EightBytes(below.data() + x + 1);
            const std::uint64_t belowLeftCell = EightBytes(below.data() + x);
            const __mmask8 right = NonZeroBytes((cell & kLowBits) | ((belowCell >> 1) & kLowBits));
            const __mmask8 left = NonZeroBytes((leftCell & kLowBits) | ((belowLeftCell >> 1) & kLowBits));
            const __mmask8 up = NonZeroBytes(((cell >> 1) & kLowBits) | (leftCell & kLowBits));
            const __mmask8 down = NonZeroBytes(((belowCell >> 1) & kLowBits) | (belowLeftCell & kLowBits));
            const __m512d dx = Slope(h, right, left, hRight, hLeft);
            const __m512d dy = Slope(h, up, down, hUp, hDown);

            // The unit normal; flat where its length is zero or not finite.
            const __m512d length = _mm512_sqrt_pd(
                _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy)), _mm512_mul_pd(dz, dz)));
            const __mmask8 usable = static_cast<__mmask8>(_mm512_cmp_pd_mask(length, zero, _CMP_GT_OQ) &
                                                          _mm512_cmp_pd_mask(length, infinity, _CMP_LT_OQ));
            const __m512d nx = _mm512_maskz_mov_pd(usable, _mm512_div_pd(dx, length));
            const __m512d ny = _mm512_maskz_mov_pd(usable, _mm512_div_pd(dy, length));
            const __m512d nz = _mm512_mask_blend_pd(usable, one, _mm512_div_pd(dz, length));

            const __m512d dot = _mm512_add_pd(
                _mm512_add_pd(_mm512_mul_pd(nx, direction[0]), _mm512_mul_pd(ny, direction[1])),
                _mm512_mul_pd(nz, direction[2]));
            const __m512d lam = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(dot, zero, _CMP_GT_OQ), dot);

            __m256i channels[3];
            for (int c = 0; c < 3; ++c) {
                const __m512d lit =
                    _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(top[c], nz), sky[c]), _mm512_mul_pd(sun[c], lam));
                const __m512d value = _mm512_mul_pd(_mm512_mul_pd(base[c], lit), eighth);
                // RoundToChannel: below 0 or not a number gives 0, above 255 gives 255, halves to even.
                __m512d limited = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(value, zero, _CMP_GT_OQ), value);
                limited = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(limited, channelMax, _CMP_GT_OQ), limited, channelMax);
                channels[c] = _mm512_cvttpd_epi32(_mm512_sub_pd(_mm512_add_pd(limited, roundShift), roundShift));
            }
            tLightColor* out = light.data() + i;
            const __m256i kept = _mm256_and_si256(_mm256_maskz_loadu_epi32(valid, out), reservedByte);
            const __m256i colors =
                _mm256_or_si256(_mm256_or_si256(channels[0], _mm256_slli_epi32(channels[1], 8)),
                                _mm256_or_si256(_mm256_slli_epi32(channels[2], 16), kept));
            _mm256_mask_storeu_epi32(out, valid, colors);
        }
        std::swap(below, row);
    }
}

#else

bool WideSunAndSkyAvailable() { return false; }

void LightSunAndSkyRowsWide(const TMap& map, const tLightingSettings& settings, int x0, int x1, int first, int last,
                            std::span<tLightColor> light) {
    LightSunAndSkyRowsPortable(map, settings, x0, x1, first, last, light);
}

#endif

}  // namespace quarnel
