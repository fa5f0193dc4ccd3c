/*
 * Declares the two Qt Test classes run by main; QTest::qExec calls each private slot as a test
 * function. RepaymentTest covers the repayment dialog and its allocation plan, and
 * PartnerDialogTest covers the partner entry dialog.
 */
#pragma once
#include <QObject>

class RepaymentTest : public QObject
{
    Q_OBJECT
private slots:
    /* A slot ending in _data fills a table of rows, and QTest runs the slot of the same name
       without the suffix once per row. */
    void allocation_data();
    void allocation();
    void clickTickingAddsOwedAmounts();
    void payWritesRowsAndReceipts();
    void failingWriteLeavesEverythingAsItWas();
    void fuzzyModeRecordsEachRowsPartner();
    void partnerWithoutDebtShowsNoRows();
    void supplierModeWorksOnPurchases();
    void noDebtAtAllKeepsTheDialogClosed();
    void sixDecimalAmountsPaid_data();
    void sixDecimalAmountsPaid();
    void receiptDateMustBeADate();
};

class PartnerDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void duplicateTestIsPerKindWithoutCase_data();
    void duplicateTestIsPerKindWithoutCase();
    void savesAllFieldsTrimmed();
    void emptyShortNameIsRefused();
    void everyOpeningStartsEmpty();
    void salespersonFollowsTheUser();
    void entryFieldsHoldTheirColumnsLength();
};
