#pragma once
#include "RecordRange.h"
#include "Side.h"

#include <QMap>
#include <QMenu>

class QAction;

// The record-range menu of the purchase and sales pages' "全部记录" button:
// the six ranges (全部记录 … 去年记录), then the item that sets the page's
// default range. The check mark always shows the stored default range: a
// range command does not move it, only the default-range dialog does.
class RecordRangeMenu : public QMenu
{
    Q_OBJECT
public:
    RecordRangeMenu(Side side, QWidget *parent);

    // The stored default range of the side (CGJHJL or XSCHJL).
    RecordRange::Range storedRange() const;
    // Puts the check mark on the stored default range.
    void markStoredRange();
    // Runs the default-range dialog over the page; after OK the check mark
    // moves and the stored range is shown (rangeChosen).
    void chooseDefaultRange();

signals:
    // A range to show: a range item, or the new default after the dialog.
    void rangeChosen(RecordRange::Range range);

private:
    Side m_side;
    QMap<RecordRange::Range, QAction *> m_rangeItems;
};
