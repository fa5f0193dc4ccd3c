#pragma once
#include "EntrySave.h"
#include "MovementListLoader.h"
#include "PrintMode.h"
#include "RecordRange.h"

#include <QObject>

#include <functional>
#include <optional>

class DataGrid;
class DateBox;
class ShellActions;
class MovementPrinting;
class MovementQueryPanel;
class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class RecordRangeMenu;

// The controls of the purchase or the sales page that both pages use alike.
struct MovementPageControls {
    QWidget *page = nullptr;
    QBoxLayout *pageLayout = nullptr; // the query panel goes in before listGroup
    QGroupBox *entryGroup = nullptr;  // its title names the mode
    QWidget *totalPanel = nullptr;    // paid and owed: hidden in return mode
    QGroupBox *listGroup = nullptr;
    DataGrid *grid = nullptr;
    QAbstractButton *searchButton = nullptr;
    QToolButton *allRecordsButton = nullptr;
    QAbstractButton *editButton = nullptr;
    QAbstractButton *deleteButton = nullptr;
    QToolButton *repaymentButton = nullptr;
    QToolButton *workbookButton = nullptr;
    QToolButton *printButton = nullptr;
    QAbstractButton *designReportButton = nullptr;
};

// The entry boxes a row click fills and a save reads back.
struct MovementEntryBoxes {
    QLineEdit *price = nullptr;
    QLineEdit *quantity = nullptr;
    QLineEdit *total = nullptr;
    QLineEdit *paid = nullptr;
    QLabel *owed = nullptr;
    QLabel *paidCaption = nullptr;
    QLabel *owedCaption = nullptr;
    QLabel *priceCaption = nullptr;
    QLabel *quantityCaption = nullptr;
    QLabel *dateCaption = nullptr;
    QLabel *operatorCaption = nullptr;
    DateBox *date = nullptr;
    QComboBox *partner = nullptr;
    QComboBox *operatorBox = nullptr;
    QLineEdit *memo = nullptr;
    std::function<void(const QString &)> setOperator; // a row's operator into operatorBox
};

// What the purchase and the sales page share, by side: the record list with
// its range menu, query panel, workbook, print and repayment menus, and the
// add, edit and delete commands between the checked entry and the stored row.
// The page keeps its own entry fields and modes.
class MovementPageCommon : public QObject
{
    Q_OBJECT
public:
    // refreshPage fills the page again (after a repayment, for a print);
    // focusEntry puts the focus in the entry after a list load.
    MovementPageCommon(Side side, ShellActions &main, const MovementPageControls &controls,
                       const MovementEntryBoxes &boxes, std::function<void()> refreshPage,
                       std::function<void()> focusEntry);

    Side side() const { return m_side; }
    bool returnMode() const;
    const MovementListLoader::Shown &shown() const { return m_shown; }
    RecordRangeMenu *rangeMenu() const { return m_rangeMenu; }
    MovementQueryPanel *queryPanel() const { return m_queryPanel; }
    MovementPrinting *printing() const { return m_printing; }

    // The modes: the side's own rows (Movements) or its returns (Returns). showOwnMode is
    // false when the user has no right to the page.
    bool showOwnMode();
    void showReturnMode();
    // The page became the active one: own mode, the page filled again.
    void pageShown();

    // The captions of a return (退货…) or of the side's own rows.
    void setReturnCaptions(bool returnCaptions);
    bool showingReturnCaptions() const;

    void showRange(RecordRange::Range range);
    // Every list load: the page's mode, kind and own-rows restriction, then the
    // list; a loaded list closes the query panel.
    void showList(MovementListQuery::Request request);
    void runSearch();
    void runPanelSearch();
    void chooseDefaultRange();
    void openRepayment();
    void openDebts();
    void saveColumnWidths();
    // Shows the clicked row's amounts, date and operator in the entry.
    void showRowAmounts(int row);

    // The add command's first step: a return row clicked outside return mode
    // asks to open return mode (openReturnMode), else the entry is emptied
    // (clearEntry). True when the add may go on.
    bool mayAdd(const std::function<void()> &openReturnMode, const std::function<void()> &clearEntry);
    // The edit command's first step: a chosen row, the right to change it, and
    // a return row only in return mode (asks to open it). The row's id, or none.
    std::optional<qint64> editableRecord(const std::function<void()> &openReturnMode);
    // The entry as typed: product's class, name, size and code with the boxes' texts.
    MovementEntryRules::Entry entry(MovementEntryRules::Entry product) const;
    // The context of a check: the mode, the stock rule and the operator.
    MovementEntryRules::Context entryContext(bool noNegativeStock, const QString &stockText) const;
    // Checks and stores a new row; the list then shows it. True when stored.
    bool addEntry(const MovementEntryRules::Entry &entry, const MovementEntryRules::Context &context,
                  const EntrySave::Targets &targets);
    // Checks and stores the edited row id; the list is read again. True when stored.
    bool editEntry(qint64 id, const MovementEntryRules::Entry &entry, MovementEntryRules::Context context,
                   const EntrySave::Targets &targets);
    void deleteRecords();

private:
    void setMode(PrintMode mode);
    QWidget *ownPage() const;
    void showModeCaptions(bool returnMode);

    // Runs a store step; a refusal or a failed statement is shown. True when it stored.
    static bool stored(const std::function<bool()> &store);
    // Runs a check; a failed statement or a refusal is shown. True when *verdict is ok.
    static bool passed(const std::function<MovementEntryRules::Verdict()> &check, const EntrySave::Targets &targets,
                       MovementEntryRules::Verdict *verdict);

    Side m_side;
    ShellActions &m_main;
    MovementPageControls m_controls;
    MovementEntryBoxes m_boxes;
    std::function<void()> m_refreshPage;
    std::function<void()> m_focusEntry;
    RecordRangeMenu *m_rangeMenu = nullptr;
    MovementQueryPanel *m_queryPanel = nullptr;
    MovementPrinting *m_printing = nullptr;
    MovementListLoader::Shown m_shown;
    bool m_withReturns = false; // the query panel's "purchases/sales and returns together"
};
