#include "ItemInlineCompletion.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

ItemInlineCompletion *ItemInlineCompletion::install(QComboBox *box)
{
    return new ItemInlineCompletion(box);
}

ItemInlineCompletion::ItemInlineCompletion(QComboBox *box)
    : QObject(box)
    , m_box(box)
{
    Q_ASSERT(box->isEditable());
    box->setCompleter(nullptr);
    // Keys and focus reach the box, which hands them on to its line edit.
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
    // textEdited: the user's own changes only, never the program's.
    connect(box->lineEdit(), &QLineEdit::textEdited, this, &ItemInlineCompletion::complete);
}

bool ItemInlineCompletion::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Taking letters away never brings a completion back.
        m_deleting = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->matches(QKeySequence::Cut);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F4)
            takeShownCompletion();
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            takeShownCompletion();
    }
    return false;
}

void ItemInlineCompletion::complete(const QString &typed)
{
    const bool deleting = m_deleting;
    m_deleting = false;
    QLineEdit *edit = m_box->lineEdit();
    if (deleting || typed.isEmpty() || edit->cursorPosition() != typed.size())
        return;
    for (int i = 0; i < m_box->count(); ++i) {
        const QString item = m_box->itemText(i);
        if (item.size() > typed.size() && item.startsWith(typed, Qt::CaseInsensitive)) {
            // The typed letters as typed, the rest as listed.
            m_completion = item;
            edit->setText(typed + item.mid(typed.size()));
            edit->setSelection(item.size(), typed.size() - item.size());
            return;
        }
    }
}

// The completion still shown (its rest selected) is accepted: the box takes
// the item as listed.
void ItemInlineCompletion::takeShownCompletion()
{
    QLineEdit *edit = m_box->lineEdit();
    const QString text = edit->text();
    if (m_completion.isEmpty() || !edit->hasSelectedText() || edit->selectionEnd() != text.size()
        || text.compare(m_completion, Qt::CaseInsensitive) != 0)
        return;
    if (text != m_completion)
        edit->setText(m_completion);
    m_completion.clear();
}
