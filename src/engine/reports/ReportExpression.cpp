/*
 * Turns report expressions into trees and works them out against a ReportEvaluationContext.
 * tokenize() splits the source, and Parser builds ReportExpressionNode trees by recursive descent,
 * fixing data set slots, column indexes and band indexes from the ReportSchema at compile time.
 * evaluateNode() then walks a tree, asks the context for fields, page variables and aggregates,
 * and combines ReportValues that hold null, an exact Amount or a double, text, or a date. Nesting
 * depth is capped by kMostNesting while parsing, and number size by kMostDigits while evaluating.
 * ReportText splits a text into literal pieces and bracketed expressions, and evaluate() joins
 * them with each expression's display.
 */
#include "ReportExpression.h"

#include "NumberText.h"
#include "ReportDataSet.h"
#include "ReportFormat.h"

#include <cmath>

// ---------------------------------------------------------------- values

ReportValue ReportValue::fromVariant(const QVariant &value)
{
    // Invalid and null both become the Null kind, which counts as Amount() in arithmetic, as false
    // in conditions, and as empty text on display.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Types up to 32 bits fit a double exactly and are held as one; 64-bit integers become an
        // exact Amount, because above 2^53 a double would drop digits.
        return number(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return number(Amount::fromInteger(value.toLongLong()));
    case QMetaType::Bool:
        return boolean(value.toBool());
    case QMetaType::QDate:
        // A plain date becomes midnight of that day with withTime false, so display() shows only
        // yyyy-MM-dd.
        return dateTime(QDateTime(value.toDate(), QTime(0, 0)), false);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time exactly at midnight is shown as a plain date: 2024-03-01 00:00:00 displays
        // as 2024-03-01.
        return dateTime(dt, dt.time() != QTime(0, 0));
    }
    default:
        return text(value.toString());
    }
}

ReportValue ReportValue::number(const Amount &value)
{
    ReportValue v;
    v.m_kind = Kind::Number;
    v.m_amount = value;
    return v;
}

ReportValue ReportValue::number(double value)
{
    ReportValue v;
    v.m_kind = Kind::Number;
    // NaN and the infinities become 0, so no non-finite value reaches Amount::fromDouble or the
    // display text.
    v.m_double = std::isfinite(value) ? value : 0.0;
    return v;
}

ReportValue ReportValue::text(const QString &value)
{
    ReportValue v;
    v.m_kind = Kind::Text;
    v.m_text = value;
    return v;
}

ReportValue ReportValue::dateTime(const QDateTime &value, bool withTime)
{
    ReportValue v;
    v.m_kind = Kind::DateTime;
    v.m_dateTime = value;
    v.m_withTime = withTime;
    return v;
}

std::optional<Amount> ReportValue::toAmount() const
{
    switch (m_kind) {
    case Kind::Null:
        return Amount();
    case Kind::Number:
        // A Number holds either an exact Amount (m_amount set) or a double, and the double is
        // turned into an Amount only when an exact value is asked for.
        return m_amount ? *m_amount : Amount::fromDouble(m_double);
    case Kind::Text:
        // Blank text counts as Amount(), the same as Null, so an empty cell adds as nothing. Other
        // text must parse as a number or the result is nullopt.
        if (m_text.trimmed().isEmpty())
            return Amount();
        return Amount::parse(m_text);
    case Kind::DateTime:
        // A date has no numeric value. The nullopt makes needNumber throw and makes Add join the
        // values as text.
        return std::nullopt;
    }
    return std::nullopt;
}

bool ReportValue::isTrue() const
{
    switch (m_kind) {
    case Kind::Null:
        return false;
    case Kind::Number:
        return m_amount ? !m_amount->isZero() : m_double != 0.0;
    case Kind::Text:
        // Every text except the empty one and "false" (in any case) is true, so the text "0" is
        // true while the number 0 is false.
        return !m_text.isEmpty() && m_text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    case Kind::DateTime:
        return m_dateTime.isValid();
    }
    return false;
}

