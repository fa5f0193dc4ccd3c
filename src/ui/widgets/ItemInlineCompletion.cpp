#include "ItemInlineCompletion.h"

#include <QComboBox>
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
            // The item as listed, its untyped rest selected: Enter takes it.
            edit->setText(item);
            edit->setSelection(item.size(), typed.size() - item.size());
            return;
        }
    }
}
