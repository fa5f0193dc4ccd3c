/*
 * Declares the four QtTest classes of the messaging test program: phrases, SMS account panel,
 * group-send planning and the group-send window. Each private slot is one test case. QtTest pairs
 * a slot ending in _data with the slot of the same name without it and runs that slot once per
 * row.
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

/* Each AccountTest case builds its own TestDatabase and FakeSms, so no case depends on another
   having run first. */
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

class GroupSmsPlanTest : public QObject
{
    Q_OBJECT
private slots:
    void batchesOfTwoHundred_data();
    void batchesOfTwoHundred();
    void numbersAreSplitWithoutEmptyItems_data();
    void numbersAreSplitWithoutEmptyItems();
    void checksInTheirOrder_data();
    void checksInTheirOrder();
    void gbkLengthLimit_data();
    void gbkLengthLimit();
    void scheduledTime_data();
    void scheduledTime();
    void logLinesAndStatus();
    void resultMessageNamesFailedAndUnsentBatches();
    void removeTakesOneItem_data();
    void removeTakesOneItem();
    void ticksBuildThePhoneList_data();
    void ticksBuildThePhoneList();
    void tickAllListsEachNumberOnce();
    void tickAllIsOneTickAfterAnother_data();
    void tickAllIsOneTickAfterAnother();
};

/* Most GroupSmsWindowTest cases use a fixture that installs a fixed clock, so times in log lines
   and schedule checks are predictable. */
class GroupSmsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void sendsInBatches_data();
    void sendsInBatches();
    void refusedSendCallsNothing_data();
    void refusedSendCallsNothing();
    void scheduledSendPassesTheTime();
    void modeFollowsTheButtonsState_data();
    void modeFollowsTheButtonsState();
    void everyFailedBatchIsReported();
    void missingLibraryIsReportedAsSuch();
    void signatureIsStored_data();
    void signatureIsStored();
    void ticksShareNumbers();
    void clicksOnTheGridToggleOnce();
    void selectAllIsOneChangeOfTheGrid();
    void staysResponsiveWhileSending();
    void closingDuringASend_data();
    void closingDuringASend();
    void phoneListCannotBeCopied();
    void showingStartsAfreshButKeepsTheMessage();
    void phrases();
};
