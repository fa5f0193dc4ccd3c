/*
 * Wires four combo boxes into a cascade where each click refills the box below and a code fills
 * the boxes above. Every step runs through the guard. The code look-up is connected only when
 * followCode is set. Steps block the box signals while they write, so refills do not re-enter the
 * cascade. specClicked's final pick of the first code is not blocked, so with followCode it
 * reaches codeChanged.
 */
#include "ProductCascade.h"

#include "ComboClick.h"
#include "ComboItems.h"
#include "ProductLists.h"
#include "StockPanelLists.h"

#include <QComboBox>
#include <QSignalBlocker>

ProductCascade::ProductCascade(const Boxes &boxes, const Options &options, Guard guard, QObject *parent)
    : QObject(parent)
    , m_boxes(boxes)
    , m_options(options)
    , m_guard(std::move(guard))
{
    // Clicks come from ComboClick rather than QComboBox signals.
    connect(ComboClick::of(m_boxes.productClass), &ComboClick::clicked, this,
            [this] { m_guard([this] { classClicked(); }); });
    connect(ComboClick::of(m_boxes.name), &ComboClick::clicked, this, [this] { m_guard([this] { nameClicked(); }); });
    connect(ComboClick::of(m_boxes.spec), &ComboClick::clicked, this, [this] { m_guard([this] { specClicked(); }); });
    if (m_options.followCode)
        connect(m_boxes.code, &QComboBox::editTextChanged, this, [this] { m_guard([this] { codeChanged(); }); });
}

void ProductCascade::classClicked()
{
    // A new class invalidates everything below, so name, spec and code are all cleared before the
    // class's names are listed.
    for (QComboBox *box : {m_boxes.name, m_boxes.spec, m_boxes.code})
        clearBoxQuietly(box, true);
    setItemsKeepingText(m_boxes.name, ProductLists::names(m_boxes.productClass->currentText()));
}

void ProductCascade::nameClicked()
{
    clearBoxQuietly(m_boxes.spec, true);
    // The code's text always goes; its list goes only with nameEmptiesCodeList.
    clearBoxQuietly(m_boxes.code, m_options.nameEmptiesCodeList);
    const QStringList specs = ProductLists::specs(m_boxes.productClass->currentText(), m_boxes.name->currentText());
    setItemsKeepingText(m_boxes.spec, specs);
    // A product without sizes: its codes at once, but no code chosen yet.
    if (specs.size() == 1 && specs.first().isEmpty()) {
        specClicked();
        // Undoes specClicked's pick of the first code while keeping the code list it filled.
        clearBoxQuietly(m_boxes.code, false);
    }
}

void ProductCascade::specClicked()
{
    const QStringList codes = ProductLists::codes(m_boxes.productClass->currentText(), m_boxes.name->currentText(),
                                                  m_boxes.spec->currentText());
    {
        // Blocked so that clearing and filling the list does not reach codeChanged; the text is
        // then emptied.
        const QSignalBlocker block(m_boxes.code);
        m_boxes.code->clear();
        m_boxes.code->addItems(codes);
        m_boxes.code->setEditText(QString());
    }
    // The first code, as a change: the code's own handler finds it in place.
    if (!codes.isEmpty())
        m_boxes.code->setCurrentIndex(0);
}

void ProductCascade::codeChanged()
{
    const QString code = m_boxes.code->currentText();
    // An empty code, as left by the clears above, changes nothing.
    if (code.isEmpty())
        return;
    StockPanelLists::Product p;
    // A code no product has (or one half typed) leaves the boxes as they are.
    if (!StockPanelLists::productOfCode(code, &p))
        return;
    // Boxes that already match are left alone, so specClicked's first-code pick does not rewrite
    // them.
    if (m_boxes.productClass->currentText() == p.productClass && m_boxes.name->currentText() == p.name
        && m_boxes.spec->currentText() == p.spec)
        return;
    // These blockers last until the function returns, covering the list refills too.
    const QSignalBlocker blockClass(m_boxes.productClass);
    const QSignalBlocker blockName(m_boxes.name);
    const QSignalBlocker blockSpec(m_boxes.spec);
    m_boxes.productClass->setEditText(p.productClass);
    m_boxes.name->setEditText(p.name);
    const int specIndex = m_boxes.spec->findText(p.spec);
    if (specIndex >= 0 && m_options.pickListedSpec)
        m_boxes.spec->setCurrentIndex(specIndex);
    else
        m_boxes.spec->setEditText(p.spec);
    // Example: a code whose spec "L" is not listed sets the text "L" and, being non-empty, refills
    // the names and specs for the code's class.
    if (specIndex < 0 && (m_options.refillForEmptySpec || !p.spec.isEmpty())) {
        setItemsKeepingText(m_boxes.name, ProductLists::names(p.productClass));
        setItemsKeepingText(m_boxes.spec, ProductLists::specs(p.productClass, p.name));
    }
}
