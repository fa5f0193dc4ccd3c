/*
 * Amount holds an exact rational number (GMP mpq) behind a Value it owns. Text is parsed as a
 * plain decimal with an optional exponent, and doubles go in through their decimal text, so 0.1
 * becomes exactly 1/10. Arithmetic is exact, rounding is to a number of decimals with ties to
 * even, and text output is the exact decimal, or 20 places when there is no finite one. AmountSum
 * adds doubles, integers and Amounts without losing precision. It uses a 128-bit count of
 * millionths where it can, and otherwise per-exponent integer sums and an exact rest, which
 * total() combines.
 */
#include "Amount.h"

#include "NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <gmpxx.h>

// The exact value; each constructor shown allocates one, so m_value is never null for a
// constructed Amount.
struct Amount::Value
{
    mpq_class q;
};

namespace {

// 10^exponent as an exact big integer.
mpz_class powerOfTen(unsigned long exponent)
{
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), 10, exponent);
    return result;
}

// Exponents beyond this are not amounts; refusing them keeps a typed "1e999999999"
// from taking the machine's memory.
constexpr long kMaxExponent = 4000;

std::optional<mpq_class> parseDecimal(const QString &text)
{
    // Sign, integer digits, optional fraction and optional exponent of at most 9 digits; no group
    // separators, spaces inside, or decimal comma.
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d{1,9}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    // Rejects texts with no digits, such as "", "-" or ".".
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    long exponent = match.captured(4).isEmpty() ? 0 : match.captured(4).toLong();
    // Folds the fraction into the exponent. For "-1.25e2": exponent 2 − 2 = 0, digits "125", value
    // 125, negated to −125.
    exponent -= fraction.size();
    const QString digits = whole + fraction;
    mpz_class numerator(digits.toStdString(), 10);
    // Zero returns before the bound check, so "0e999999999" is accepted as 0.
    if (numerator == 0)
        return mpq_class(0);
    // After folding in the fraction, the exponent must lie between −4400 and 4000.
    if (exponent > kMaxExponent || exponent < -kMaxExponent - 400)
        return std::nullopt;
    mpq_class value;
    if (exponent >= 0)
        value = mpq_class(numerator * powerOfTen(static_cast<unsigned long>(exponent)));
    else
        value = mpq_class(numerator, powerOfTen(static_cast<unsigned long>(-exponent)));
    // The quotient is reduced, e.g. 125/100 becomes 5/4; mpq arithmetic expects reduced values.
    value.canonicalize();
    if (match.captured(1) == QLatin1String("-"))
        value = -value;
    return value;
}

// Infinity, NaN and zero become 0; otherwise the double's own text is parsed, and 0 is returned if
// it does not match.
mpq_class fromDoubleText(double value, QString text)
{
    if (!std::isfinite(value) || value == 0.0)
        return mpq_class(0);
    const std::optional<mpq_class> parsed = parseDecimal(text);
    return parsed ? *parsed : mpq_class(0);
}

// Number of decimals of a finite decimal form, or -1 when there is none.
long finiteDecimals(const mpz_class &denominator)
{
    // The denominator must be 2^a·5^b, which needs max(a, b) places: 8 = 2^3 gives 3 (1/8 =
    // 0.125), 40 gives 3, and 3 gives −1.
    mpz_class rest = denominator;
    long twos = 0;
    long fives = 0;
    while (mpz_divisible_ui_p(rest.get_mpz_t(), 2)) {
        rest /= 2;
        ++twos;
    }
    while (mpz_divisible_ui_p(rest.get_mpz_t(), 5)) {
        rest /= 5;
        ++fives;
    }
    if (rest != 1)
        return -1;
    return std::max(twos, fives);
}

