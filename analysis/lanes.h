#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace analysis::lanes {

/// A score in a lane: whole numbers below 2^24 are exact in a float, and so are their sums while they stay
/// there, so floats add and compare them exactly with the fewest instructions.
using Lane = float;

/// Eight scores side by side, stored 16-byte aligned, so that a tally adds and compares all of its entities
/// at once with the vector instructions every x86-64 processor has.
struct alignas(16) Row {
    Lane value[8];
};

#if defined(__SSE2__)

struct Vec {
    __m128 low;
    __m128 high;
};

inline Vec load(const Row &row)
{
    return {_mm_load_ps(row.value), _mm_load_ps(row.value + 4)};
}

inline void store(Row &row, Vec v)
{
    _mm_store_ps(row.value, v.low);
    _mm_store_ps(row.value + 4, v.high);
}

inline Vec add(Vec a, Vec b)
{
    return {_mm_add_ps(a.low, b.low), _mm_add_ps(a.high, b.high)};
}

inline Vec subtract(Vec a, Vec b)
{
    return {_mm_sub_ps(a.low, b.low), _mm_sub_ps(a.high, b.high)};
}

inline Vec lowest(Vec a, Vec b)
{
    return {_mm_min_ps(a.low, b.low), _mm_min_ps(a.high, b.high)};
}

inline Vec everywhere(Lane value)
{
    const __m128 all = _mm_set1_ps(value);
    return {all, all};
}

/// The highest of the eight values.
inline Lane highest(Vec v)
{
    __m128 top = _mm_max_ps(v.low, v.high);
    top = _mm_max_ps(top, _mm_shuffle_ps(top, top, _MM_SHUFFLE(1, 0, 3, 2)));
    top = _mm_max_ps(top, _mm_shuffle_ps(top, top, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtss_f32(top);
}

/// Bit k set for each lane k equal to `value`.
inline unsigned equalTo(Vec v, Lane value)
{
    const __m128 wanted = _mm_set1_ps(value);
    return unsigned(_mm_movemask_ps(_mm_cmpeq_ps(v.low, wanted))) |
           unsigned(_mm_movemask_ps(_mm_cmpeq_ps(v.high, wanted))) << 4;
}

/// Bit k set for each lane k above zero.
inline unsigned aboveZero(Vec v)
{
    const __m128 zero = _mm_setzero_ps();
    return unsigned(_mm_movemask_ps(_mm_cmpgt_ps(v.low, zero))) |
           unsigned(_mm_movemask_ps(_mm_cmpgt_ps(v.high, zero))) << 4;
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

inline Vec subtract(Vec a, Vec b)
{
    for (int k = 0; k < 8; ++k)
        a.value[k] -= b.value[k];
    return a;
}

inline Vec lowest(Vec a, Vec b)
{
    for (int k = 0; k < 8; ++k)
        a.value[k] = b.value[k] < a.value[k] ? b.value[k] : a.value[k];
    return a;
}

inline Vec everywhere(Lane value)
{
    Vec all;
    for (int k = 0; k < 8; ++k)
        all.value[k] = value;
    return all;
}

inline Lane highest(Vec v)
{
    Lane top = v.value[0];
    for (int k = 1; k < 8; ++k)
        top = v.value[k] > top ? v.value[k] : top;
    return top;
}

inline unsigned equalTo(Vec v, Lane value)
{
    unsigned mask = 0;
    for (int k = 0; k < 8; ++k)
        mask |= unsigned(v.value[k] == value) << k;
    return mask;
}

inline unsigned aboveZero(Vec v)
{
    unsigned mask = 0;
    for (int k = 0; k < 8; ++k)
        mask |= unsigned(v.value[k] > 0) << k;
    return mask;
}

#endif

/// The lowest lane whose bit is set in a mask that is not empty.
inline int lowestLane(unsigned mask)
{
    return std::countr_zero(mask);
}

} // namespace analysis::lanes
