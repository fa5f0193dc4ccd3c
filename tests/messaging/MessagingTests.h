/*
 * Declares the two QtTest classes of the messaging tests: PhrasesTest for the phrase dialog's add,
 * edit, delete and pick commands, and AccountTest. Each slot ending in _data supplies the rows
 * that QtTest feeds, one run per row, to the slot of the same name without the suffix.
 */
#pragma once
#include <QObject>

class PhrasesTest : public QObject
{
    Q_OBJECT
private slots:
    void addStoresTheTrimmedText();
    void emptyTextIsRefused_data();
    void emptyTextIsRefused();
    void withoutAPickedRowNothingActs_data();
    void withoutAPickedRowNothingActs();
    void editChangesTheClickedRow();
    void deleteAsksOnceNamingTheSelectedRows();
    void deleteAnsweredNoKeepsEverything();
    void pickAndDoubleClickChooseAndClose();
    void everyOpeningStartsWithoutChoiceOrPick();
    void textIsHeldToTheColumnsLength();
};

class AccountTest : public QObject
{
    Q_OBJECT
private slots:
    void refusedBeforeAnythingIsStored_data();
    void refusedBeforeAnythingIsStored();
    void registrationReplacesTheRowAndCallsTheLibrary();
    void missingDetailStopsBeforeTheLibrary_data();
    void missingDetailStopsBeforeTheLibrary();
    void showingFillsTheEditsFromTheStore();
    void cancellationPassesTheTrimmedSerial();
    void balance_data();
    void balance();
};
