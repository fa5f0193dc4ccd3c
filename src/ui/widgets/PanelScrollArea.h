#pragma once
#include <QPointer>
#include <QScrollArea>

class DataGrid;

// The place of a page's query panel: the panel takes the height it needs
// where the page has it, and scrolls where the page is short, so opening it
// never makes the main window taller (on a 1024x768 screen that pushed the
// status bar below the screen for the rest of the run) and the page's list
// keeps room for kListRows rows while the panel is open.
//
//   PanelScrollArea::wrap(ui->searchPanel, ui->grid); // in the panel's place
//
// The area shows and hides with the panel, so the pages keep showing, hiding
// and asking the panel itself. It asks for the panel's height at its width
// (a panel with wrapping rows is taller on a narrow page) but needs only a
// few lines.
class PanelScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    // The rows of the page's list in view while the panel is open.
    static constexpr int kListRows = 4;

    // Puts panel in an area in panel's place in its parent's layout (or as a
    // child of its parent when it is in none) and returns the area; list is
    // the page's list the panel queries.
    static PanelScrollArea *wrap(QWidget *panel, DataGrid *list);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The panel was shown (true) or hidden (false).
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit PanelScrollArea(QWidget *parent);
    void panelShown(bool shown);

    QPointer<QWidget> m_panel;
    QPointer<DataGrid> m_list;
    int m_listMinimum = 0; // the list's own least height, while the panel is closed
};
