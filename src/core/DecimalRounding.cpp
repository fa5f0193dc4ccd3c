#include "DecimalRounding.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

__extension__ typedef unsigned __int128 Wide128;

constexpr uint64_t kPow10[20] = {1ULL,
                                 10ULL,
                                 100ULL,
                                 1000ULL,
                                 10000ULL,
                                 100000ULL,
                                 1000000ULL,
                                 10000000ULL,
                                 100000000ULL,
                                 1000000000ULL,
                                 10000000000ULL,
                                 100000000000ULL,
                                 1000000000000ULL,
                                 10000000000000ULL,
                                 100000000000000ULL,
                                 1000000000000000ULL,
                                 10000000000000000ULL,
                                 100000000000000000ULL,
                                 1000000000000000000ULL,
                                 10000000000000000000ULL};

// Powers of ten a double holds exactly: a product or quotient with one of them
// is the nearest double to the exact result.
constexpr double kExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr uint64_t pow5(int n)
{
    uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 5;
    return p;
}

// 5^27 is the last power of five below 2^63: a 53-bit mantissa times it fits in 128 bits.
constexpr int kMaxFastPow5 = 27;

constexpr uint64_t kSmallestDigits = kPow10[14]; // 15 significant digits: 10^14 <= digits < 10^15
constexpr uint64_t kDigitsLimit = kPow10[15];

// A non-negative integer wide enough for a double times or over any power of
// ten the rounding meets (about 1250 bits): the exact path for magnitudes the
// 128-bit arithmetic cannot hold. Limbs are kept without leading zeros.
class WideInt
{
public:
    explicit WideInt(uint64_t value)
    {
        m_limbs[0] = uint32_t(value);
        m_limbs[1] = uint32_t(value >> 32);
        m_size = (value >> 32) ? 2 : value ? 1 : 0;
    }

    void multiply(uint32_t factor)
    {
        uint64_t carry = 0;
        for (int i = 0; i < m_size; ++i) {
            const uint64_t product = uint64_t(m_limbs[i]) * factor + carry;
            m_limbs[i] = uint32_t(product);
            carry = product >> 32;
        }
        if (carry)
            m_limbs[m_size++] = uint32_t(carry);
    }

    void multiplyPow10(int n)
    {
        for (; n >= 9; n -= 9)
            multiply(1000000000u);
        if (n > 0)
            multiply(uint32_t(kPow10[n]));
    }

    void shiftLeft(int bits)
    {
        if (m_size == 0 || bits <= 0)
            return;
        const int words = bits / 32;
        const int rest = bits % 32;
        if (rest) {
            uint32_t carry = 0;
            for (int i = 0; i < m_size; ++i) {
                const uint32_t limb = m_limbs[i];
                m_limbs[i] = (limb << rest) | carry;
                carry = limb >> (32 - rest);
            }
            if (carry)
                m_limbs[m_size++] = carry;
        }
        if (words) {
            for (int i = m_size - 1; i >= 0; --i)
                m_limbs[i + words] = m_limbs[i];
            for (int i = 0; i < words; ++i)
                m_limbs[i] = 0;
            m_size += words;
        }
    }

    int bitLength() const
    {
        return m_size == 0 ? 0 : (m_size - 1) * 32 + (32 - std::countl_zero(m_limbs[m_size - 1]));
    }

    int compare(const WideInt &other) const
    {
        if (m_size != other.m_size)
            return m_size < other.m_size ? -1 : 1;
        for (int i = m_size - 1; i >= 0; --i)
            if (m_limbs[i] != other.m_limbs[i])
                return m_limbs[i] < other.m_limbs[i] ? -1 : 1;
        return 0;
    }

    // *this -= other; other must not be larger.
    void subtract(const WideInt &other)
    {
        uint64_t borrow = 0;
        for (int i = 0; i < m_size; ++i) {
            const uint64_t taken = uint64_t(i < other.m_size ? other.m_limbs[i] : 0) + borrow;
            const uint64_t limb = m_limbs[i];
            m_limbs[i] = uint32_t(limb - taken);
            borrow = limb < taken ? 1 : 0;
        }
        while (m_size > 0 && m_limbs[m_size - 1] == 0)
            --m_size;
    }

private:
    std::array<uint32_t, 48> m_limbs{};
    int m_size = 0;
};

// floor(num / den) for a quotient below 2^(topBit + 1); num keeps the remainder.
uint64_t divide(WideInt &num, const WideInt &den, int topBit)
{
    uint64_t quotient = 0;
    for (int bit = topBit; bit >= 0; --bit) {
        WideInt shifted = den;
        shifted.shiftLeft(bit);
        if (num.compare(shifted) >= 0) {
            num.subtract(shifted);
            quotient |= uint64_t(1) << bit;
        }
    }
    return quotient;
}

// -1, 0 or 1: the remainder lies below, at or above half the divisor.
int againstHalf(WideInt remainder, const WideInt &divisor)
{
    remainder.shiftLeft(1);
    return remainder.compare(divisor);
}

int againstHalf(Wide128 remainder, Wide128 divisor)
{
    // divisor < 2^127 on every path, so twice the remainder does not wrap.
    const Wide128 twice = remainder << 1;
    return twice < divisor ? -1 : twice == divisor ? 0 : 1;
}

int bitLength(Wide128 value)
{
    const auto high = uint64_t(value >> 64);
    return high ? 128 - std::countl_zero(high) : 64 - std::countl_zero(uint64_t(value));
}

