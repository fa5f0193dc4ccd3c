#include "SqlFunctions.h"

#include "Amount.h"
#include "DateText.h"
#include "NumberText.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

bool argIsNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

QString argText(sqlite3_value *v)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(v)) : QString();
}

void roundFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argIsNull(argv[0]) || (argc > 1 && argIsNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    const int decimals = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    sqlite3_result_double(ctx, NumberText::roundHalfEven(sqlite3_value_double(argv[0]), decimals));
}

// part: 0 year, 1 month, 2 day
void datePart(sqlite3_context *ctx, sqlite3_value **argv, int part)
{
    if (argIsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QDate d;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
        d = DateText::parseStoredPrefix(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                        sqlite3_value_bytes(argv[0]));
    if (!d.isValid())
        d = DateText::parse(argText(argv[0]));
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, part == 0 ? d.year() : part == 1 ? d.month() : d.day());
}

void yearFunction(sqlite3_context *ctx, int, sqlite3_value **argv) { datePart(ctx, argv, 0); }
void monthFunction(sqlite3_context *ctx, int, sqlite3_value **argv) { datePart(ctx, argv, 1); }
void dayFunction(sqlite3_context *ctx, int, sqlite3_value **argv) { datePart(ctx, argv, 2); }

void strFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (argIsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, NumberText::vbStr(sqlite3_value_double(argv[0])));
}

// format(x, pattern) for the numeric patterns the lists use: "###0.00%", "0.00",
// "#0.00", "0". A trailing % multiplies by 100.
void formatFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (argIsNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString pattern = argIsNull(argv[1]) ? QString() : argText(argv[1]);
    double value = sqlite3_value_double(argv[0]);
    const bool percent = pattern.endsWith(QLatin1Char('%'));
    if (percent)
        value *= 100.0;
    int decimals = 0;
    const int point = pattern.indexOf(QLatin1Char('.'));
    if (point >= 0)
        for (int i = point + 1; i < pattern.size() && (pattern.at(i) == QLatin1Char('0') || pattern.at(i) == QLatin1Char('#')); ++i)
            ++decimals;
    QString text = QString::number(NumberText::roundHalfEven(value, decimals), 'f', decimals);
    if (percent)
        text += QLatin1Char('%');
    resultText(ctx, text);
}

// amount_sum(x) and amount_sum_text(x): sum(x) added exactly, each REAL through
// its shortest round-trip text, so 0.1 + 0.2 - 0.3 is 0 and no float residue
// makes a debt. Text counts by its number (its leading number when it is no
// number, as sum does); nulls are passed over and no value gives null.
void amountSumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto **slot = static_cast<AmountSum **>(sqlite3_aggregate_context(ctx, sizeof(AmountSum *)));
    if (!slot) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (!*slot)
        *slot = new AmountSum;
    sqlite3_value *v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        (*slot)->add(qint64(sqlite3_value_int64(v)));
        return;
    case SQLITE_TEXT:
        if (const std::optional<Amount> parsed = Amount::parse(argText(v))) {
            (*slot)->add(*parsed);
            return;
        }
        break;
    default:
        break;
    }
    (*slot)->add(sqlite3_value_double(v));
}

// Takes the sum out of the context; null when no value was added.
std::unique_ptr<AmountSum> takeSum(sqlite3_context *ctx)
{
    auto **slot = static_cast<AmountSum **>(sqlite3_aggregate_context(ctx, 0));
    std::unique_ptr<AmountSum> sum(slot ? *slot : nullptr);
    if (sum && sum->isEmpty())
        sum.reset();
    return sum;
}

void amountSumFinal(sqlite3_context *ctx)
{
    const std::unique_ptr<AmountSum> sum = takeSum(ctx);
    if (!sum)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, sum->total().toDouble());
}

void amountSumTextFinal(sqlite3_context *ctx)
{
    const std::unique_ptr<AmountSum> sum = takeSum(ctx);
    if (!sum)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, sum->total().toText());
}

