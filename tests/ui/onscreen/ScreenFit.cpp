#include "ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>

namespace {

// Room for a few letters and the drop-down arrow.
constexpr int kLeastFieldWidth = 60;

QString nameOf(const QWidget *w)
{
    QString text;
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (const auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// Parts of another control (a combo box's line edit, a spin box's edit, a
// line edit's buttons, a grid's cells and scroll bars) are judged with it.
bool insideAnotherControl(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QLineEdit *>(p) || qobject_cast<const QAbstractItemView *>(p)
            || qobject_cast<const QTabBar *>(p))
            return true;
    return false;
}

bool isControl(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w))
        return !static_cast<const QLabel *>(w)->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QAbstractItemView *>(w);
}

// Inside a scroll area's viewport a control may lie beyond the part shown.
bool inScrolledArea(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QScrollArea *>(p))
            return true;
    return false;
}

QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

}

QStringList screenFaults(QWidget *window, const QRect &screen)
{
    QStringList faults;
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || !isControl(w) || insideAnotherControl(w) || w->isWindow())
            continue;
        if (w->window() != window)
            continue;
        controls << w;
        const QRect r = globalRect(w);
        if (!screen.contains(r))
            faults << QStringLiteral("off the screen: %1 at %2,%3 %4x%5")
                          .arg(nameOf(w)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        if (!inScrolledArea(w)) {
            for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
                if (!globalRect(p).contains(r)) {
                    faults << QStringLiteral("cut by %1: %2").arg(nameOf(p), nameOf(w));
                    break;
                }
            }
        }
        // A button's or a label's text cut short; a box or an edit too narrow
        // to show a few letters (a box may be narrower than its longest item:
        // its list shows them whole).
        const bool textField = qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QAbstractSpinBox *>(w);
        const QSize least = textField ? QSize(kLeastFieldWidth, w->minimumSizeHint().height()) : w->minimumSizeHint();
        if (!qobject_cast<QAbstractItemView *>(w) && least.isValid()
            && (w->width() < least.width() || w->height() < least.height())
            && !(qobject_cast<QLabel *>(w) && static_cast<QLabel *>(w)->wordWrap()))
            faults << QStringLiteral("squeezed: %1 is %2x%3, needs %4x%5")
                          .arg(nameOf(w)).arg(w->width()).arg(w->height()).arg(least.width()).arg(least.height());
    }
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget *a = controls[i];
            const QWidget *b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            if (globalRect(a).intersects(globalRect(b)))
                faults << QStringLiteral("overlap: %1 and %2").arg(nameOf(a), nameOf(b));
        }
    }
    return faults;
}
