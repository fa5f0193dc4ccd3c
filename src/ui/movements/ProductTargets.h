#pragma once
#include "ProductLookupQueries.h"

#include <QPointer>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

// Where the product lookups put the product chosen: the entry fields of the
// purchase and sales pages. The lookups know only these interfaces; the
// pages' own change handling fills in the rest (price, stock).

// The purchase page's four product boxes.
class PurchaseProductTarget
{
public:
    virtual ~PurchaseProductTarget() = default;
    // Class, name, spec and code, written in this order.
    virtual void setProductFields(const ProductLookup::Product &product) = 0;
};

// The sales page's code box and what its change handling shows for the code.
class SalesProductTarget
{
public:
    virtual ~SalesProductTarget() = default;
    virtual void setProductCode(const QString &code) = 0;
    // What the page shows after setProductCode().
    virtual QString shownClass() const = 0;
    virtual QString shownName() const = 0;
    virtual QStringList specItems() const = 0;
    virtual void selectSpec(int index) = 0;
};

// The purchase page's editable combo boxes (class, name, spec, code).
class PurchaseBoxes : public PurchaseProductTarget
{
public:
    PurchaseBoxes(QComboBox *productClass, QComboBox *name, QComboBox *spec, QComboBox *code);
    void setProductFields(const ProductLookup::Product &product) override;

private:
    QPointer<QComboBox> m_class, m_name, m_spec, m_code;
};

// The sales page's code box, class and name labels and spec list.
class SalesBoxes : public SalesProductTarget
{
public:
    SalesBoxes(QLineEdit *code, QLabel *productClass, QLabel *name, QComboBox *specs);
    void setProductCode(const QString &code) override;
    QString shownClass() const override;
    QString shownName() const override;
    QStringList specItems() const override;
    void selectSpec(int index) override;

private:
    QPointer<QLineEdit> m_code;
    QPointer<QLabel> m_class, m_name;
    QPointer<QComboBox> m_specs;
};
