#pragma once
#include <QObject>
#include <QString>

class QComboBox;

// Inline completion of an editable combo box from its own items that never
// changes a text the user did not type.
//
// Qt's default completer of an editable box is case-insensitive, and with it
// the box looks its text up without regard to case on Enter and on focus
// loss: a clicked row's "Bob" became the listed "BOB". This completion takes
// the default completer's place: while the user types at the end of the text,
// the first item starting with the typed text (without regard to case) shows
// its untyped rest, selected; Enter, F4 or leaving the box with that rest
// still selected takes the item as listed. With no completer left on the box,
// its own look-up picks only an item spelt exactly as the text, so a text the
// program set stays as it is.
class ItemInlineCompletion : public QObject
{
    Q_OBJECT
public:
    // box must be editable; the completion is owned by box.
    static ItemInlineCompletion *install(QComboBox *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ItemInlineCompletion(QComboBox *box);
    void complete(const QString &typed);
    void takeShownCompletion();

    QComboBox *m_box;
    QString m_completion; // the item last shown as a completion
    bool m_deleting = false;
};
