#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <memory>
#include <optional>

// An exact amount of money or goods. Every money computation of the program
// adds, subtracts, multiplies, compares and rounds in this type, so sums do not
// drift and nothing wraps. A stored REAL enters through its shortest round-trip
// text (what the user typed); an SQL aggregate through its 15-digit text.
class Amount
{
public:
    Amount();
    Amount(const Amount &other);
    Amount &operator=(const Amount &other);
    ~Amount();

    static Amount fromInteger(qint64 value);
    // Through the shortest text that reads back as the same double
    // (0.1 is 0.1, not 0.1000000000000000055…). Not finite counts as zero.
    static Amount fromDouble(double value);
    // Through the 15-significant-digit text, as an SQL aggregate over REAL is read.
    static Amount fromDouble15(double value);
    // Decimal text: optional sign, digits with an optional point, an optional
    // exponent ("1e12"); blanks around it ignored. Nothing for anything else.
    static std::optional<Amount> parse(const QString &text);
    // A stored value: null and empty are zero, numbers through fromDouble,
    // texts through parse (unparsable text is zero).
    static Amount fromVariant(const QVariant &value);

    Amount operator+(const Amount &other) const;
    Amount operator-(const Amount &other) const;
    Amount operator*(const Amount &other) const;
    Amount operator-() const;
    Amount &operator+=(const Amount &other);
    Amount &operator-=(const Amount &other);
    bool operator==(const Amount &other) const;
    std::strong_ordering operator<=>(const Amount &other) const;

    int sign() const;
    bool isZero() const { return sign() == 0; }
    Amount abs() const;
    // Rounded to n decimals (n may be negative), ties to even on the exact value.
    Amount rounded(int decimals) const;
    // Decimal digits of the larger of the value's numerator and denominator (may
    // be one more): how big the value is to work with, found without working.
    long digitCount() const;

    // The nearest double, correctly rounded.
    double toDouble() const;
    // True when the nearest double reads back as exactly this amount, so the
    // value can be stored in a REAL column without change.
    bool isStorable() const;
    // Exact decimal text, no exponent, no trailing zeros ("30.46155", "-0.3", "0").
    // A value with no finite decimal form is given to 20 decimals.
    QString toText() const;
    // Shortest display form, at most 15 significant digits (as NumberText::general).
    QString toDisplayText() const;
    // Rounded ties to even and written with exactly n decimals ("10.000000").
    QString toFixed(int decimals) const;

    // The refusal for an amount that isStorable() turns down; what names the field.
    static QString notStorableMessage(const QString &what);

private:
    friend class AmountSum;
    struct Value;
    explicit Amount(std::unique_ptr<Value> value);
    std::unique_ptr<Value> m_value;
};

// Adds many amounts exactly, and fast enough for a column of a million rows: a
// double enters through its shortest round-trip text, as in Amount::fromDouble,
// but without building a rational per value.
class AmountSum
{
public:
    AmountSum();
    AmountSum(const AmountSum &other);
    AmountSum &operator=(const AmountSum &other);
    ~AmountSum();

    void add(double value);
    void add(qint64 value);
    void add(const Amount &value);
    // Everything added to other, as if added here one by one.
    void add(const AmountSum &other);
    // Nothing was added (an SQL sum of no rows is null, not zero).
    bool isEmpty() const { return m_count == 0; }
    Amount total() const;
    // total().toDouble(), without building the total where it need not.
    double toDouble() const;

private:
    struct Parts;
    Parts &parts();

    // Values of at most six decimals (what money and quantities mostly are),
    // in millionths: adding one touches nothing but this object.
    __extension__ __int128 m_millionths = 0;
    // Every other value, made on the first of them.
    std::unique_ptr<Parts> m_parts;
    qint64 m_count = 0;
};

Q_DECLARE_METATYPE(Amount)
