#pragma once
#include <QObject>

class QWidget;

// With its text selected to the end, a line edit's inline completer (the
// default of an editable combo box) replaces the text by its current
// completion on Enter or F4. That completion is what the shown text came from
// only when the user typed it; a text the program set (the signed-in
// operator, a clicked row, this year) would become the completer's stale or
// first entry. The guard unselects such a text first, so it stays.
//
// Installed once on the application (main), it covers every box; EnterChain
// applies it to its own controls as well.
class InlineCompletionGuard : public QObject
{
    Q_OBJECT
public:
    // Owned by the application; deleting it removes it.
    static InlineCompletionGuard *install();

    // For a key press of Enter, Return or F4 about to reach control (an
    // editable combo box or a line edit).
    static void keepTextNotCompleted(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit InlineCompletionGuard(QObject *parent);
};
