#include "ComboClick.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>

ComboClick *ComboClick::of(QComboBox *box)
{
    if (auto *existing = box->findChild<ComboClick *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ComboClick(box);
}

ComboClick::ComboClick(QComboBox *box)
    : QObject(box)
    , m_box(box)
{
    box->installEventFilter(this);
    connect(box, &QComboBox::activated, this, [this](int index) {
        if (!m_quiet)
            emit clicked(index);
    });
}

void ComboClick::click()
{
    emit clicked(m_box->currentIndex());
}

// An editable box matches its text against the items when its line edit
// finishes editing (Enter or focus loss) and reports a match as activated().
// Those two events are delivered here with the relay muted, so that whatever
// they raise is known to come from them.
bool ComboClick::eventFilter(QObject *watched, QEvent *event)
{
    // A box being destroyed loses its focus after it has stopped being a
    // combo box (QWidget's destructor runs last): it is then left alone.
    if (m_quiet || qobject_cast<QComboBox *>(watched) != m_box || !m_box->isEditable())
        return false;
    bool finishesEditing = event->type() == QEvent::FocusOut;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        finishesEditing = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (!finishesEditing)
        return false;
    m_quiet = true;
    QCoreApplication::sendEvent(m_box, event);
    m_quiet = false;
    // Delivered in full (a key the box ignores has already gone on to its
    // parents), so the outer delivery stops here.
    event->accept();
    return true;
}

void selectComboIndex(QComboBox *box, int index)
{
    if (index < 0 || index >= box->count())
        return;
    box->setCurrentIndex(index);
    // setCurrentIndex() does nothing when the index is already current, even
    // though the user may have typed another text over it.
    if (box->isEditable() && box->currentText() != box->itemText(index))
        box->setEditText(box->itemText(index));
    ComboClick::of(box)->click();
}
