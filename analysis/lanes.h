#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace analysis::lanes {

/// Eight 32-bit scores side by side, stored 16-byte aligned, so that a tally adds and compares all of its
/// entities at once with the vector instructions every x86-64 processor has.
struct alignas(16) Row {
    std::int32_t value[8];
};

#if defined(__SSE2__)

struct Vec {
    __m128i low;
    __m128i high;
};

inline Vec load(const Row &row)
{
    return {_mm_load_si128(reinterpret_cast<const __m128i *>(row.value)),
            _mm_load_si128(reinterpret_cast<const __m128i *>(row.value + 4))};
}

inline void store(Row &row, Vec v)
{
    _mm_store_si128(reinterpret_cast<__m128i *>(row.value), v.low);
    _mm_store_si128(reinterpret_cast<__m128i *>(row.value + 4), v.high);
}

inline Vec add(Vec a, Vec b)
{
    return {_mm_add_epi32(a.low, b.low), _mm_add_epi32(a.high, b.high)};
}

namespace detail {
inline __m128i larger(__m128i a, __m128i b)
{
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}
inline unsigned bits(__m128i mask)
{
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(mask)));
}
} // namespace detail

/// The highest of the eight values.
inline std::int32_t highest(Vec v)
{
    __m128i top = detail::larger(v.low, v.high);
    top = detail::larger(top, _mm_shuffle_epi32(top, _MM_SHUFFLE(1, 0, 3, 2)));
    top = detail::larger(top, _mm_shuffle_epi32(top, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(top);
}

/// Bit k set for each lane k equal to `value`.
inline unsigned equalTo(Vec v, std::int32_t value)
{
    const __m128i wanted = _mm_set1_epi32(value);
    return detail::bits(_mm_cmpeq_epi32(v.low, wanted)) | detail::bits(_mm_cmpeq_epi32(v.high, wanted)) << 4;
}

/// Bit k set for each lane k above `value`.
inline unsigned above(Vec v, std::int32_t value)
{
    const __m128i limit = _mm_set1_epi32(value);
    return detail::bits(_mm_cmpgt_epi32(v.low, limit)) | detail::bits(_mm_cmpgt_epi32(v.high, limit)) << 4;
}

#else

using Vec = Row;

inline Vec load(const Row &row)
{
    return row;
}
inline void store(Row &row, Vec v)
{
    row = v;
}

inline Vec add(Vec a, Vec b)
{
    for (int k = 0; k < 8; ++k)
        a.value[k] += b.value[k];
    return a;
}

inline std::int32_t highest(Vec v)
{
    std::int32_t top = v.value[0];
    for (int k = 1; k < 8; ++k)
        top = v.value[k] > top ? v.value[k] : top;
    return top;
}

inline unsigned equalTo(Vec v, std::int32_t value)
{
    unsigned mask = 0;
    for (int k = 0; k < 8; ++k)
        mask |= unsigned(v.value[k] == value) << k;
    return mask;
}

inline unsigned above(Vec v, std::int32_t value)
{
    unsigned mask = 0;
    for (int k = 0; k < 8; ++k)
        mask |= unsigned(v.value[k] > value) << k;
    return mask;
}

#endif

/// The lowest lane whose bit is set in a mask that is not empty.
inline int lowestLane(unsigned mask)
{
    return std::countr_zero(mask);
}

} // namespace analysis::lanes
