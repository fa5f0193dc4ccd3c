#include "NumericFilter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The character the rule turns c into, or a null QChar when it is swallowed.
QChar filtered(QChar c)
{
    if (c == QChar(0x3002) || c == QChar(0xFF0E))
        return QLatin1Char('.');
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
        return c;
    return {};
}

// Backspace, Delete, Enter, Tab and Ctrl+letter arrive with control characters
// as their text; they are editing keys, not input.
bool isControlText(const QString &text)
{
    for (QChar c : text) {
        if (c.category() != QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

NumericFilter *NumericFilter::install(QLineEdit *edit)
{
    if (auto *existing = edit->findChild<NumericFilter *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new NumericFilter(edit);
}

NumericFilter::NumericFilter(QLineEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{
    edit->setAcceptDrops(false);
    edit->installEventFilter(this);
}

QString NumericFilter::clean(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (const QChar kept = filtered(c); !kept.isNull())
            result.append(kept);
    }
    return result;
}

void NumericFilter::pasteFiltered(const QString &text)
{
    if (!m_edit->isReadOnly())
        m_edit->insert(clean(text));
}

bool NumericFilter::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            pasteFiltered(QGuiApplication::clipboard()->text());
            return true;
        }
        const QString text = key->text();
        if (text.isEmpty() || isControlText(text))
            return false;
        const QString kept = clean(text);
        if (kept == text)
            return false;
        if (!kept.isEmpty()) {
            // Sent as the key it became, so selection, undo and signals behave
            // exactly as for a typed point.
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_Period, key->modifiers(), kept,
                               key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(m_edit, &replaced);
        }
        return true;
    }
    case QEvent::InputMethod: {
        auto *input = static_cast<QInputMethodEvent *>(event);
        const QString kept = clean(input->commitString());
        if (kept == input->commitString())
            return false;
        QInputMethodEvent replaced(input->preeditString(), input->attributes());
        replaced.setCommitString(kept, input->replacementStart(), input->replacementLength());
        QCoreApplication::sendEvent(m_edit, &replaced);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The X11 selection paste of the middle button.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
            return false;
        pasteFiltered(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
    case QEvent::ContextMenu: {
        // The standard menu, with its Paste going through the filter.
        // Its Paste action is known by its text, which QLineEdit builds from
        // its own translation of "&Paste" (plus a tab and the shortcut).
        QMenu *menu = m_edit->createStandardContextMenu();
        const QString pasteText = QLineEdit::tr("&Paste");
        for (QAction *action : menu->actions()) {
            if (action->text().section(QLatin1Char('\t'), 0, 0) == pasteText) {
                QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, this,
                        [this] { pasteFiltered(QGuiApplication::clipboard()->text()); });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    default:
        return false;
    }
}
