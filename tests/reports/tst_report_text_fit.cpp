// How a text is set in its box: the size is the largest half-point step from
// the object's own size down that fits, exactly as measuring every step in
// turn chooses it (SteppedTextFit, the oracle), for texts of every kind, in
// boxes of every shape, at every size a template allows.
#include "ReportPainter.h"
#include "ReportTemplate.h"
#include "ReportTextFit.h"
#include "SteppedTextFit.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>

namespace {

struct Case {
    ReportObject object;
    QSizeF box;
    QString text;

    QString describe() const
    {
        return QStringLiteral("\"%1\" at %2 pt (%3%4%5) in %6 x %7 mm, padding %8, %9")
            .arg(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n")))
            .arg(object.font.pointSize)
            .arg(object.font.family, object.font.bold ? QStringLiteral(" bold") : QString(),
                 object.font.italic ? QStringLiteral(" italic") : QString())
            .arg(box.width())
            .arg(box.height())
            .arg(object.padding)
            .arg(object.wordWrap ? QStringLiteral("wraps") : QStringLiteral("keeps its lines"));
    }
};

// Pieces texts are made of: names, words, codes and figures as a shop's data has them.
const QStringList kHan = {QStringLiteral("得力中性笔"),
                          QStringLiteral("晨光"),
                          QStringLiteral("复印纸"),
                          QStringLiteral("华南贸易"),
                          QStringLiteral("月结客户，货到付款"),
                          QStringLiteral("国"),
                          QStringLiteral("深圳市福田区华强北路"),
                          QStringLiteral("（黑色）")};
const QStringList kLatin = {QStringLiteral("A4"),     QStringLiteral("paper"),  QStringLiteral("70g"),
                            QStringLiteral("0.5mm"),  QStringLiteral("12/box"), QStringLiteral("Deli"),
                            QStringLiteral("WWWWWW"), QStringLiteral("il")};
const QStringList kCodes = {QStringLiteral("6921734900012"), QStringLiteral("0755-8888666613800138000-12345"),
                            QStringLiteral("P0001"), QStringLiteral("SKU-2024-03-0000001")};
const QStringList kFigures = {QStringLiteral("-999,999,999.99"),
                              QStringLiteral("¥8.00"),
                              QStringLiteral("12.5%"),
                              QStringLiteral("0.01"),
                              QStringLiteral("1,234,567.8"),
                              QStringLiteral("-12,345,678,901.23"),
                              QStringLiteral("3")};

class Cases
{
public:
    explicit Cases(quint32 seed)
        : m_random(seed)
    {
    }

    double between(double low, double high) { return low + m_random.generateDouble() * (high - low); }
    int upTo(int n) { return int(m_random.bounded(n)); }
    bool chance(double p) { return m_random.generateDouble() < p; }
    template<typename T>
    const T &oneOf(const QList<T> &list)
    {
        return list.at(upTo(int(list.size())));
    }

    // A size as the designer gives it (a half point), or any tenth a file may hold.
    double size(double low, double high)
    {
        const double s = between(low, high);
        return chance(0.7) ? qMax(low, std::round(s * 2) / 2) : std::round(s * 10) / 10;
    }

    QString words(int count)
    {
        QString out;
        for (int i = 0; i < count; ++i) {
            const int kind = upTo(10);
            const QString piece = kind < 5 ? oneOf(kHan) : kind < 8 ? oneOf(kLatin) : oneOf(kCodes);
            if (!out.isEmpty() && (kind >= 5 || chance(0.3)))
                out += QLatin1Char(' ');
            out += piece;
        }
        return out;
    }

    Case make(double lowSize, double highSize, const std::function<QString(Cases &)> &text, bool mayWrap, QSizeF widths,
              QSizeF heights, double openChance)
    {
        Case c;
        c.object.font.family = chance(0.8) ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("DejaVu Sans");
        c.object.font.pointSize = size(lowSize, highSize);
        c.object.font.bold = chance(0.3);
        c.object.font.italic = chance(0.1);
        static const QList<Qt::Alignment> alignments = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                                                        Qt::AlignRight | Qt::AlignTop};
        c.object.alignment = oneOf(alignments);
        c.object.wordWrap = mayWrap && chance(0.4);
        static const QList<double> paddings = {0, 0.5, 0.5, 1.5};
        c.object.padding = oneOf(paddings);
        c.text = text(*this);
        c.box = QSizeF(std::round(between(widths.width(), widths.height()) * 10) / 10,
                       chance(openChance) ? 0 : std::round(between(heights.width(), heights.height()) * 10) / 10);
        return c;
    }

private:
    QRandomGenerator m_random;
};

using Maker = std::function<Case(Cases &)>;

}

Q_DECLARE_METATYPE(Maker)

class ReportTextFitTest : public QObject
{
    Q_OBJECT
private slots:
    void sizeIsTheLargestFittingStep_data();
    void sizeIsTheLargestFittingStep();
};

