#pragma once
#include "Amount.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class ReportDataSet;

// A value inside a report expression. Numbers read from a data set keep their
// double until arithmetic needs them, which then works in Amount (exact).
class ReportValue
{
public:
    enum class Kind { Null, Number, Text, DateTime };

    ReportValue() = default;
    static ReportValue fromVariant(const QVariant &value);
    static ReportValue number(const Amount &value);
    static ReportValue number(double value);
    static ReportValue text(const QString &value);
    static ReportValue dateTime(const QDateTime &value, bool withTime);
    static ReportValue boolean(bool value) { return number(value ? 1.0 : 0.0); }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    // The value as an exact number: null is 0, text is parsed (nullopt when it is no number).
    std::optional<Amount> toAmount() const;
    bool isTrue() const;
    const QDateTime &dateTimeValue() const { return m_dateTime; }
    // As printed, numbers and dates by the display format when one is given.
    QString display(const QString &format = {}) const;

private:
    Kind m_kind = Kind::Null;
    double m_double = 0;
    std::optional<Amount> m_amount; // set when the number came out of arithmetic
    QString m_text;
    QDateTime m_dateTime;
    bool m_withTime = false;
};

// What went wrong while an expression was compiled or evaluated; its message
// is shown with the object's name and the expression.
struct ReportExpressionError : std::runtime_error {
    explicit ReportExpressionError(const QString &message, const QString &expressionSource = {})
        : std::runtime_error(message.toStdString())
        , text(message)
        , expression(expressionSource)
    {
    }
    QString text;       // what is wrong
    QString expression; // the bracketed expression it is in, when known
};

// The names an expression may use: data sets (a slot each, nullptr when the
// data set is not bound) and data bands (for Sum(…, MasterData1)).
struct ReportSchema {
    QStringList dataSetNames;
    std::vector<const ReportDataSet *> dataSets;
    // The one way a report finds a data set by name, for its fields, its data
    // bands and the page-start hook alike: without regard to case, the first
    // slot of that name (the host binds each name once; a caller binding a
    // name twice gets the first everywhere). -1 when there is none.
    int dataSetSlot(const QString &name) const;
    QStringList bandNames;        // data bands of the template page
    std::vector<int> bandDataSet; // slot of each band's data set
};

struct ReportExpressionNode;

// Continued: 1 in a band placed again at the top of a continuation page
// (ReportBand::reprintOnNewPage), else 0.
enum class ReportVariable { PageNumber, TotalPages, Date, Time, LineNumber, Continued };
enum class ReportAggregate { Sum, Count, Avg, Min, Max };

// Where an expression gets what it does not hold itself: the current row of
// each data set, the page and line numbers, and the rows an aggregate runs over.
class ReportEvaluationContext
{
public:
    virtual ~ReportEvaluationContext() = default;
    virtual QVariant fieldValue(int dataSet, int column) = 0;
    virtual ReportValue variable(ReportVariable variable) = 0;
    // band: index into the schema's data bands, -1 for the default band of the
    // place the expression is printed in. Calls back ReportExpression::evaluateForRow.
    virtual ReportValue aggregate(ReportAggregate function, int band, const ReportExpressionNode *argument) = 0;
};

// One compiled expression: the text between brackets of a report text,
// "RMDBDataSet1."出货单价"*RMDBDataSet1."出货数量"", "Sum(RMDBDataSet1."合计", MasterData1)",
// "CurrToBigNum(Sum(RMDBDataSet1."合计"))", "Page#". Field and band names are
// resolved when compiled, so a name the data lacks is an error before any page is laid out.
class ReportExpression
{
public:
    // Throws ReportExpressionError.
    static ReportExpression compile(const QString &source, const ReportSchema &schema);

    // Brackets, signs and "not"s inside one another a template may write.
    static constexpr int kMostNesting = 100;

    ReportExpression(ReportExpression &&) noexcept;
    ReportExpression &operator=(ReportExpression &&) noexcept;
    ~ReportExpression();

    // Throws ReportExpressionError (a text that is no number in arithmetic, a division by zero).
    ReportValue evaluate(ReportEvaluationContext &context) const;
    static ReportValue evaluateNode(const ReportExpressionNode *node, ReportEvaluationContext &context);

    bool usesTotalPages() const { return m_usesTotalPages; }
    bool usesPageNumber() const { return m_usesPageNumber; }
    const QString &source() const { return m_source; }

private:
    ReportExpression();
    QString m_source;
    std::unique_ptr<ReportExpressionNode> m_root;
    bool m_usesTotalPages = false;
    bool m_usesPageNumber = false;
};

// A report text: literals mixed with bracketed expressions ("合计：[Sum(…)]").
// An opening bracket without its closing one is a literal.
class ReportText
{
public:
    // Throws ReportExpressionError; the message names the expression.
    static ReportText compile(const QString &text, const ReportSchema &schema);
    // A text printed as it stands: no bracket in it opens an expression.
    static ReportText literal(const QString &text);

    ReportText(ReportText &&) noexcept = default;
    ReportText &operator=(ReportText &&) noexcept = default;

    QString evaluate(ReportEvaluationContext &context, const QString &displayFormat) const;
    bool isConstant() const { return m_expressions.empty(); }
    bool usesTotalPages() const;
    const QString &source() const { return m_source; }

    // The expressions of a text, as written between its brackets.
    static QStringList expressionSources(const QString &text);

private:
    ReportText() = default;
    QString m_source;
    QStringList m_literals; // m_literals[i] before m_expressions[i]; one more literal at the end
    std::vector<ReportExpression> m_expressions;
};
