#pragma once
#include "MovementListLoader.h"
#include "PrintCommands.h"

#include <QObject>
#include <QWidget>
#include <functional>

class DataGrid;
class QMenu;
class ShellActions;

// The print commands of the purchase and sales pages: "打印(F9)" (the list
// report) with its drop-down of the list report, the document, the print
// header settings and the designer, and "设计报表(F10)". The rows printed
// are the selected rows of the page's list in the grid's order, else every
// row; they are read afresh for the report, so the list itself is never
// narrowed. After every command, printed or not, the page is refreshed.
class MovementPrinting : public QObject
{
    Q_OBJECT
public:
    // refresh: the page's own initialisation, run after every command.
    MovementPrinting(ShellActions &main, DataGrid &grid, const MovementListLoader::Shown &shown,
                     std::function<void()> refresh, QWidget *page);

    // The drop-down of the print button.
    QMenu *menu() const { return m_menu; }

    void printListReport();
    void printDocument();
    void openReportDesigner();
    // The print header dialog ("打印信息设置"), modal.
    void openPrintHeaderSettings();

    // What the commands print now.
    PrintCommands::MovementRows rows() const;

private:
    void afterCommand();

    ShellActions &m_main;
    DataGrid &m_grid;
    const MovementListLoader::Shown &m_shown;
    std::function<void()> m_refresh;
    QMenu *m_menu;
};
