#pragma once
#include <QObject>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QComboBox;
class QCompleter;
class QListView;
class TypedSearchHits;

// The typed search of an editable combo box (partner names, product class,
// name and spec): while the user types, the items containing the typed text
// are listed under the box, and focus and typed text stay in the box.
//
// The list is a QCompleter popup of its own, separate from the box's item
// list, which the search leaves alone except to refill it when the text is
// emptied. The box's inline completer is removed (typing "abc" must not turn
// into "ABC") and Enter no longer inserts the typed text as an item.
//
// Two markers, both false at start:
// - typing: the box holds the focus; follows FieldExitWatcher (another window
//   or a popup taking the focus leaves it set). Only while it is set does a
//   text change search. A page that resets its fields may set it itself.
// - reload: the box's item list may be stale. A search sets it (see run()),
//   and so does the box's click event (ComboClick). When the box's drop-down
//   list is about to open (its button, F4, Alt+Down) and the marker is set,
//   the box's items are refilled from fullList, the typed text kept. The
//   marker is not cleared by that.
//
// Partner boxes (change event = search, then the page's reaction unless the
// typed text matched nothing):
//   auto *search = new TypedSearch(ui->supplierBox,
//       [](const QString &text) { return supplierNamesContaining(text); },
//       [] { return allSupplierNames(); });
//   search->connectChange([this](const QString &name) { lookUpLastPrice(name); });
// Product boxes run the search from their own change handler with run().
class TypedSearch : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        NotTyping,  // the box is not being typed in: nothing searched, list untouched
        NoMatch,    // nothing contains the text: list closed
        Listed,     // several hits, none equal to the text: list open (closed for an empty text)
        ExactMatch, // one hit equals the text, case and all: list closed
    };

    // The items for a search text (the box's text trimmed), in the order shown.
    using Search = std::function<QStringList(const QString &text)>;
    // The box's full item list, for the drop-down reload.
    using FullList = std::function<QStringList()>;

    // box must be editable; the search is owned by box.
    TypedSearch(QComboBox *box, Search search, FullList fullList = {});

    // The search on the box's current text, to be run first in the box's
    // change handler:
    //  1. reload := false; not typing -> NotTyping.
    //  2. no hit -> list closed, reload := true, NoMatch.
    //  3. the list becomes all hits; one equal to the box's text (untrimmed,
    //     case-sensitive) -> list closed, reload := true, ExactMatch.
    //  4. otherwise the list opens, reload := true, Listed; with an empty text
    //     the box's items become the hits, the list stays closed and
    //     reload := false.
    Outcome run();

    // Runs run() on every change of the box's text (editTextChanged, also from
    // code) and then reaction(text), except after NoMatch.
    void connectChange(std::function<void(const QString &text)> reaction);

    bool isTyping() const { return m_typing; }
    void setTyping(bool typing) { m_typing = typing; }
    bool reloadPending() const { return m_reload; }

    bool isListOpen() const;
    QStringList listItems() const;
    // The list under the box.
    QAbstractItemView *popup() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openList();
    void closeList();
    void pick(const QString &text);
    void aboutToDropDown();
    void setItemsKeepingText(const QStringList &items);

    QComboBox *m_box;
    Search m_search;
    FullList m_fullList;
    TypedSearchHits *m_hits;
    QListView *m_list;
    QCompleter *m_completer;
    bool m_typing = false;
    bool m_reload = false;
};
