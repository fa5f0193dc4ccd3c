#include "SqlFunctions.h"

#include "Amount.h"
#include "DateText.h"
#include "NumberText.h"

#include <QString>
#include <memory>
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
    return ok;
}

}
