#pragma once
#include <QObject>

class QLineEdit;

// The key filter of amount and quantity fields: only the characters of an
// unsigned decimal number get in.
//
//   NumericFilter::install(ui->priceEdit);   // also on a QLineEdit from a .ui file
//
// - Typed: digits 0-9 and '.' pass; the full-width stops "。" (U+3002) and
//   "．" (U+FF0E) become '.'; Backspace, Delete, Enter and other editing and
//   navigation keys work as usual; every other character (letters, '-', '+',
//   ',', full-width digits, Chinese) is swallowed without any change signal.
//   A second '.' is not stopped: the value is checked when it is used.
// - Input methods: the committed text goes through the same rule.
// - Paste (Ctrl+V, Shift+Insert, the context menu, the middle button) keeps
//   the digits and points of the pasted text, stops mapped, and drops the rest:
//   "12.5" pastes as "12.5", "¥1,234.5" as "1234.5". Text cannot be dropped
//   into the field by drag and drop.
// - Text set from code (setText) is never touched, so a stored negative
//   quantity is shown as it is.
class NumericFilter : public QObject
{
    Q_OBJECT
public:
    // Installs the filter on edit (owned by edit). Installing twice is harmless.
    static NumericFilter *install(QLineEdit *edit);

    // The rule on a whole text: digits and points kept, stops mapped, rest dropped.
    static QString clean(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit NumericFilter(QLineEdit *edit);
    void pasteFiltered(const QString &text);

    QLineEdit *m_edit;
};