QString ReportValue::display(const QString &format) const
{
    // A non-empty format is a date pattern or a number pattern according to
    // ReportFormat::isDatePattern. An empty format selects neither, and each kind falls back to
    // its default display.
    const bool numberFormat = !format.isEmpty() && !ReportFormat::isDatePattern(format);
    const bool dateFormat = !format.isEmpty() && !numberFormat;
    switch (m_kind) {
    case Kind::Null:
        return {};
    case Kind::Number:
        if (numberFormat)
            return ReportFormat::formatNumber(*toAmount(), format);
        return m_amount ? m_amount->toDisplayText() : NumberText::general(m_double);
    case Kind::Text:
        if (numberFormat)
            if (const std::optional<Amount> a = Amount::parse(m_text))
                return ReportFormat::formatNumber(*a, format);
        if (dateFormat) {
            // Only ISO text such as 2024-03-01T10:30:00 takes a date format; anything else is
            // shown unchanged.
            const QDateTime dt = QDateTime::fromString(m_text.trimmed(), Qt::ISODate);
            if (dt.isValid())
                return dt.toString(format);
        }
        return m_text;
    case Kind::DateTime:
        if (dateFormat)
            return m_dateTime.toString(format);
        return m_dateTime.toString(m_withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    }
    return {};
}

int ReportSchema::dataSetSlot(const QString &name) const
{
    // The index found here is the slot a Field node stores, and it indexes schema.dataSets;
    // evaluation never looks the name up again.
    for (int i = 0; i < dataSetNames.size(); ++i)
        if (dataSetNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------- syntax tree

enum class ReportFunction { CurrToBigNum, FormatFloat, FormatDateTime, Abs, Round, IIF, Str, Trim };

// One node of the tree, with a different set of members used by each op. Literal uses literal;
// Field uses dataSet and column; Variable uses variable; Function uses function and args;
// Aggregate uses aggregate, band and at most one arg; the others use args as operands.
struct ReportExpressionNode {
    enum class Op { Literal, Field, Variable, Function, Aggregate, Negate, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Chain };
    Op op = Op::Literal;
    ReportValue literal;
    int dataSet = -1;
    int column = -1;
    ReportVariable variable = ReportVariable::PageNumber;
    ReportFunction function = ReportFunction::Abs;
    ReportAggregate aggregate = ReportAggregate::Sum;
    // -1 when an aggregate names no band.
    int band = -1;
    std::vector<std::unique_ptr<ReportExpressionNode>> args;
    // A Chain is a run of operators of one level ("a + b - c + …") worked out left to
    // right: chain[i - 1] joins args[i]. Kept flat, a long sum nests no deeper than one term.
    std::vector<Op> chain;
};

using Node = ReportExpressionNode;
using NodePtr = std::unique_ptr<Node>;

namespace {

// Quoted (double quotes) also serves parseField as a field name; String (single quotes) is only
// ever a text literal.
struct Token {
    enum class Type { End, Number, String, Quoted, Identifier, Symbol };
    Type type = Type::End;
    QString text;
    int position = 0;
};

bool identifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool identifierPart(QChar c)
{
    // A '#' may follow the first character, so Page# and Line# read as single identifiers.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

QList<Token> tokenize(const QString &s)
{
    QList<Token> tokens;
    int i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.position = i;
        // A '.' followed by a digit starts a number only at the start or after a symbol. So in
        // '(.5)' it is 0.5, while after an identifier, as in 'ds.x', the '.' stays the field
        // separator.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s.size() && s.at(i + 1).isDigit()
                            && (tokens.isEmpty() || tokens.last().type == Token::Type::Symbol))) {
            int j = i;
            // Digits and dots are taken greedily, so '1.2.3' is one token and Amount::parse
            // decides whether it is a number.
            while (j < s.size() && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
                ++j;
            t.type = Token::Type::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote inside is written twice ('it''s').
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < s.size()) {
                if (s.at(j) == c) {
                    // Inside the text, the doubled quote is written once: 'it''s' yields it's.
                    if (j + 1 < s.size() && s.at(j + 1) == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s.at(j++);
            }
            if (!closed)
                throw ReportExpressionError(QStringLiteral("引号没有结束"));
            // Single and double quotes close on their own kind only, so "it's" needs no doubling.
            t.type = c == QLatin1Char('"') ? Token::Type::Quoted : Token::Type::String;
            t.text = text;
            i = j;
        } else if (identifierStart(c)) {
            int j = i;
            while (j < s.size() && identifierPart(s.at(j)))
                ++j;
            t.type = Token::Type::Identifier;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            // Two-character operators are tried first, so '<=' is never split into '<' and '='.
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            const QString two = s.mid(i, 2);
            t.type = Token::Type::Symbol;
            if (twoChar.contains(two)) {
                t.text = two;
                i += 2;
            } else if (QStringLiteral("+-*/()[],.=<>").contains(c)) {
                t.text = c;
                ++i;
            } else {
                throw ReportExpressionError(QStringLiteral("不认识的字符“%1”").arg(c));
            }
        }
        tokens << t;
    }
    // A final End token, placed at the source's length, lets the parser always read a current
    // token. Its position points just past the text.
    Token end;
    end.position = int(s.size());
    tokens << end;
    return tokens;
}

bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Recursive descent with one method per level, from loosest to tightest: or, and, not, comparison,
// + and -, * and /, unary, primary. Data sets, fields and bands are looked up in the schema while
// parsing, so an unknown name fails at compile and never during a print.
class Parser
{
public:
    Parser(const QString &source, const ReportSchema &schema)
        : m_tokens(tokenize(source))
        , m_schema(schema)
    {
    }

    // Set when the expression mentions TotalPages or Page#. compile() copies them into the
    // ReportExpression.
    bool usesTotalPages = false;
    bool usesPageNumber = false;

    NodePtr parseAll()
    {
        if (peek().type == Token::Type::End)
            throw ReportExpressionError(QStringLiteral("表达式是空的"));
        NodePtr node = parseOr();
        // Anything left over, such as the ')' in 'a)' or a second comparison, is an error rather
        // than being ignored.
        if (peek().type != Token::Type::End)
            throw ReportExpressionError(QStringLiteral("“%1”处多出内容").arg(peek().text));
        return node;
    }

private:
    const Token &peek() const { return m_tokens.at(m_pos); }
    Token next() { return m_tokens.at(m_pos++); }

    bool acceptSymbol(const char *symbol)
    {
        if (peek().type == Token::Type::Symbol && peek().text == QLatin1String(symbol)) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool acceptKeyword(const char *word)
    {
        if (peek().type == Token::Type::Identifier && same(peek().text, word)) {
            ++m_pos;
            return true;
        }
        return false;
    }

    void expectSymbol(const char *symbol)
    {
        if (!acceptSymbol(symbol)) {
            const QString found = peek().type == Token::Type::End ? QStringLiteral("结尾") : QStringLiteral("“%1”").arg(peek().text);
            throw ReportExpressionError(QStringLiteral("应为“%1”，却是%2").arg(QLatin1String(symbol), found));
        }
    }

    static NodePtr binary(Node::Op op, NodePtr left, NodePtr right)
    {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->args.push_back(std::move(left));
        n->args.push_back(std::move(right));
        return n;
    }

    // Adds "op right" to the run that starts with left.
    static NodePtr chained(NodePtr left, Node::Op op, NodePtr right)
    {
        // A new Chain wraps left when left is no chain or holds operators of another level. For 'a
        // * b + c', the Mul chain [a, b] becomes the first operand of a new Add chain [a*b, c].
        // For 'a + b - c', c is appended, giving [a, b, c] with the operators +, -.
        if (left->op != Node::Op::Chain || !sameLevel(left->chain.front(), op)) {
            auto n = std::make_unique<Node>();
            n->op = Node::Op::Chain;
            n->args.push_back(std::move(left));
            left = std::move(n);
        }
        left->chain.push_back(op);
        left->args.push_back(std::move(right));
        return left;
    }

    static bool sameLevel(Node::Op a, Node::Op b)
    {
        auto level = [](Node::Op op) {
            // + and - share level 0 and * and / share level 1. Every other op gets a level of its
            // own from its enum value, so an And chain never takes an Or.
            return op == Node::Op::Add || op == Node::Op::Sub ? 0 : op == Node::Op::Mul || op == Node::Op::Div ? 1 : 2 + int(op);
        };
        return level(a) == level(b);
    }

    // Every way into a deeper expression passes here, so the parser's own
    // recursion, the tree's depth and the evaluator's recursion stay bounded.
    struct Nesting {
        explicit Nesting(int &depth)
            : m_depth(depth)
        {
            // The guard gives back its level when the parsing method returns or throws. Each '(',
            // '[', function argument and aggregate argument passes through parseOr, and each 'not'
            // or sign passes through its own guard.
            if (++m_depth > ReportExpression::kMostNesting)
                throw ReportExpressionError(QStringLiteral("表达式嵌套超过 %1 层").arg(ReportExpression::kMostNesting));
        }
        ~Nesting() { --m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        int &m_depth;
    };

    NodePtr parseOr()
    {
        const Nesting nesting(m_depth);
        NodePtr left = parseAnd();
        // 'or' binds loosest: 'a and b or c' parses as (a and b) or c.
        while (acceptKeyword("or"))
            left = chained(std::move(left), Node::Op::Or, parseAnd());
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (acceptKeyword("and"))
            left = chained(std::move(left), Node::Op::And, parseNot());
        return left;
    }

    NodePtr parseNot()
    {
        // 'not' covers a whole comparison: 'not a = b' means not (a = b), and 'not not x' nests
        // one guarded level per 'not'.
        if (acceptKeyword("not")) {
            const Nesting nesting(m_depth);
            auto n = std::make_unique<Node>();
            n->op = Node::Op::Not;
            n->args.push_back(parseNot());
            return n;
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        static const std::pair<const char *, Node::Op> ops[] = {{"=", Node::Op::Eq},  {"<>", Node::Op::Ne},
                                                                {"<=", Node::Op::Le}, {">=", Node::Op::Ge},
                                                                {"<", Node::Op::Lt},  {">", Node::Op::Gt}};
        // There is only one comparison, with no loop. 'a < b < c' leaves '< c' unread, and
        // parseAll or the expected closing bracket reports it.
        for (const auto &[symbol, op] : ops)
            if (acceptSymbol(symbol))
                return binary(op, std::move(left), parseAdditive());
        return left;
    }

    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        for (;;) {
            if (acceptSymbol("+"))
                left = chained(std::move(left), Node::Op::Add, parseMultiplicative());
            else if (acceptSymbol("-"))
                left = chained(std::move(left), Node::Op::Sub, parseMultiplicative());
            else
                return left;
        }
    }

    NodePtr parseMultiplicative()
    {
        NodePtr left = parseUnary();
        for (;;) {
            if (acceptSymbol("*"))
                left = chained(std::move(left), Node::Op::Mul, parseUnary());
            else if (acceptSymbol("/"))
                left = chained(std::move(left), Node::Op::Div, parseUnary());
            else
                return left;
        }
    }

    NodePtr parseUnary()
    {
        // Unary minus binds tighter than '*', so '-a * b' is (-a) * b. A unary '+' adds no node
        // but still counts toward the nesting limit.
        if (acceptSymbol("-")) {
            const Nesting nesting(m_depth);
            auto n = std::make_unique<Node>();
            n->op = Node::Op::Negate;
            n->args.push_back(parseUnary());
            return n;
        }
        if (acceptSymbol("+")) {
            const Nesting nesting(m_depth);
            return parseUnary();
        }
        return parsePrimary();
    }

    NodePtr literal(const ReportValue &value)
    {
        auto n = std::make_unique<Node>();
        n->op = Node::Op::Literal;
        n->literal = value;
        return n;
    }

    NodePtr parsePrimary()
    {
        const Token t = next();
        switch (t.type) {
        case Token::Type::End:
            throw ReportExpressionError(QStringLiteral("表达式不完整"));
        case Token::Type::Number: {
            const std::optional<Amount> a = Amount::parse(t.text);
            if (!a)
                throw ReportExpressionError(QStringLiteral("“%1”不是数字").arg(t.text));
            return literal(ReportValue::number(*a));
        }
        case Token::Type::String:
        case Token::Type::Quoted:
            return literal(ReportValue::text(t.text));
        case Token::Type::Symbol:
            if (t.text == QLatin1String("(")) {
                NodePtr inner = parseOr();
                expectSymbol(")");
                return inner;
            }
            // Square brackets group exactly like parentheses.
            if (t.text == QLatin1String("[")) {
                NodePtr inner = parseOr();
                expectSymbol("]");
                return inner;
            }
            throw ReportExpressionError(QStringLiteral("“%1”处缺少数值").arg(t.text));
        case Token::Type::Identifier:
            break;
        }
        // An identifier is a call when '(' follows, a field of a data set when '.' follows, and a
        // built-in variable otherwise.
        if (acceptSymbol("("))
            return parseCall(t.text);
        if (acceptSymbol("."))
            return parseField(t.text);
        return parseVariable(t.text);
    }

    NodePtr parseField(const QString &dataSetName)
    {
        const Token f = next();
        // A double-quoted name lets a column whose name is not an identifier be referenced.
        if (f.type != Token::Type::Identifier && f.type != Token::Type::Quoted)
            throw ReportExpressionError(QStringLiteral("“%1.”后缺少字段名").arg(dataSetName));
        const int slot = m_schema.dataSetSlot(dataSetName);
        if (slot < 0)
            throw ReportExpressionError(QStringLiteral("没有名为“%1”的数据集").arg(dataSetName));
        // A slot with no data set bound is refused now, because the column must be resolved to an
        // index. Evaluation hands the context only the slot and the index.
        const ReportDataSet *set = m_schema.dataSets.at(size_t(slot));
        if (!set)
            throw ReportExpressionError(QStringLiteral("数据集 %1 没有绑定数据").arg(dataSetName));
        const int column = set->columnOf(f.text);
        if (column < 0)
            throw ReportExpressionError(QStringLiteral("数据集 %1 中没有字段“%2”").arg(dataSetName, f.text));
        auto n = std::make_unique<Node>();
        n->op = Node::Op::Field;
        n->dataSet = slot;
        n->column = column;
        return n;
    }

    NodePtr parseVariable(const QString &name)
    {
        auto n = std::make_unique<Node>();
        n->op = Node::Op::Variable;
        // Names compare without regard to case, so page# and PAGE# both work.
        if (same(name, "Page#")) {
            n->variable = ReportVariable::PageNumber;
            usesPageNumber = true;
        } else if (same(name, "TotalPages")) {
            n->variable = ReportVariable::TotalPages;
            usesTotalPages = true;
        } else if (same(name, "Date"))
            n->variable = ReportVariable::Date;
        else if (same(name, "Time"))
            n->variable = ReportVariable::Time;
        else if (same(name, "Line#"))
            n->variable = ReportVariable::LineNumber;
        else if (same(name, "Continued"))
            n->variable = ReportVariable::Continued;
        else
            throw ReportExpressionError(QStringLiteral("未知的变量“%1”").arg(name));
        return n;
    }

    int bandIndex(const QString &name) const
    {
        for (int i = 0; i < m_schema.bandNames.size(); ++i)
            if (m_schema.bandNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        throw ReportExpressionError(QStringLiteral("没有名为“%1”的数据区").arg(name));
    }

    NodePtr parseCall(const QString &name)
    {
        static const std::pair<const char *, ReportAggregate> aggregates[] = {
            {"Sum", ReportAggregate::Sum}, {"Count", ReportAggregate::Count}, {"Avg", ReportAggregate::Avg},
            {"Min", ReportAggregate::Min}, {"Max", ReportAggregate::Max}};
        for (const auto &[fname, aggregate] : aggregates) {
            if (!same(name, fname))
                continue;
            // An aggregate inside another would run over every row once per row
            // of the outer one, to any power: refused (a count reads no row).
            if (m_inAggregate && aggregate != ReportAggregate::Count)
                throw ReportExpressionError(QStringLiteral("%1 不能用在另一个合计函数中").arg(name));
            auto n = std::make_unique<Node>();
            n->op = Node::Op::Aggregate;
            n->aggregate = aggregate;
            if (aggregate == ReportAggregate::Count) {
                // Count takes no expression, only nothing or a single band name directly followed
                // by ')'. Count(x + 1) fails at the ')' expected after x, and Count() keeps band
                // -1.
                if (peek().type == Token::Type::Identifier && m_tokens.at(m_pos + 1).text == QLatin1String(")"))
                    n->band = bandIndex(next().text);
            } else {
                // The flag is set only while the argument is parsed. An aggregate inside the
                // argument is refused, while one after the closing ')' or in a sibling argument is
                // accepted.
                m_inAggregate = true;
                n->args.push_back(parseOr());
                m_inAggregate = false;
                // An optional second argument names the band to aggregate over, as in Sum(ds.x,
                // SomeBand). The name must be a band of the schema, or bandIndex throws.
                if (acceptSymbol(",")) {
                    const Token band = next();
                    if (band.type != Token::Type::Identifier)
                        throw ReportExpressionError(QStringLiteral("%1 的第二个参数应为数据区名").arg(name));
                    n->band = bandIndex(band.text);
                }
            }
            expectSymbol(")");
            return n;
        }
        static const std::tuple<const char *, ReportFunction, int> functions[] = {
            {"CurrToBigNum", ReportFunction::CurrToBigNum, 1}, {"FormatFloat", ReportFunction::FormatFloat, 2},
            {"FormatDateTime", ReportFunction::FormatDateTime, 2}, {"Abs", ReportFunction::Abs, 1},
            {"Round", ReportFunction::Round, 2}, {"IIF", ReportFunction::IIF, 3},
            {"Str", ReportFunction::Str, 1}, {"Trim", ReportFunction::Trim, 1}};
        for (const auto &[fname, function, arity] : functions) {
            if (!same(name, fname))
                continue;
            auto n = std::make_unique<Node>();
            n->op = Node::Op::Function;
            n->function = function;
            // 'f()' gives zero arguments. The count is checked against the table only after
            // parsing, so IIF(a, b) fails with the "needs 3 arguments" message.
            if (!acceptSymbol(")")) {
                do
                    n->args.push_back(parseOr());
                while (acceptSymbol(","));
                expectSymbol(")");
            }
            if (int(n->args.size()) != arity)
                throw ReportExpressionError(QStringLiteral("%1 需要 %2 个参数").arg(QLatin1String(fname)).arg(arity));
            return n;
        }
        throw ReportExpressionError(QStringLiteral("未知的函数“%1”").arg(name));
    }

    QList<Token> m_tokens;
    int m_pos = 0;
    int m_depth = 0;
    bool m_inAggregate = false;
    const ReportSchema &m_schema;
};

// A number with more digits than this (numerator or denominator) is no amount:
// refused before a run of products or a function over it takes the machine.
constexpr long kMostDigits = 5000;

// Null and blank text pass as Amount(). Dates and non-numeric text throw, naming the value as it
// displays. Any operand larger than kMostDigits digits is refused before it is used.
Amount needNumber(const ReportValue &v)
{
    const std::optional<Amount> a = v.toAmount();
    if (!a)
        throw ReportExpressionError(QStringLiteral("“%1”不是数字").arg(v.display()));
    if (a->digitCount() > kMostDigits)
        throw ReportExpressionError(QStringLiteral("数值超过 %1 位").arg(kMostDigits));
    return *a;
}

int compareValues(const ReportValue &a, const ReportValue &b)
{
    // Two dates compare as dates. Otherwise, numbers are compared by value when both sides
    // convert. If either side is text that is not a number, or a date meets a non-date, both sides
    // are compared as displayed text, case-sensitively. For example, '10' against 9 compares as
    // numbers and is greater, while 'abc' against 9 compares 'abc' with '9' as strings.
    if (a.kind() == ReportValue::Kind::DateTime && b.kind() == ReportValue::Kind::DateTime)
        return a.dateTimeValue() < b.dateTimeValue() ? -1 : (a.dateTimeValue() == b.dateTimeValue() ? 0 : 1);
    const bool textual = a.kind() == ReportValue::Kind::Text || b.kind() == ReportValue::Kind::Text;
    if (!textual || (a.toAmount() && b.toAmount())) {
        if (const std::optional<Amount> x = a.toAmount(), y = b.toAmount(); x && y) {
            const auto order = *x <=> *y;
            return order < 0 ? -1 : (order == 0 ? 0 : 1);
        }
    }
    return QString::compare(a.display(), b.display());
}

}

// ---------------------------------------------------------------- evaluation

ReportExpression::ReportExpression() = default;
ReportExpression::ReportExpression(ReportExpression &&) noexcept = default;
ReportExpression &ReportExpression::operator=(ReportExpression &&) noexcept = default;
ReportExpression::~ReportExpression() = default;

// Parse errors are thrown again carrying the source, so the message says which expression failed.
ReportExpression ReportExpression::compile(const QString &source, const ReportSchema &schema)
{
    try {
        Parser parser(source, schema);
        ReportExpression e;
        e.m_source = source;
        e.m_root = parser.parseAll();
        e.m_usesTotalPages = parser.usesTotalPages;
        e.m_usesPageNumber = parser.usesPageNumber;
        return e;
    } catch (const ReportExpressionError &error) {
        throw ReportExpressionError(error.text, source);
    }
}

// Errors during evaluation, raised here or in the context, are thrown again with the source text
// attached.
ReportValue ReportExpression::evaluate(ReportEvaluationContext &context) const
{
    try {
        return evaluateNode(m_root.get(), context);
    } catch (const ReportExpressionError &error) {
        throw ReportExpressionError(error.text, m_source);
    }
}

namespace {

ReportValue arithmetic(const Amount &value)
{
    // The results of +, - and * are checked once computed, so a run of products that grows past
    // kMostDigits stops at the step that crosses it.
    if (value.digitCount() > kMostDigits)
        throw ReportExpressionError(QStringLiteral("计算结果超过 %1 位").arg(kMostDigits));
    return ReportValue::number(value);
}

// a op b, b worked out only when the operator needs it (and, or).
template <typename Right>
ReportValue combine(Node::Op op, const ReportValue &a, Right right)
{
    using Op = Node::Op;
    // And and Or call right() only when needed. With 'a or b' and a true, b is never evaluated, so
    // an error b would raise does not occur.
    switch (op) {
    case Op::And:
        return ReportValue::boolean(a.isTrue() && right().isTrue());
    case Op::Or:
        return ReportValue::boolean(a.isTrue() || right().isTrue());
    case Op::Add: {
        const ReportValue b = right();
        // Texts join ("合计：" + …); numbers, and texts that are numbers, add.
        const bool textA = a.kind() == ReportValue::Kind::Text, textB = b.kind() == ReportValue::Kind::Text;
        // Add joins as text when both sides are texts or either side is a date. With one text
        // side, the text must parse: '3' + 4 gives 7, while 'x' + 5 gives the text x5, and 5 +
        // null gives 5.
        if ((textA && textB) || a.kind() == ReportValue::Kind::DateTime || b.kind() == ReportValue::Kind::DateTime)
            return ReportValue::text(a.display() + b.display());
        const std::optional<Amount> x = a.toAmount(), y = b.toAmount();
        if (!x || !y)
            return ReportValue::text(a.display() + b.display());
        return arithmetic(*x + *y);
    }
    case Op::Sub: {
        // Sub, Mul and Div need a number on both sides, so 'a' - 1 throws. The left side is
        // checked before the right side is evaluated.
        const Amount x = needNumber(a);
        return arithmetic(x - needNumber(right()));
    }
    case Op::Mul: {
        const Amount x = needNumber(a);
        return arithmetic(x * needNumber(right()));
    }
    case Op::Div: {
        const Amount x = needNumber(a), y = needNumber(right());
        // Zero is caught on the exact Amount before the doubles are divided, so no infinity
        // arises.
        if (y.isZero())
            throw ReportExpressionError(QStringLiteral("除数为零"));
        // A quotient is a display value (a rate, an average price), never a
        // sum of money: it is worked out in doubles and read back through
        // its 15-significant-digit text.
        return ReportValue::number(Amount::fromDouble15(x.toDouble() / y.toDouble()));
    }
    case Op::Eq:
        return ReportValue::boolean(compareValues(a, right()) == 0);
    case Op::Ne:
        return ReportValue::boolean(compareValues(a, right()) != 0);
    case Op::Lt:
        return ReportValue::boolean(compareValues(a, right()) < 0);
    case Op::Le:
        return ReportValue::boolean(compareValues(a, right()) <= 0);
    case Op::Gt:
        return ReportValue::boolean(compareValues(a, right()) > 0);
    case Op::Ge:
        return ReportValue::boolean(compareValues(a, right()) >= 0);
    // The chains and binary nodes the parser builds use only the operators above.
    default:
        return {};
    }
}

// Decimal places asked of Round, within what an amount can hold.
int roundingPlaces(const Amount &places)
{
    const double p = places.toDouble();
    // The negated test also rejects NaN. int(p) drops any fraction, so Round(x, 2.7) rounds to 2
    // places.
    if (!(std::abs(p) <= ReportFormat::kMostDecimals))
        throw ReportExpressionError(
            QStringLiteral("Round 的小数位数应在 -%1 到 %1 之间").arg(ReportFormat::kMostDecimals));
    return int(p);
}

}

ReportValue ReportExpression::evaluateNode(const ReportExpressionNode *n, ReportEvaluationContext &context)
{
    using Op = Node::Op;
    // Operands are evaluated only when a case asks for them, so IIF works out the condition and
    // the one branch it returns.
    auto arg = [&](int i) { return evaluateNode(n->args.at(size_t(i)).get(), context); };
    switch (n->op) {
    case Op::Literal:
        return n->literal;
    case Op::Field:
        return ReportValue::fromVariant(context.fieldValue(n->dataSet, n->column));
    case Op::Variable:
        return context.variable(n->variable);
    case Op::Aggregate:
        // The aggregate's argument is handed over unevaluated, for the context to work it out per
        // row. Count has no argument and passes nullptr.
        return context.aggregate(n->aggregate, n->band, n->args.empty() ? nullptr : n->args.front().get());
    case Op::Negate:
        // Unary minus needs a number: -'abc' throws, and a null operand gives the negation of
        // Amount().
        return ReportValue::number(-needNumber(arg(0)));
    case Op::Not:
        return ReportValue::boolean(!arg(0).isTrue());
    case Op::Chain: {
        ReportValue value = arg(0);
        // A Chain folds left to right, so 'a - b + c' is (a - b) + c. Each step hands combine the
        // next operand unevaluated, so 'a or b or c' stops at the first true term.
        for (size_t i = 1; i < n->args.size(); ++i)
            value = combine(n->chain.at(i - 1), value, [&] { return arg(int(i)); });
        return value;
    }
    case Op::And:
    case Op::Or:
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge:
        return combine(n->op, arg(0), [&] { return arg(1); });
    case Op::Function:
        switch (n->function) {
        case ReportFunction::CurrToBigNum:
            return ReportValue::text(ReportFormat::chineseCapitals(needNumber(arg(0))));
        case ReportFunction::FormatFloat:
            // The format comes first and the value second: FormatFloat('0.00', x). The value must
            // be a number.
            return ReportValue::text(ReportFormat::formatNumber(needNumber(arg(1)), arg(0).display()));
        case ReportFunction::FormatDateTime:
            // FormatDateTime(format, value) reuses display(format). A date, or ISO date text,
            // takes the pattern; other text shows unchanged, and a number shows in its default
            // form.
            return ReportValue::text(arg(1).display(arg(0).display()));
        case ReportFunction::Abs:
            return ReportValue::number(needNumber(arg(0)).abs());
        case ReportFunction::Round: {
            // The places are checked before the value is evaluated, and the rounding is done on
            // the exact Amount.
            const int places = roundingPlaces(needNumber(arg(1)));
            return ReportValue::number(needNumber(arg(0)).rounded(places));
        }
        case ReportFunction::IIF:
            return arg(0).isTrue() ? arg(1) : arg(2);
        case ReportFunction::Str:
            return ReportValue::text(arg(0).display());
        case ReportFunction::Trim:
            return ReportValue::text(arg(0).display().trimmed());
        }
    }
    return {};
}

// ---------------------------------------------------------------- texts

namespace {

// The end of the bracketed expression that opens at 'open' (nested brackets
// and quoted texts inside), or -1.
int closingBracket(const QString &text, int open)
{
    // Quotes inside the brackets are skipped, so the ']' in ['a]b'] does not close them. A doubled
    // quote closes and reopens, giving the same result. Brackets that never balance give -1.
    int depth = 0;
    QChar quote;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']') && --depth == 0)
            return i;
    }
    return -1;
}

template <typename Visit>
QString scan(const QString &text, Visit visit)
{
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('[')) {
            const int close = closingBracket(text, i);
            // An unmatched '[' is copied as a plain character and scanning goes on after it, so
            // 'a[b' prints as it stands. '[]' gives an empty expression, which compile rejects.
            if (close > i) {
                visit(literal, text.mid(i + 1, close - i - 1));
                literal.clear();
                i = close + 1;
                continue;
            }
        }
        literal += text.at(i++);
    }
    return literal;
}

}

ReportText ReportText::compile(const QString &text, const ReportSchema &schema)
{
    // m_literals always ends up holding one entry more than m_expressions. 'A[x]B[y]C' gives the
    // literals A, B, C and the expressions x, y, and evaluate() interleaves them.
    ReportText t;
    t.m_source = text;
    const QString last = scan(text, [&](const QString &literal, const QString &expression) {
        t.m_literals << literal;
        t.m_expressions.push_back(ReportExpression::compile(expression, schema));
    });
    t.m_literals << last;
    return t;
}

// No brackets are looked for, so the text prints verbatim even when it holds '['.
ReportText ReportText::literal(const QString &text)
{
    ReportText t;
    t.m_source = text;
    t.m_literals << text;
    return t;
}

QString ReportText::evaluate(ReportEvaluationContext &context, const QString &displayFormat) const
{
    // Without expressions the single literal is the whole text.
    if (m_expressions.empty())
        return m_literals.first();
    QString out = m_literals.first();
    for (size_t i = 0; i < m_expressions.size(); ++i) {
        // The one displayFormat applies to every expression of the text.
        out += m_expressions[i].evaluate(context).display(displayFormat);
        out += m_literals.at(qsizetype(i) + 1);
    }
    return out;
}

bool ReportText::usesTotalPages() const
{
    for (const ReportExpression &e : m_expressions)
        if (e.usesTotalPages())
            return true;
    return false;
}

// The expressions are only split out, never compiled, so no schema is needed and a faulty
// expression is still listed.
QStringList ReportText::expressionSources(const QString &text)
{
    QStringList out;
    scan(text, [&](const QString &, const QString &expression) { out << expression; });
    return out;
}
