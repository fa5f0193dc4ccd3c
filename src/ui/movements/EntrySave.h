#pragma once
#include "MovementEntryRules.h"
#include "MovementRecords.h"

#include <functional>

class QWidget;

// What the purchase and sales pages share between checking an entry and
// storing it.
namespace EntrySave {

// A row that cannot be stored as computed: the message says why.
struct Refusal {
    QString message;
};

// The row as stored: trimmed keys, the signs of the mode, and for a return
// the paid and owed amounts of the return offset (editedId: the row being
// changed, left out of the partner's debt; 0 when adding). Throws Sql::Error,
// or Refusal when an offset amount cannot be held exactly by its column.
MovementRecords::Row rowToStore(const MovementEntryRules::Entry &entry, const MovementEntryRules::Verdict &verdict,
                                Side side, bool returnMode, qint64 editedId);

// Where a refusal puts the focus, and how it empties the code box.
struct Targets {
    QWidget *code = nullptr;
    QWidget *paid = nullptr;
    QWidget *price = nullptr;
    QWidget *quantity = nullptr;
    QWidget *date = nullptr;
    std::function<void()> clearCode;
};

// Shows the refusal (box, or the plain dialog) and moves the focus.
void showRefusal(const MovementEntryRules::Verdict &verdict, const Targets &targets);

// The delete command's question, delete and message, on the rows selected in
// the list, else on the clicked row (selectedId), which the question names.
// True when the user said Yes (whatever was deleted).
bool deleteRows(Side side, const QVariantList &selectedIds, const QString &selectedId,
                const QString &successText);

}
