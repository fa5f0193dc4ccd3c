/*
 * Declares the two QtTest classes that main runs one after the other. Each private slot is one
 * test case. A slot ending in _data fills the table that QtTest feeds to the slot of the same name
 * without that ending, so both names must stay paired and spelled alike. SettingsDialogsTest
 * covers the default range dialog, the system settings dialog, the about box and the wait notice.
 * ProductLookupTest covers the product search statements and the purchase and sales lookup
 * dialogs.
 */
#pragma once
#include <QObject>

class SettingsDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void rangeDialogShowsStoredRange_data();
    void rangeDialogShowsStoredRange();
    void rangeDialogWritesOnlyOnChangeOrFreshFile_data();
    void rangeDialogWritesOnlyOnChangeOrFreshFile();
    void rangeDialogKeepsUnofferedRangeWithoutChoice();
    void rangeDialogCancelWritesNothing();
    void systemSettingsOnFreshFileTurnsAutostartOn();
    void systemSettingsOffTwiceRemovesEntryOnce();
    void systemSettingsShowsStoredChoice_data();
    void systemSettingsShowsStoredChoice();
    void systemSettingsCancelWritesNothing();
    void aboutBoxShowsTitleWithoutVersion();
    void waitNoticeIsShownForItsScope();
};

class ProductLookupTest : public QObject
{
    Q_OBJECT
private slots:
    void fuzzySearchMatchesTypedTextLiterally_data();
    void fuzzySearchMatchesTypedTextLiterally();
    void combinedSearchNeedsEveryBox_data();
    void combinedSearchNeedsEveryBox();
    void productsOfCodeListEverySpec();

    void purchaseOpeningShowsAllProductsAndEmptyBoxes();
    void purchaseCodeSharedBySpecsWritesChosenSpec();
    void purchaseUnknownCodeIsRefused();
    void purchaseEmptyCodeJustCloses();
    void purchaseSearchWithoutMatchEmptiesBoxes();
    void purchaseRowTakesItsSpec();
    void purchaseKeys();

    void salesClassChoiceRunsCascadeAndEnterWrites();
    void salesTypedCodeFillsClassAndName();
    void salesTypingOnAfterCodeRunsCombinedSearch();
    void salesConfirmWithoutChoiceSearches_data();
    void salesConfirmWithoutChoiceSearches();
    void salesOpeningClearsLeftOverSearch();
    void salesSpecOnlySelectedWhenPageShowsSameProduct();
    void salesLookupWithoutPurchasesOffersPurchasePage_data();
    void salesLookupWithoutPurchasesOffersPurchasePage();
};
