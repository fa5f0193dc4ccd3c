/*
 * Adapters that write a lookup's chosen product into the purchase or sales page widgets and read
 * back what the sales page shows. Widgets are held in QPointer, which becomes null once a widget
 * is destroyed. Every method checks it, so writes to a destroyed widget are skipped and reads
 * return empty values.
 */
#include "ProductTargets.h"

#include "ComboClick.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// An editable box takes the text as typed (its change handling runs when the
// text differs); a list-only box selects the matching item.
void putText(QComboBox *box, const QString &text)
{
    if (!box)
        return;
    // findText returns -1 for a text not in the list, and setCurrentIndex(-1) then leaves the box
    // with no item selected.
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}
}

PurchaseBoxes::PurchaseBoxes(QComboBox *productClass, QComboBox *name, QComboBox *spec, QComboBox *code)
    : m_class(productClass)
    , m_name(name)
    , m_spec(spec)
    , m_code(code)
{
}

void PurchaseBoxes::setProductFields(const ProductLookup::Product &product)
{
    // The boxes are written from class to code, so each box's change handling runs after the boxes
    // before it already hold the new product.
    putText(m_class, product.productClass);
    putText(m_name, product.name);
    putText(m_spec, product.spec);
    putText(m_code, product.code);
}

SalesBoxes::SalesBoxes(QLineEdit *code, QLabel *productClass, QLabel *name, QComboBox *specs)
    : m_code(code)
    , m_class(productClass)
    , m_name(name)
    , m_specs(specs)
{
}

void SalesBoxes::setProductCode(const QString &code)
{
    if (m_code)
        m_code->setText(code);
}

QString SalesBoxes::shownClass() const
{
    return m_class ? m_class->text() : QString();
}

QString SalesBoxes::shownName() const
{
    return m_name ? m_name->text() : QString();
}

QStringList SalesBoxes::specItems() const
{
    QStringList items;
    // Without a spec box the list is empty.
    if (m_specs)
        for (int i = 0; i < m_specs->count(); ++i)
            items << m_specs->itemText(i);
    return items;
}

void SalesBoxes::selectSpec(int index)
{
    // A destroyed spec box makes this do nothing.
    if (m_specs)
        selectComboIndex(m_specs, index);
}
