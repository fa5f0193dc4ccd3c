#pragma once
#include <QObject>

// Tool buttons drawn flat (auto-raise) keep the hover frame after their
// drop-down menu closes: the pointer left them while the menu had it, so they
// never saw it go. This filter, installed once on the application, clears that
// state when a menu hides.
class FlatToolButtons : public QObject
{
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FlatToolButtons(QObject *parent);
    static void settle();
};
