#pragma once
#include "Amount.h"
#include "SqliteNumber.h"

#include <QString>

class SqliteStatement;

// What one part of the purchases adds up for a product.
struct PurchaseSums
{
    AmountSum allQuantity, allAmount;           // every purchase
    AmountSum periodQuantity, periodAmount;     // purchases in the period
    AmountSum endQuantity, endAmount;           // purchases up to the period's end
    AmountSum positiveQuantity, positiveAmount; // purchase rows with a quantity above 0

    // One purchase row: its quantity and amount, and whether its date is in
    // the period and up to the period's end.
    void addRow(const SqliteNumber &quantity, const SqliteNumber &amount, bool inPeriod, bool toPeriodEnd);
    void add(const PurchaseSums &part);
};

// A product as the profit run costs it: the purchase sums of UnitCostQuery's
// chain, the quantity the run's sales take, and the unit cost the chain gives
// (quantity sums unrounded, but for the sum of all purchases on the profit
// pages).
struct ProductCostSums
{
    QString keys[4]; // as first read: the join compares without regard to case
    PurchaseSums purchases;
    AmountSum soldQuantity; // the run's sales (the chain reads no sales amount)
    bool sold = false;
    SqliteNumber unitCost;

    void add(const ProductCostSums &part);
    // The chain's unit cost; the sum of all purchases rounded to 4 places
    // when roundAllQuantity.
    void computeUnitCost(bool roundAllQuantity);

    // A running total of product_totals (text at `column`, the count of
    // values at `count`) as the chain reads the sum of the rows: empty when
    // no row gave a value. Throws PlainRow::NotPlain for a text that is no
    // number.
    static AmountSum runningTotal(const SqliteStatement &s, int column, int count);
};
