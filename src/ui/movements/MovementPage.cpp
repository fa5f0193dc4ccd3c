/*
 * Forwards the page's list, query panel, printing and column commands to its MovementPageCommon,
 * where the work shared by the purchase and sales pages is done.
 */
#include "MovementPage.h"

#include "MovementPageCommon.h"

// Leaves m_common null, yet every method below dereferences it, so the derived page must create it
// before any of them runs.
MovementPage::MovementPage(ShellActions &main, QWidget *parent)
    : QWidget(parent)
    , m_main(main)
{
}

const MovementListLoader::Shown &MovementPage::shownList() const
{
    return m_common->shown();
}

MovementQueryPanel *MovementPage::findPanel() const
{
    return m_common->queryPanel();
}

MovementPrinting *MovementPage::printing() const
{
    return m_common->printing();
}

void MovementPage::deleteRecords()
{
    m_common->deleteRecords();
}

void MovementPage::saveColumnWidths()
{
    m_common->saveColumnWidths();
}

void MovementPage::chooseDefaultRange()
{
    m_common->chooseDefaultRange();
}

void MovementPage::showRange(RecordRange::Range range)
{
    m_common->showRange(range);
}

void MovementPage::runSearch()
{
    m_common->runSearch();
}

void MovementPage::runPanelSearch()
{
    m_common->runPanelSearch();
}
