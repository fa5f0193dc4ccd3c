#include "TypedSearch.h"

#include "ComboClick.h"
#include "ControlFieldExit.h"

#include "TypedSearchHits.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSignalBlocker>

TypedSearch::TypedSearch(QComboBox *box, Search search, FullList fullList)
    : QObject(box)
    , m_box(box)
    , m_search(std::move(search))
    , m_fullList(std::move(fullList))
    , m_hits(new TypedSearchHits(this))
    , m_list(new QListView)
    , m_completer(new QCompleter(m_hits, box))
{
    Q_ASSERT(box->isEditable());
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);

    // Every hit is listed, so the list must not measure each one: rows of one
    // height, texts cut short (TypedSearchHits), and the list's cost is the
    // same for 10 hits or 200,000, for short names or 10 KB ones.
    m_list->setUniformItemSizes(true);
    m_list->setTextElideMode(Qt::ElideRight);
    // As QCompleter makes its own list.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_completer->setPopup(m_list);
    // The box's own list (its drop-down, refilled with every item) likewise:
    // measuring 10,000 names of 10 KB each took 13 s at its first drop-down.
    if (auto *own = qobject_cast<QListView *>(box->view()))
        own->setUniformItemSizes(true);

    // Unfiltered: the search has already chosen the rows; the completer only
    // shows them.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(box);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, &TypedSearch::pick);

    // After setWidget(): the completer's filter on the box eats focus-outs
    // while its list is open, and the watcher must still see them.
    auto *focus = FieldExitWatcher::of(box);
    connect(focus, &FieldExitWatcher::entered, this, [this] { m_typing = true; });
    connect(focus, &FieldExitWatcher::exited, this, [this] {
        m_typing = false;
        closeList();
    });
    connect(ComboClick::of(box), &ComboClick::clicked, this, [this] { m_reload = true; });
    box->installEventFilter(this);
}

TypedSearch::Outcome TypedSearch::run()
{
    m_reload = false;
    if (!m_typing)
        return Outcome::NotTyping;

    const QString text = m_box->currentText();
    const QStringList hits = m_search(text.trimmed());
    m_reload = true;
    if (hits.isEmpty()) {
        closeList();
        return Outcome::NoMatch;
    }
    m_hits->setHits(hits);
    if (hits.contains(text)) {
        closeList();
        return Outcome::ExactMatch;
    }
    if (text.isEmpty()) {
        // Emptying the box brings back every item, in the box's own list.
        closeList();
        setItemsKeepingText(hits);
        m_reload = false;
        return Outcome::Listed;
    }
    openList();
    return Outcome::Listed;
}

void TypedSearch::connectChange(std::function<void(const QString &)> reaction)
{
    connect(m_box, &QComboBox::editTextChanged, this, [this, reaction](const QString &text) {
        if (run() != Outcome::NoMatch && reaction)
            reaction(text);
    });
}

bool TypedSearch::isListOpen() const
{
    return m_completer->popup()->isVisible();
}

QAbstractItemView *TypedSearch::popup() const
{
    return m_completer->popup();
}

QStringList TypedSearch::listItems() const
{
    return m_hits->hits();
}

void TypedSearch::openList()
{
    if (!m_box->isVisible())
        return;
    m_completer->complete();
    // Nothing highlighted: Enter then closes the list without picking, and
    // Down starts at the first item.
    m_completer->popup()->setCurrentIndex(QModelIndex());
}

void TypedSearch::closeList()
{
    if (m_completer->popup()->isVisible())
        m_completer->popup()->hide();
}

// An item picked from the list: the box takes its text (the change event, whose
// search then finds the exact match and closes the list), then the click event.
void TypedSearch::pick(const QString &text)
{
    const int index = m_box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        selectComboIndex(m_box, index);
    } else {
        m_box->setEditText(text);
        ComboClick::of(m_box)->click();
    }
}

void TypedSearch::aboutToDropDown()
{
    if (m_reload && m_fullList)
        setItemsKeepingText(m_fullList());
}

// Replaces the box's items without touching its text and without change
// signals: QComboBox clears its line edit when its model is reset and puts the
// first item there when items arrive.
void TypedSearch::setItemsKeepingText(const QStringList &items)
{
    QLineEdit *edit = m_box->lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const QSignalBlocker blockBox(m_box);
    const QSignalBlocker blockEdit(edit);
    m_box->clear();
    m_box->addItems(items);
    m_box->setCurrentIndex(m_box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (edit->text() != text)
        edit->setText(text);
    edit->setCursorPosition(cursor);
}

// The drop-down button and keys of QComboBox; the event reaches the box before
// the box opens its list.
bool TypedSearch::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            aboutToDropDown();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        if ((key->key() == Qt::Key_F4 && !(key->modifiers() & ~Qt::KeypadModifier))
            || (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)))
            aboutToDropDown();
    }
    return false;
}
