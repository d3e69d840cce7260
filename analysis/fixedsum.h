#pragma once

#include <cmath>
#include <cstdint>

namespace analysis {

/// A sum of numbers from 0 to 2^63 kept in whole units of 2^-64 in 128 bits, so that it comes out the same
/// whatever the order of the additions: workers that add their parts as they finish them give the same sum
/// on any number of threads. Each addition rounds down by less than 2^-64.
class FixedSum {
public:
    void add(double value)
    {
        const double whole = std::floor(value);
        const auto high = static_cast<std::uint64_t>(whole);
        const auto low = static_cast<std::uint64_t>(std::ldexp(value - whole, 64));
        addUnits(high, low);
    }

    void add(const FixedSum &other) { addUnits(other.m_high, other.m_low); }

    double value() const { return double(m_high) + std::ldexp(double(m_low), -64); }

    bool operator==(const FixedSum &) const = default;

private:
    void addUnits(std::uint64_t high, std::uint64_t low)
    {
        m_low += low;
        m_high += high + (m_low < low ? 1 : 0);
    }

    std::uint64_t m_high = 0;
    std::uint64_t m_low = 0;
};

} // namespace analysis