void ReportTextFitTest::sizeIsTheLargestFittingStep_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<Maker>("maker");

    // Cells of a list: a name or a code on one line, at the designer's sizes.
    QTest::newRow("cells") << 11u << 60 << Maker([](Cases &c) {
        return c.make(
            4, 72, [](Cases &c) { return c.words(1 + c.upTo(3)); }, false, {5, 60}, {3, 12}, 0.1);
    });
    // Memos and addresses that wrap, in boxes that may grow downwards.
    QTest::newRow("memos") << 12u << 50 << Maker([](Cases &c) {
        return c.make(
            4, 72, [](Cases &c) { return c.words(3 + c.upTo(10)); }, true, {8, 100}, {4, 40}, 0.25);
    });
    // Codes too long for a line: they break anywhere at the larger sizes, at words below.
    QTest::newRow("codes among words") << 13u << 50 << Maker([](Cases &c) {
        return c.make(
            4, 72,
            [](Cases &c) {
                return c.oneOf(kCodes) + QLatin1Char(' ') + c.words(1 + c.upTo(4)) + QLatin1Char(' ') + c.oneOf(kCodes);
            },
            true, {6, 50}, {4, 30}, 0.15);
    });
    // Italic lines lean past the width they were broken to.
    QTest::newRow("italic codes among words") << 19u << 50 << Maker([](Cases &c) {
        Case made = c.make(
            4, 72,
            [](Cases &c) {
                return c.oneOf(kCodes) + QLatin1Char(' ') + c.words(1 + c.upTo(4)) + QLatin1Char(' ') + c.oneOf(kCodes);
            },
            true, {6, 50}, {4, 30}, 0.15);
        made.object.font.italic = true;
        return made;
    });
    // Figures never wrap, and go down to their own floor.
    QTest::newRow("figures") << 14u << 150 << Maker([](Cases &c) {
        return c.make(
            1, 72, [](Cases &c) { return c.oneOf(kFigures); }, true, {3, 40}, {2, 12}, 0.1);
    });
    // Texts of several lines (a caption and its word under it).
    QTest::newRow("lines") << 15u << 40 << Maker([](Cases &c) {
        return c.make(
            4, 72,
            [](Cases &c) {
                QStringList lines;
                for (int i = 0, n = 2 + c.upTo(3); i < n; ++i)
                    lines << c.words(1 + c.upTo(4));
                return lines.join(QLatin1Char('\n'));
            },
            true, {6, 80}, {4, 40}, 0.2);
    });
    // Below the smallest size a text is shrunk to, and texts of one character.
    QTest::newRow("small sizes and short texts") << 16u << 150 << Maker([](Cases &c) {
        return c.make(
            1, 9, [](Cases &c) { return c.chance(0.5) ? c.oneOf(kHan).left(1) : c.words(1 + c.upTo(6)); }, true,
            {1, 30}, {1, 10}, 0.2);
    });
    // Sizes above the designer's: few, the oracle measures every step.
    QTest::newRow("sizes above the designer's") << 17u << 4 << Maker([](Cases &c) {
        return c.make(
            73, 250, [](Cases &c) { return c.words(1 + c.upTo(3)); }, true, {10, 60}, {4, 30}, 0.1);
    });
    // The file's bound, in boxes a page can hold.
    QTest::newRow("the file's bound") << 18u << 1 << Maker([](Cases &c) {
        return c.make(
            ReportFont::kLargestPointSize, ReportFont::kLargestPointSize,
            [](Cases &c) { return c.words(1 + c.upTo(2)); }, true, {100, 400}, {100, 300}, 0);
    });
}

void ReportTextFitTest::sizeIsTheLargestFittingStep()
{
    QFETCH(quint32, seed);
    QFETCH(int, count);
    QFETCH(Maker, maker);
    Cases cases(seed);
    int shrunk = 0, wrapped = 0, notFitting = 0;
    for (int i = 0; i < count; ++i) {
        const Case c = maker(cases);
        const ReportTextFit::Fit expected = SteppedTextFit::fit(c.object, c.box, c.text);
        const ReportTextFit::Fit got = ReportTextFit::fit(c.object, c.box, c.text);
        QVERIFY2(SteppedTextFit::same(got, expected),
                 qPrintable(QStringLiteral("case %1: %2\n   chosen: %3\n expected: %4")
                                .arg(i)
                                .arg(c.describe(), SteppedTextFit::describe(got), SteppedTextFit::describe(expected))));
        shrunk += expected.pointSize < c.object.font.pointSize ? 1 : 0;
        wrapped += expected.flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere) ? 1 : 0;
        notFitting += expected.fits ? 0 : 1;
    }
    // The cases reach what they are there for: most texts are shrunk, or fit in no way.
    qInfo("%d of %d shrunk, %d wrapped, %d fitting in no way", shrunk, count, wrapped, notFitting);
    QVERIFY(shrunk + notFitting > count / 4);
}

QTEST_MAIN(ReportTextFitTest)
#include "tst_report_text_fit.moc"