// The exact amount of one SQL value, as amount_sum adds it; nothing for null.
std::optional<Amount> amountOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return Amount::fromInteger(sqlite3_value_int64(v));
    case SQLITE_TEXT:
        if (std::optional<Amount> parsed = Amount::parse(argText(v)))
            return parsed;
        break;
    default:
        break;
    }
    return Amount::fromDouble(sqlite3_value_double(v));
}

// amount_add(total, x) and amount_sub(total, x): the exact decimal text of
// total plus or minus x, x counted as amount_sum counts it. A null total is
// zero; a null x leaves the total as it is (null stays null). The running
// totals are kept with these, so they never drift from a fresh amount_sum.
// The common case of amountChange without building rationals: a decimal of
// at most 36 digits as an integer and its number of decimals. Gives exactly the
// text Amount gives (tst_product_totals holds the results to Amount's).
struct ShortDecimal
{
    __extension__ using Wide = __int128;
    static constexpr int kMaxDigits = 36;
    Wide digits = 0;
    int decimals = 0;

    static Wide power(int n)
    {
        Wide p = 1;
        while (n-- > 0)
            p *= 10;
        return p;
    }

    // Optional sign, digits, optional point and digits, optional exponent.
    static std::optional<ShortDecimal> parse(const char *text, int size)
    {
        ShortDecimal d;
        int i = 0;
        const bool negative = size > 0 && text[0] == '-';
        if (negative)
            ++i;
        int count = 0;
        int significant = 0;
        bool point = false;
        for (; i < size && text[i] != 'e' && text[i] != 'E'; ++i) {
            if (text[i] == '.' && !point) {
                point = true;
                continue;
            }
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            ++count;
            if (point)
                ++d.decimals;
            if (significant > 0 || text[i] != '0')
                ++significant;
            if (significant > kMaxDigits)
                return std::nullopt;
            d.digits = d.digits * 10 + (text[i] - '0');
        }
        if (count == 0)
            return std::nullopt;
        if (i < size) {
            int exponent = 0;
            const char *from = text + i + 1;
            if (from < text + size && *from == '+')
                ++from;
            const std::from_chars_result read = std::from_chars(from, text + size, exponent);
            if (read.ec != std::errc() || read.ptr != text + size || exponent > kMaxDigits || exponent < -kMaxDigits)
                return std::nullopt;
            d.decimals -= exponent;
        }
        if (d.decimals < 0) {
            if (significant - d.decimals > kMaxDigits)
                return std::nullopt;
            d.digits *= power(-d.decimals);
            d.decimals = 0;
        }
        if (d.decimals > kMaxDigits)
            return std::nullopt;
        if (negative)
            d.digits = -d.digits;
        return d;
    }

    static std::optional<ShortDecimal> of(sqlite3_value *v)
    {
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return ShortDecimal{sqlite3_value_int64(v), 0};
        case SQLITE_FLOAT: {
            const double value = sqlite3_value_double(v);
            if (!std::isfinite(value))
                return std::nullopt;
            char text[40];
            // The shortest form that reads back as the value, as Amount::fromDouble takes it.
            const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
            if (written.ec != std::errc())
                return std::nullopt;
            return parse(text, int(written.ptr - text));
        }
        case SQLITE_TEXT:
            return parse(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        default:
            return std::nullopt;
        }
    }

    static Wide magnitude(Wide v) { return v < 0 ? -v : v; }

    // a + b (or a - b), when the result keeps to kMaxDigits digits.
    static std::optional<ShortDecimal> add(ShortDecimal a, ShortDecimal b, bool subtract)
    {
        static const Wide limit = power(kMaxDigits);
        const int decimals = std::max(a.decimals, b.decimals);
        for (ShortDecimal *d : {&a, &b}) {
            const Wide scale = power(decimals - d->decimals);
            if (magnitude(d->digits) >= limit / scale)
                return std::nullopt;
            d->digits *= scale;
        }
        ShortDecimal sum{subtract ? a.digits - b.digits : a.digits + b.digits, decimals};
        if (magnitude(sum.digits) >= limit)
            return std::nullopt;
        while (sum.decimals > 0 && sum.digits % 10 == 0) {
            sum.digits /= 10;
            --sum.decimals;
        }
        return sum;
    }