// |value| scaled by 10^decimals and rounded ties to even, as an integer.
mpz_class roundedScaled(const mpq_class &value, long decimals)
{
    // Works on the magnitude, so callers put the sign back. For example, 2.5 at 0 decimals has
    // floor 2, remainder exactly 1/2 and an even floor, giving 2, while 3.5 gives 4. Negative
    // decimals divide: 1250 at −2 is 12.5, which gives 12.
    mpq_class scaled = abs(value);
    if (decimals >= 0)
        scaled *= mpq_class(powerOfTen(static_cast<unsigned long>(decimals)));
    else
        scaled /= mpq_class(powerOfTen(static_cast<unsigned long>(-decimals)));
    mpz_class floorPart;
    mpz_fdiv_q(floorPart.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    const mpq_class remainder = scaled - mpq_class(floorPart);
    const int half = cmp(remainder, mpq_class(1, 2));
    if (half > 0 || (half == 0 && mpz_odd_p(floorPart.get_mpz_t())))
        ++floorPart;
    return floorPart;
}

QString scaledToText(const mpz_class &magnitude, long decimals, bool negative, bool trimZeros)
{
    QString digits = QString::fromStdString(magnitude.get_str(10));
    if (decimals > 0) {
        // Pads so that one digit stays before the point: magnitude 5 at 3 decimals gives "0005"
        // and then "0.005".
        if (digits.size() <= decimals)
            digits.prepend(QString(decimals - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
        // Trimming turns "0.500" into "0.5" and "1.000" into "1".
        if (trimZeros) {
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            if (digits.endsWith(QLatin1Char('.')))
                digits.chop(1);
        }
    }
    // No sign on a zero magnitude, so a value rounding to nothing prints "0", never "-0".
    if (negative && magnitude != 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

} // namespace

Amount::Amount() : m_value(std::make_unique<Value>()) {}
Amount::Amount(std::unique_ptr<Value> value) : m_value(std::move(value)) {}
Amount::Amount(const Amount &other) : m_value(std::make_unique<Value>(*other.m_value)) {}
Amount &Amount::operator=(const Amount &other)
{
    // Assigns into the Value already owned instead of allocating a new one.
    if (this != &other)
        m_value->q = other.m_value->q;
    return *this;
}
Amount::~Amount() = default;

// Wraps an exact value; only members can reach the private constructor.
#define AMOUNT_OF(q) Amount(std::make_unique<Value>(Value{q}))

Amount Amount::fromInteger(qint64 value)
{
    mpz_class z;
    mpz_set_si(z.get_mpz_t(), static_cast<long>(value));
    return AMOUNT_OF(mpq_class(z));
}

Amount Amount::fromDouble(double value)
{
    // The shortest text that reads back as the double, so 0.1 is stored as 1/10 and not as the
    // binary fraction.
    return AMOUNT_OF(fromDoubleText(value, QString::number(value, 'g', QLocale::FloatingPointShortest)));
}

Amount Amount::fromDouble15(double value)
{
    // Rounds to 15 significant digits first: 0.1+0.2 gives 0.3 here, but 0.30000000000000004
    // through fromDouble.
    return AMOUNT_OF(fromDoubleText(value, QString::number(value, 'g', 15)));
}

std::optional<Amount> Amount::parse(const QString &text)
{
    const std::optional<mpq_class> parsed = parseDecimal(text);
    if (!parsed)
        return std::nullopt;
    return AMOUNT_OF(*parsed);
}

Amount Amount::fromVariant(const QVariant &value)
{
    // Null and invalid variants give zero.
    if (value.isNull() || !value.isValid())
        return Amount();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        // A Bool becomes 0 or 1.
        return fromInteger(value.toLongLong());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const std::optional<Amount> parsed = parse(value.toString());
        // A text that does not parse gives zero, not an error.
        return parsed ? *parsed : Amount();
    }
    default:
        return fromDouble(value.toDouble());
    }
}

// Each operator gives a new exact value; nothing is rounded.
Amount Amount::operator+(const Amount &other) const { return AMOUNT_OF(m_value->q + other.m_value->q); }
Amount Amount::operator-(const Amount &other) const { return AMOUNT_OF(m_value->q - other.m_value->q); }
Amount Amount::operator*(const Amount &other) const { return AMOUNT_OF(m_value->q * other.m_value->q); }
Amount Amount::operator-() const { return AMOUNT_OF(-m_value->q); }
Amount &Amount::operator+=(const Amount &other)
{
    m_value->q += other.m_value->q;
    return *this;
}
Amount &Amount::operator-=(const Amount &other)
{
    m_value->q -= other.m_value->q;
    return *this;
}
bool Amount::operator==(const Amount &other) const { return m_value->q == other.m_value->q; }
std::strong_ordering Amount::operator<=>(const Amount &other) const
{
    const int c = cmp(m_value->q, other.m_value->q);
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

int Amount::sign() const { return sgn(m_value->q); }
Amount Amount::abs() const { return AMOUNT_OF(::abs(m_value->q)); }

Amount Amount::rounded(int decimals) const
{
    // The sign is put back after rounding the magnitude, so ties go to even on both sides: −2.5
    // gives −2. rounded(−2) of 1250 gives 1200.
    mpz_class magnitude = roundedScaled(m_value->q, decimals);
    if (sgn(m_value->q) < 0)
        magnitude = -magnitude;
    mpq_class result;
    if (decimals >= 0)
        result = mpq_class(magnitude, powerOfTen(static_cast<unsigned long>(decimals)));
    else
        result = mpq_class(magnitude * powerOfTen(static_cast<unsigned long>(-decimals)));
    result.canonicalize();
    return AMOUNT_OF(result);
}

long Amount::digitCount() const
{
    // The larger digit count of numerator and denominator; mpz_sizeinbase may report one more than
    // the true count.
    return long(std::max(mpz_sizeinbase(m_value->q.get_num_mpz_t(), 10), mpz_sizeinbase(m_value->q.get_den_mpz_t(), 10)));
}

double Amount::toDouble() const
{
    // strtod rounds a decimal text correctly; 40 significant digits of a value
    // with no finite decimal form are more than a double holds.
    return toText().toDouble();
}

bool Amount::isStorable() const
{
    // True only when the double reads back as exactly this value: 0.1 passes, but 1/3 does not,
    // since its double reads back as 0.3333333333333333.
    const double d = toDouble();
    return std::isfinite(d) && fromDouble(d) == *this;
}

QString Amount::toText() const
{
    // A finite decimal is written exactly (1/8 gives "0.125"). Otherwise the value is rounded at
    // 20 places and trailing zeros are trimmed, so 1/3 gives twenty 3s after the point.
    const long decimals = finiteDecimals(m_value->q.get_den());
    if (decimals < 0)
        return scaledToText(roundedScaled(m_value->q, 20), 20, sgn(m_value->q) < 0, true);
    const mpz_class magnitude = roundedScaled(m_value->q, decimals);
    return scaledToText(magnitude, decimals, sgn(m_value->q) < 0, true);
}

QString Amount::toDisplayText() const
{
    const double d = toDouble();
    if (std::isfinite(d))
        return NumberText::general(d);
    // Beyond a double: 15 significant digits of the exact value, as 'g' writes them.
    mpz_class whole;
    // Example: 10^400 has a 401-digit integer part, giving exponent 400. Rounding at 14 − 400 =
    // −386 places leaves 10^14, a 15-digit "100000000000000". Trimmed to "1", this gives "1e+400".
    mpz_tdiv_q(whole.get_mpz_t(), m_value->q.get_num_mpz_t(), m_value->q.get_den_mpz_t());
    long exponent = long(mpz_sizeinbase(whole.get_mpz_t(), 10)) - 1;
    if (mpz_cmpabs(whole.get_mpz_t(), powerOfTen(static_cast<unsigned long>(exponent)).get_mpz_t()) < 0)
        --exponent; // sizeinbase may count one digit too many
    QString digits = QString::fromStdString(roundedScaled(m_value->q, 14 - exponent).get_str(10));
    // E.g. 9.999999999999999e400 rounds up to 16 digits; one zero is dropped and the exponent
    // rises.
    if (digits.size() > 15) { // rounded up to the next power of ten
        digits.chop(1);
        ++exponent;
    }
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.size() > 1)
        digits.insert(1, QLatin1Char('.'));
    return (sgn(m_value->q) < 0 ? QStringLiteral("-") : QString()) + digits + QStringLiteral("e+")
        + QString::number(exponent);
}

QString Amount::toFixed(int decimals) const
{
    // Negative decimals count as 0, and zeros are kept: toFixed(4) of 1.5 gives "1.5000".
    const int d = std::max(decimals, 0);
    return scaledToText(roundedScaled(m_value->q, d), d, sgn(m_value->q) < 0, false);
}

QString Amount::notStorableMessage(const QString &what)
{
    return what + QStringLiteral("的数值过大或位数过多,无法精确保存,请重新输入");
}

// ---- AmountSum

namespace {

// A 128-bit integer, a GCC extension.
__extension__ using Wide = __int128;

mpz_class toMpz(Wide value)
{
    const bool negative = value < 0;
    __extension__ using UWide = unsigned __int128;
    // Negates in unsigned arithmetic, so the most negative value still has a magnitude. The two
    // 64-bit halves then go in separately, because the mpz constructor takes an unsigned long.
    const UWide magnitude = negative ? UWide(0) - UWide(value) : UWide(value);
    mpz_class result(static_cast<unsigned long>(magnitude >> 64));
    result <<= 64;
    result += static_cast<unsigned long>(magnitude & ~0UL);
    return negative ? mpz_class(-result) : result;
}

} // namespace

// One integer sum per decimal exponent: a double's shortest form is an integer
// of at most 17 digits times a power of ten, and 2^127 holds 10^21 of those.
// A column of money uses a few exponents, so they are kept in a short list.
struct AmountSum::Parts
{
    // The bucket's value is sum × 10^exponent.
    struct Bucket {
        int exponent;
        Wide sum;
    };
    // Up to four exponents are kept without a heap allocation.
    QVarLengthArray<Bucket, 4> buckets;
    // The exact sum of every Amount added.
    mpq_class rest;

    void add(int exponent, Wide digits)
    {
        // Linear search: the same exponent is merged, and a new one is appended.
        for (Bucket &b : buckets)
            if (b.exponent == exponent) {
                b.sum += digits;
                return;
            }
        buckets.append(Bucket{exponent, digits});
    }
};

AmountSum::AmountSum() = default;
AmountSum::AmountSum(const AmountSum &other)
    : m_millionths(other.m_millionths)
    , m_parts(other.m_parts ? std::make_unique<Parts>(*other.m_parts) : nullptr)
    , m_count(other.m_count)
{
}

AmountSum::Parts &AmountSum::parts()
{
    if (!m_parts)
        m_parts = std::make_unique<Parts>();
    return *m_parts;
}

AmountSum &AmountSum::operator=(const AmountSum &other)
{
    if (this != &other) {
        m_millionths = other.m_millionths;
        m_parts = other.m_parts ? std::make_unique<Parts>(*other.m_parts) : nullptr;
        m_count = other.m_count;
    }
    return *this;
}
AmountSum::~AmountSum() = default;

void AmountSum::add(double value)
{
    // Infinite, NaN and zero values are counted but add nothing.
    ++m_count;
    if (!std::isfinite(value) || value == 0.0)
        return;
    // Fast path for what money and quantities mostly are: the fewest decimals
    // k <= 6 whose decimal reads back as the value is its shortest form. Below
    // 2^50 the scaled product is off by less than 1/8, so rounding it finds
    // that decimal whenever there is one; and a decimal with fewer places,
    // scaled to the most places below 2^50, is found there with trailing
    // zeros. So one test at the most places decides; those zeros stay in the
    // integer, which leaves the sum as it is and saves dividing.
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    static constexpr qint64 kScales[] = {1000000, 100000, 10000, 1000, 100, 10, 1};
    const double magnitude = std::fabs(value);
    int k = 6;
    // For 12.34, scaling by 10^6 stays below 2^50, so k = 6, and 12340000/10^6 reads back, so
    // 12340000 millionths are added. For 1e12, k falls to 3 and the digits are scaled by 1000.
    while (k >= 0 && magnitude * kPowers[k] >= 1125899906842624.0) // 2^50
        --k;
    if (k >= 0) {
        const double digits = std::nearbyint(value * kPowers[k]);
        // For values such as 1/3 or 0.1234567, the rounded digits do not read back, so they take
        // the exact path below.
        if (digits / kPowers[k] == value) {
            // Below 2^50 times 10^6: 2^57 of these fit.
            m_millionths += Wide(static_cast<qint64>(digits)) * kScales[k];
            return;
        }
    }
    char text[40];
    // The shortest scientific form, e.g. 0.1234567 as "1.234567e-01": digits 1234567, count 7,
    // exponent −1. This goes into the bucket for −1 − 6 = −7.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    qint64 digits = 0;
    int count = 0;
    const char *c = text;
    const bool negative = *c == '-';
    if (negative)
        ++c;
    for (; c < written.ptr && *c != 'e'; ++c)
        if (*c != '.') {
            digits = digits * 10 + (*c - '0');
            ++count;
        }
    int exponent = 0;
    // Skips the 'e' and any '+', which from_chars does not accept.
    std::from_chars(c + 1 + (c[1] == '+'), written.ptr, exponent);
    parts().add(exponent - (count - 1), negative ? -Wide(digits) : Wide(digits));
}

void AmountSum::add(qint64 value)
{
    ++m_count;
    // Integers go straight into millionths.
    m_millionths += Wide(value) * 1000000;
}

void AmountSum::add(const Amount &value)
{
    ++m_count;
    // An Amount always goes into the exact rest, creating the parts.
    parts().rest += value.m_value->q;
}

void AmountSum::add(const AmountSum &other)
{
    // Merges counts and millionths, then merges buckets by exponent and adds the other rest.
    m_count += other.m_count;
    m_millionths += other.m_millionths;
    if (!other.m_parts)
        return;
    Parts &mine = parts();
    for (const Parts::Bucket &bucket : other.m_parts->buckets)
        mine.add(bucket.exponent, bucket.sum);
    if (other.m_parts->rest != 0)
        mine.rest += other.m_parts->rest;
}

double AmountSum::toDouble() const
{
    // Millionths below 2^53 and 10^6 are doubles exactly, and a quotient of
    // two doubles is the nearest double to the exact one.
    if (!m_parts && m_millionths > -(Wide(1) << 53) && m_millionths < (Wide(1) << 53))
        return double(static_cast<qint64>(m_millionths)) / 1e6;
    // Otherwise the exact total, converted through its decimal text.
    return total().toDouble();
}

Amount AmountSum::total() const
{
    mpq_class result;
    if (m_millionths != 0) {
        // Millionths become millionths/10^6, reduced.
        result = mpq_class(toMpz(m_millionths), powerOfTen(6));
        result.canonicalize();
    }
    if (!m_parts)
        return Amount(std::make_unique<Amount::Value>(Amount::Value{result}));
    result += m_parts->rest;
    for (const Parts::Bucket &bucket : m_parts->buckets) {
        // Buckets whose sums cancelled to zero are skipped.
        if (bucket.sum == 0)
            continue;
        const int exponent = bucket.exponent;
        const mpz_class sum = toMpz(bucket.sum);
        mpq_class part;
        if (exponent >= 0)
            part = mpq_class(sum * powerOfTen(static_cast<unsigned long>(exponent)));
        else
            part = mpq_class(sum, powerOfTen(static_cast<unsigned long>(-exponent)));
        part.canonicalize();
        result += part;
    }
    return Amount(std::make_unique<Amount::Value>(Amount::Value{result}));
}

#undef AMOUNT_OF
