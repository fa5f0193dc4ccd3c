#pragma once
#include "MovementListLoader.h"
#include "RecordRange.h"

#include <QWidget>

class ShellActions;
class FunctionKeyDispatcher;
class MovementQueryPanel;
class MovementPrinting;
class MovementPageCommon;

// What the purchase and the sales page are alike in: the list's commands,
// the query panel, the printing and the function keys, all served by the
// page's MovementPageCommon; each page adds its own entry boxes.
class MovementPage : public QWidget
{
    Q_OBJECT
public:
    bool noNegativeStock() const { return m_noNegativeStock; }
    const MovementListLoader::Shown &shownList() const;
    FunctionKeyDispatcher *keys() const { return m_keys; }
    MovementQueryPanel *findPanel() const;
    MovementPrinting *printing() const;

public slots:
    void deleteRecords();
    void saveColumnWidths();
    void chooseDefaultRange(); // default record range
    void showRange(RecordRange::Range range);
    // The query panel: open it, and search with its conditions.
    void runSearch();
    void runPanelSearch();

protected:
    MovementPage(ShellActions &main, QWidget *parent);

    ShellActions &m_main;
    FunctionKeyDispatcher *m_keys = nullptr;
    MovementPageCommon *m_common = nullptr;
    bool m_noNegativeStock = false;
};
