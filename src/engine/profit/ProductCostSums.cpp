/*
 * Adds up purchase rows per product and picks a unit cost by a fallback chain over those sums, in
 * SqliteNumber arithmetic. Parts summed separately are merged by add. computeUnitCost then reads
 * each AmountSum as its nearest double. runningTotal turns a stored decimal text total into an
 * AmountSum, parsing plain digit text directly.
 */
#include "ProductCostSums.h"

#include "SqliteStatement.h"
#include "NumberText.h"
#include "PlainRow.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

using Number = SqliteNumber;

// An empty sum stands for SQL NULL, so the chain's null tests treat a product with no rows as NULL
// rather than 0.
Number sumValue(const AmountSum &sum)
{
    return sum.isEmpty() ? Number{} : Number::ofReal(sum.toDouble());
}

}

void PurchaseSums::addRow(const Number &quantity, const Number &amount, bool inPeriod, bool toPeriodEnd)
{
    quantity.addTo(allQuantity);
    amount.addTo(allAmount);
    if (inPeriod) {
        quantity.addTo(periodQuantity);
        amount.addTo(periodAmount);
    }
    if (toPeriodEnd) {
        quantity.addTo(endQuantity);
        amount.addTo(endAmount);
    }
    // Only rows with a known quantity above zero feed the positive sums, the chain's last step: a
    // return of -3 counts in the other sums but not here.
    if (!quantity.isNull() && quantity.toReal() > 0) {
        quantity.addTo(positiveQuantity);
        amount.addTo(positiveAmount);
    }
}

void PurchaseSums::add(const PurchaseSums &part)
{
    allQuantity.add(part.allQuantity);
    allAmount.add(part.allAmount);
    periodQuantity.add(part.periodQuantity);
    periodAmount.add(part.periodAmount);
    endQuantity.add(part.endQuantity);
    endAmount.add(part.endAmount);
    positiveQuantity.add(part.positiveQuantity);
    positiveAmount.add(part.positiveAmount);
}

void ProductCostSums::add(const ProductCostSums &part)
{
    purchases.add(part.purchases);
    soldQuantity.add(part.soldQuantity);
    // A product counts as sold when any part saw a sale of it.
    sold = sold || part.sold;
}

void ProductCostSums::computeUnitCost(bool roundAllQuantity)
{
    // Each sum is worked out only when the chain reaches it.
    const PurchaseSums &p = purchases;
    const Number s1 = sumValue(soldQuantity);
    const Number q1 = sumValue(p.periodQuantity);
    // Period purchases win when their quantity is non-null, non-zero and not below the quantity
    // sold: 10 bought against 8 sold gives period amount / 10, while 5 bought against 8 sold falls
    // through to the end-of-period sums. With no sales s1 is null, lessThan is false, and any
    // non-zero period quantity passes.
    if (!(q1.isNull() || q1.isZero() || q1.lessThan(s1))) {
        unitCost = sumValue(p.periodAmount).dividedBy(q1);
        return;
    }
    const Number q2 = sumValue(p.endQuantity);
    if (!(q2.isNull() || q2.isZero() || q2.lessThan(s1))) {
        unitCost = sumValue(p.endAmount).dividedBy(q2);
        return;
    }
    Number all = sumValue(p.allQuantity);
    // Rounding comes before the zero test, so a total that rounds to 0 at 4 places falls through
    // to the positive purchases.
    if (!all.isNull() && roundAllQuantity)
        all = Number::ofReal(NumberText::roundHalfEven(all.real, 4));
    if (!(all.isNull() || all.isZero())) {
        unitCost = sumValue(p.allAmount).dividedBy(all);
        return;
    }
    const Number q3 = sumValue(p.positiveQuantity);
    // With no positive purchase either, the cost is integer 0, not NULL.
    unitCost = q3.isNull() || q3.isZero() ? Number::ofInteger(0) : sumValue(p.positiveAmount).dividedBy(q3);
}

AmountSum ProductCostSums::runningTotal(const SqliteStatement &s, int column, int count)
{
    AmountSum sum;
    // A zero count of values means no row gave one: the sum stays empty, NULL to the chain,
    // whatever the text holds.
    if (s.integer(count) == 0)
        return sum;
    // The chain reads a sum only as its nearest double, so the total enters
    // as that double, read straight from its exact decimal text (from_chars
    // rounds correctly).
    const QByteArrayView text = s.utf8(column);
    double value = 0;
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only text of digits, sign and point takes the fast path; anything else goes through
    // Amount::parse and is added exactly, and text neither accepts throws NotPlain.
    const bool plain = std::all_of(text.begin(), text.end(),
                                   [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; });
    if (plain && read.ec == std::errc() && read.ptr == text.data() + text.size()) {
        sum.add(value);
        return sum;
    }
    const std::optional<Amount> exact = Amount::parse(QString::fromUtf8(text));
    if (!exact)
        throw PlainRow::NotPlain{};
    sum.add(*exact);
    return sum;
}
