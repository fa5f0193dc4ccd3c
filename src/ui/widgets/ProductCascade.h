#pragma once
#include <QObject>
#include <functional>

class QComboBox;

// The product boxes of a query panel: class -> name -> size -> code drop-downs
// whose lists follow the box above (clicking class lists its names, a name its
// sizes, a size its codes and picks the first), and a typed or picked code
// that fills class, name and size. The lists are the purchases' (ProductLists).
// The panels differ in small ways, kept as options.
class ProductCascade : public QObject
{
    Q_OBJECT
public:
    struct Boxes {
        QComboBox *productClass = nullptr;
        QComboBox *name = nullptr;
        QComboBox *spec = nullptr;
        QComboBox *code = nullptr;
    };
    struct Options {
        // A typed or picked code fills class, name and size (the profit
        // panels have no such look-up).
        bool followCode = true;
        // Clicking a name empties the code list too, not only its text.
        bool nameEmptiesCodeList = false;
        // A code whose size is in the size list picks that item (rather than
        // setting the text).
        bool pickListedSpec = false;
        // A code whose size is not in the list refills the name and size lists
        // also when the size is empty.
        bool refillForEmptySpec = true;
    };
    // Runs a step and shows what stops it (the panels' own guard, which says
    // a failed statement in a message).
    using Guard = std::function<void(const std::function<void()> &)>;

    ProductCascade(const Boxes &boxes, const Options &options, Guard guard, QObject *parent);

    // Each box's step, as the clicks and the code's change run it.
    void classClicked();
    void nameClicked();
    void specClicked();
    void codeChanged();

private:
    Boxes m_boxes;
    Options m_options;
    Guard m_guard;
};