    // As Amount::toText: no exponent, no trailing zeros, "0" for zero.
    QByteArray text() const
    {
        Wide m = magnitude(digits);
        QByteArray out;
        do {
            out.prepend(char('0' + int(m % 10)));
            m /= 10;
        } while (m > 0);
        if (decimals > 0) {
            if (out.size() <= decimals)
                out.prepend(QByteArray(decimals - out.size() + 1, '0'));
            out.insert(out.size() - decimals, '.');
        }
        if (digits < 0)
            out.prepend('-');
        return out;
    }
};

void amountChange(sqlite3_context *ctx, sqlite3_value **argv, bool subtract)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const std::optional<ShortDecimal> change = ShortDecimal::of(argv[1]);
    const std::optional<ShortDecimal> before = sqlite3_value_type(argv[0]) == SQLITE_NULL
        ? std::optional<ShortDecimal>(ShortDecimal{}) : ShortDecimal::of(argv[0]);
    if (change && before) {
        if (const std::optional<ShortDecimal> after = ShortDecimal::add(*before, *change, subtract)) {
            const QByteArray text = after->text();
            sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            return;
        }
    }
    const std::optional<Amount> exactChange = amountOf(argv[1]);
    Amount total = amountOf(argv[0]).value_or(Amount());
    if (subtract)
        total -= *exactChange;
    else
        total += *exactChange;
    resultText(ctx, total.toText());
}

void amountAddFunction(sqlite3_context *ctx, int, sqlite3_value **argv) { amountChange(ctx, argv, false); }
void amountSubFunction(sqlite3_context *ctx, int, sqlite3_value **argv) { amountChange(ctx, argv, true); }

// True for plain decimal text ("-12.5", "3", "0.001"), the form the totals keep.
bool isPlainDecimal(const char *text, int size)
{
    int i = text[0] == '-' ? 1 : 0;
    int digits = 0;
    bool point = false;
    for (; i < size; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits > 0;
}

// amount_value(x): the nearest REAL of an exact amount text, as amount_sum gives it.
void amountValueFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        // A plain decimal text is read straight to its correctly rounded double,
        // which is what the exact value's toDouble gives, without building it.
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        const int size = sqlite3_value_bytes(argv[0]);
        double value = 0;
        if (text && size > 0 && isPlainDecimal(text, size)) {
            const std::from_chars_result read = std::from_chars(text, text + size, value);
            if (read.ec == std::errc() && read.ptr == text + size) {
                sqlite3_result_double(ctx, value);
                return;
            }
        }
    }
    const std::optional<Amount> value = amountOf(argv[0]);
    if (!value)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, value->toDouble());
}

bool addAggregate(sqlite3 *db, const char *name, void (*final)(sqlite3_context *))
{
    return sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                      amountSumStep, final, nullptr)
        == SQLITE_OK;
}

bool add(sqlite3 *db, const char *name, int args, void (*fn)(sqlite3_context *, int, sqlite3_value **))
{
    return sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      fn, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

}

namespace SqlFunctions {

bool registerAll(sqlite3 *handle)
{
    if (!handle)
        return false;
    bool ok = true;
    ok &= add(handle, "round", 1, roundFunction);
    ok &= add(handle, "round", 2, roundFunction);
    ok &= add(handle, "year", 1, yearFunction);
    ok &= add(handle, "month", 1, monthFunction);
    ok &= add(handle, "day", 1, dayFunction);
    ok &= add(handle, "Str", 1, strFunction);
    ok &= add(handle, "format", 2, formatFunction);
    ok &= addAggregate(handle, "amount_sum", amountSumFinal);
    ok &= addAggregate(handle, "amount_sum_text", amountSumTextFinal);
    ok &= add(handle, "amount_add", 2, amountAddFunction);
    ok &= add(handle, "amount_sub", 2, amountSubFunction);
    ok &= add(handle, "amount_value", 1, amountValueFunction);
    return ok;
}

}
