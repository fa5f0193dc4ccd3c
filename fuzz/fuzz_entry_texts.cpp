// The texts typed or pasted into the amount, quantity and date boxes of the
// purchase and sales pages, and the cell texts the import reads as numbers and
// dates. The input is split at line ends into price, quantity, total, paid and date.
#include "Amount.h"
#include "DateText.h"
#include "FuzzSupport.h"
#include "ImportCellText.h"
#include "MovementEntryRules.h"
#include "NumberText.h"
#include "NumericFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start(false);
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList parts = input.split(QLatin1Char('\n'));
    while (parts.size() < 5)
        parts << QString();
    const QString price = NumericFilter::clean(parts.at(0)), quantity = parts.at(1);
    QString text;
    MovementEntryRules::productOfTexts(price, quantity, &text);
    MovementEntryRules::owedOfTexts(parts.at(2), parts.at(3), &text);
    for (const QString &part : std::as_const(parts)) {
        if (const std::optional<Amount> a = Amount::parse(part)) {
            (void)a->isStorable();
            (void)a->toDisplayText();
            (void)a->toFixed(4);
            (void)a->rounded(2).toText();
        }
        double number = 0;
        if (ImportCellText::number(part, &number))
            (void)NumberText::general(number);
        (void)ImportCellText::date(part, QDate(1899, 12, 30));
        (void)DateText::parse(part);
        const QByteArray bytes = part.toUtf8();
        (void)DateText::parseStoredPrefix(bytes.constData(), bytes.size());
    }
    return 0;
}
