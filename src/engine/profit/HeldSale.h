#pragma once
#include "SqliteNumber.h"

#include <deque>

// A sale as the profit run holds it until its product's unit cost is known:
// the numbers of its person and product, its quantity and its amount, in 32
// bytes (a million sales are held at once).
class HeldSale
{
public:
    HeldSale(int person, int product, const SqliteNumber &quantity, const SqliteNumber &amount)
        : m_person(person), m_product(product), m_quantityType(quint8(quantity.type)),
          m_amountType(quint8(amount.type)), m_quantity(payload(quantity)), m_amount(payload(amount))
    {
    }
    int person() const { return m_person; }
    int product() const { return m_product; }
    SqliteNumber quantity() const { return number(m_quantityType, m_quantity); }
    SqliteNumber amount() const { return number(m_amountType, m_amount); }

private:
    union Payload {
        qint64 integer;
        double real;
    };
    static Payload payload(const SqliteNumber &n)
    {
        Payload p;
        if (n.type == SqliteNumber::Real)
            p.real = n.real;
        else
            p.integer = n.integer;
        return p;
    }
    static SqliteNumber number(quint8 type, Payload p)
    {
        SqliteNumber n;
        n.type = SqliteNumber::Type(type);
        if (n.type == SqliteNumber::Real)
            n.real = p.real;
        else
            n.integer = p.integer;
        return n;
    }
    int m_person;
    int m_product;
    quint8 m_quantityType;
    quint8 m_amountType;
    Payload m_quantity;
    Payload m_amount;
};
static_assert(sizeof(HeldSale) == 32);

// In blocks, so that a growing list is never copied whole.
using HeldSales = std::deque<HeldSale>;