struct Quotient
{
    uint64_t floor = 0;
    int half = -1; // the remainder against half the divisor, as againstHalf
};

// floor(m * 2^k / 10^q) for a quotient below 2^63, and where its remainder lies.
Quotient scaledQuotient(uint64_t m, int k, int q)
{
    if (q <= 0 && -q <= kMaxFastPow5) {
        // m 2^k 10^p = (m 5^p) 2^(k+p)
        const Wide128 n = Wide128(m) * pow5(-q);
        const int shift = k - q;
        if (shift >= 0) {
            if (bitLength(n) + shift <= 63)
                return {uint64_t(n << shift), -1};
        } else if (-shift >= 120) {
            return {0, -1}; // n < 2^116: less than half of 2^-shift
        } else {
            const int right = -shift;
            const Wide128 floor = n >> right;
            if ((floor >> 63) == 0)
                return {uint64_t(floor), againstHalf(n & ((Wide128(1) << right) - 1), Wide128(1) << right)};
        }
    } else if (q > 0 && q <= 30 && k <= 70 && k >= -20) {
        Wide128 num = Wide128(m) << (k > 0 ? k : 0);
        Wide128 den = Wide128(kPow10[q > 19 ? 19 : q]) * kPow10[q > 19 ? q - 19 : 0];
        den <<= (k < 0 ? -k : 0);
        const Wide128 floor = num / den;
        if ((floor >> 63) == 0)
            return {uint64_t(floor), againstHalf(num % den, den)};
    }
    WideInt num(m);
    WideInt den(1);
    if (k >= 0)
        num.shiftLeft(k);
    else
        den.shiftLeft(-k);
    if (q >= 0)
        den.multiplyPow10(q);
    else
        num.multiplyPow10(-q);
    Quotient result;
    result.floor = divide(num, den, 62);
    result.half = againstHalf(num, den);
    return result;
}

// The double nearest to num / den (ties to even), infinity beyond the largest.
double nearestDouble(const WideInt &num, const WideInt &den)
{
    int exponent = num.bitLength() - den.bitLength() - 53;
    if (exponent < -1074)
        exponent = -1074;
    for (;;) {
        WideInt n = num;
        WideInt d = den;
        if (exponent >= 0)
            d.shiftLeft(exponent);
        else
            n.shiftLeft(-exponent);
        uint64_t mantissa = divide(n, d, 55);
        if (mantissa >= (uint64_t(1) << 53)) {
            ++exponent;
            continue;
        }
        if (mantissa < (uint64_t(1) << 52) && exponent > -1074) {
            --exponent;
            continue;
        }
        const int half = againstHalf(n, d);
        if (half > 0 || (half == 0 && (mantissa & 1)))
            ++mantissa;
        return std::ldexp(double(mantissa), exponent);
    }
}

// The double nearest to mantissa * 10^-decimals.
double scaledToDouble(uint64_t mantissa, int decimals)
{
    if (mantissa == 0)
        return 0.0;
    if (decimals >= 0 && decimals <= 22)
        return double(mantissa) / kExactPow10[decimals];
    if (decimals < 0 && decimals >= -22)
        return double(mantissa) * kExactPow10[-decimals];
    WideInt num(mantissa);
    WideInt den(1);
    if (decimals < 0)
        num.multiplyPow10(-decimals);
    else
        den.multiplyPow10(decimals);
    return nearestDouble(num, den);
}

}

namespace DecimalRounding {

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    const double magnitude = std::fabs(value);
    const double zero = value < 0 ? -0.0 : 0.0;

    // The decimal exponent of the 15-digit form is floor(log10) or one above
    // (a carry); the library's log10 may miss by one next to a power of ten.
    int exponent = int(std::floor(std::log10(magnitude)));
    const long long lowestKeep = (long long)exponent + decimals;      // exponent - 1 + 1 + decimals
    const long long highestKeep = (long long)exponent + 3 + decimals; // exponent + 2 + 1 + decimals
    if (lowestKeep >= 15)
        return value;
    if (highestKeep < 0)
        return zero;

    // magnitude = m * 2^k exactly
    int binaryExponent = 0;
    const double fraction = std::frexp(magnitude, &binaryExponent);
    const auto m = uint64_t(std::ldexp(fraction, 53));
    const int k = binaryExponent - 53;

    // The 15 significant digits, the last rounded half up.
    uint64_t digits = 0;
    for (;;) {
        const Quotient r = scaledQuotient(m, k, exponent - 14);
        if (r.floor >= kDigitsLimit) {
            ++exponent;
            continue;
        }
        if (r.floor < kSmallestDigits) {
            --exponent;
            continue;
        }
        digits = r.floor + (r.half >= 0 ? 1 : 0);
        if (digits == kDigitsLimit) {
            digits = kSmallestDigits;
            ++exponent;
        }
        break;
    }

    // Digits left of the rounding point; the rest decides, ties to even.
    const long long keep = (long long)exponent + 1 + decimals;
    if (keep >= 15)
        return value;
    if (keep < 0)
        return zero;
    const uint64_t unit = kPow10[15 - keep];
    uint64_t kept = digits / unit;
    const uint64_t rest = digits % unit;
    const uint64_t half = unit / 2;
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;
    const double rounded = scaledToDouble(kept, decimals);
    return value < 0 ? -rounded : rounded;
}

}
