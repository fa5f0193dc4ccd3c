#pragma once
#include <functional>

class FunctionKeyDispatcher;
class QAbstractButton;

// The buttons the purchase and the sales page bind to their function keys.
struct MovementPageButtons {
    QAbstractButton *add;          // F2
    QAbstractButton *remove;       // F3
    QAbstractButton *edit;         // F4
    QAbstractButton *search;       // F5
    QAbstractButton *repayment;    // F7
    QAbstractButton *workbook;     // F8
    QAbstractButton *print;        // F9
    QAbstractButton *designReport; // F10
    QAbstractButton *findProduct;  // F11
    QAbstractButton *addPartner;   // F12
};

// Binds F2 to F12 of both movement pages alike; F6 runs allRecords.
void bindMovementPageKeys(FunctionKeyDispatcher &keys, const MovementPageButtons &buttons,
                          std::function<void()> allRecords);
