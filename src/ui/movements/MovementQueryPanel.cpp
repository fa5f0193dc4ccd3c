/*
 * Builds the query panel of one side, fitting its labels, hint and object names to purchases or
 * sales, and turns its buttons into signals that the page acts on. open() refreshes the class,
 * partner and operator lists, keeps the typed texts and shows the panel. search() collects the
 * boxes and the period into one Search value. Database errors raised while lists are loaded are
 * shown in a message box by runSafely instead of reaching the caller. The panel starts hidden, and
 * F5, F6 and Esc are bound on every input control.
 */
#include "MovementQueryPanel.h"
#include "ui_MovementQueryPanel.h"

#include "ComboItems.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "MovementPanelLists.h"
#include "PeriodSelector.h"
#include "ProductCascade.h"
#include "ProductLists.h"
#include "SqlError.h"
#include "StockPanelLists.h"

#include <QDateEdit>


namespace {

const QString kPurchaseHint = QStringLiteral(
    "温馨提示：查询某供货商的进货记录，先按时间查询选择“所有时间”，再从“供货商”下拉框中选择要查的供货商，按“查询”按钮即可，"
    "查询该供货商一月或一年的进货记录，则将时间改成按月查询或按年查询即可");
const QString kSalesHint = QStringLiteral(
    "温馨提示：查询某客户的消费记录，先按时间查询选择“所有时间”，再从“客户”下拉框中选择要查的客户，按“查询”按钮即可，"
    "查询该客户一月或一年的消费记录，则将时间改成按月查询或按年查询即可");

}

// The period selector is made for the query site of the given side, and that site later decides
// whether choosing a period kind moves the focus.
MovementQueryPanel::MovementQueryPanel(Side side, QWidget *parent)
    : QFrame(parent)
    , m_side(side)
    , ui(new Ui::MovementQueryPanel)
    , m_period(new PeriodSelector(side == Side::Purchases ? PeriodSite::PurchaseQuery : PeriodSite::SalesQuery, this))
    , m_keys(new FunctionKeyDispatcher(this))
{
    ui->setupUi(this);
    ui->periodHost->addWidget(m_period);
    const bool purchases = side == Side::Purchases;
    ui->partnerLabel->setText(purchases ? QStringLiteral("供货商") : QStringLiteral("客户"));
    ui->operatorLabel->setText(purchases ? QStringLiteral("进货人") : QStringLiteral("出货人"));
    ui->onlyMovements->setText(purchases ? QStringLiteral("仅显示采购进货记录") : QStringLiteral("仅显示销售出货记录"));
    ui->withReturns->setText(purchases ? QStringLiteral("将采购进货记录和采购退货记录一起显示")
                                       : QStringLiteral("将销售出货记录和销售退货记录一起显示"));
    ui->hint->setText(purchases ? kPurchaseHint : kSalesHint);
    for (QComboBox *box : {ui->productClass, ui->productName, ui->productSpec, ui->productCode})
        box->lineEdit()->setMaxLength(30);
    // NoInsert keeps Enter from adding the typed partner or operator to the list, so the lists
    // hold only the loaded names.
    for (QComboBox *box : {ui->partner, ui->operatorBox}) {
        box->lineEdit()->setMaxLength(20);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    searchTypedTextOnly({ui->productClass, ui->productName, ui->productSpec, ui->productCode, ui->partner, ui->operatorBox});
    nameControls();
    // Starting hidden lets the first open() pass its isHidden check.
    hide();

    // The panel opens with the focus on 查询, and a period kind puts it back
    // there: Enter on a focused button runs it, as on the Windows desktop
    // (a button outside a dialog would take only Space).
    for (QPushButton *button : {ui->searchButton, ui->allButton, ui->cancelButton})
        button->setAutoDefault(true);
    // The buttons only emit signals; the page does the loading. Cancel goes through cancel(),
    // which also hides the panel.
    connect(ui->searchButton, &QPushButton::clicked, this, &MovementQueryPanel::searchRequested);
    connect(ui->allButton, &QPushButton::clicked, this, &MovementQueryPanel::allRequested);
    connect(ui->cancelButton, &QPushButton::clicked, this, &MovementQueryPanel::cancel);
    connect(ui->withReturns, &QRadioButton::toggled, this, &MovementQueryPanel::withReturnsChanged);

    // The cascade is parented to the panel, so no pointer to it is kept. Each step of its list
    // refreshes goes through runSafely, so a database error shows a box instead of throwing out of
    // a signal handler.
    new ProductCascade({ui->productClass, ui->productName, ui->productSpec, ui->productCode}, {},
                       [this](const std::function<void()> &step) { runSafely(step); }, this);
    if (periodSite(m_period->site()).focusSearchAfterKind)
        connect(m_period, &PeriodSelector::kindChosen, this, [this] { ui->searchButton->setFocus(); });

    m_keys->bind(Qt::Key_F5, ui->searchButton);
    m_keys->bind(Qt::Key_F6, ui->allButton);
    m_keys->bind(Qt::Key_Escape, ui->cancelButton);
    // Every control of the panel takes the keys, so F5 and Esc work wherever
    // the focus stands in it.
    for (QWidget *w : findChildren<QWidget *>()) {
        // A widget whose parent is a combo box or spin box, such as the line edit inside an
        // editable combo, is left out. Only the outer control is attached.
        const bool inner = qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget());
        if (!inner && (qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w)
                       || qobject_cast<QAbstractSpinBox *>(w)))
            m_keys->attach(w);
    }
}

// The form is owned through a raw pointer and freed here.
MovementQueryPanel::~MovementQueryPanel()
{
    delete ui;
}

// The names of the page the panel belongs to.
void MovementQueryPanel::nameControls()
{
    const bool p = m_side == Side::Purchases;
    // The lambda picks the purchase name or the sales name by the flag and sets it as the object
    // name, exactly as written.
    auto name = [](QObject *o, const char *purchase, const char *sales, bool purchases) {
        o->setObjectName(QString::fromLatin1(purchases ? purchase : sales));
    };
    name(this, "Panel_find1", "Panel_find", p);
    name(ui->searchButton, "debtSearchButton", "But_find", p);
    name(ui->cancelButton, "purchaseCancelButton", "closeButton", p);
    name(ui->allButton, "sbcgall", "salesAllButton", p);
    name(m_period, "RB_SeltimeType1", "RB_SeltimeType", p);
    name(m_period->dayEdit(), "com_selday1", "com_selday", p);
    name(m_period->monthOrYearCombo(), "com_seltime1", "com_seltime", p);
    name(m_period->yearCombo(), "cgcbbcomyear", "xscbbcomyear", p);
    name(m_period->fromEdit(), "DateEditFromJH", "DateEditFromCH", p);
    name(m_period->toEdit(), "DateEditToJH", "DateEditToCH", p);
    name(ui->productClass, "Com_productClass1", "Com_productClass2", p);
    name(ui->productName, "Com_product1", "Com_product2", p);
    name(ui->productSpec, "Com_model1", "Com_model2", p);
    name(ui->productCode, "Com_number1", "Com_number2", p);
    name(ui->partner, "Com_Ghs1", "Com_Kh1", p);
    name(ui->operatorBox, "Com_jhr1", "Com_chr1", p);
    name(ui->memo, "BZCG", "BZXS", p);
    name(ui->owedOnly, "RBCGQK", "RBQK", p);
    name(ui->kindChoice, "PLJHandTH", "PLCHandTH", p);
    name(ui->operatorLabel, "purchaseOperatorLabel", "salesOperatorLabel", p);
    name(ui->onlyMovements, "RGJJH", "RGJCH", p);
    name(ui->withReturns, "RGJHandTH", "RGCHandTH", p);
    name(ui->hint, "Label26", "Label25", p);
}

// Only Sql::Error is caught and shown; any other exception reaches the caller.
void MovementQueryPanel::runSafely(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
}

void MovementQueryPanel::open(const QString &userName, bool ownRowsOnly)
{
    // While the panel is shown, a second open() neither reloads the lists nor moves the focus.
    if (!isHidden())
        return;
    // The three loads share one try block, so if the class list fails, the partner and operator
    // lists are not refreshed either, but the panel still opens.
    runSafely([&] {
        setItemsKeepingText(ui->productClass, ProductLists::classes());
        setItemsKeepingText(ui->partner, MovementPanelLists::partners(m_side));
        setItemsKeepingText(ui->operatorBox, StockPanelLists::sellers());
    });
    // The operator box is only ever disabled here. A user who does not see only their own rows
    // leaves the box in whatever state it had.
    if (ownRowsOnly) {
        ui->operatorBox->setEditText(userName);
        ui->operatorBox->setEnabled(false);
    }
    show();
    ui->searchButton->setFocus();
}

void MovementQueryPanel::cancel()
{
    // The panel is hidden before the signal, so handlers already see it closed.
    hide();
    emit cancelled();
}

void MovementQueryPanel::setReturnMode(bool returnMode)
{
    // Return mode hides the owed-only box and the kind choice, and only the operator caption
    // changes text.
    ui->owedOnly->setVisible(!returnMode);
    ui->kindChoice->setVisible(!returnMode);
    const bool purchases = m_side == Side::Purchases;
    ui->operatorLabel->setText(returnMode ? QStringLiteral("退货人")
                                          : purchases ? QStringLiteral("进货人") : QStringLiteral("出货人"));
}

void MovementQueryPanel::clearProductTexts(bool withClass)
{
    // The code box is not cleared; only class (when asked), name and spec are.
    if (withClass)
        clearBoxQuietly(ui->productClass, false);
    clearBoxQuietly(ui->productName, false);
    clearBoxQuietly(ui->productSpec, false);
}

// The texts are taken as they stand in the boxes, typed or picked, so they need not match a list
// item.
MovementListQuery::Search MovementQueryPanel::search() const
{
    MovementListQuery::Search s;
    s.productClass = ui->productClass->currentText();
    s.productName = ui->productName->currentText();
    s.productSpec = ui->productSpec->currentText();
    s.productCode = ui->productCode->currentText();
    s.partner = ui->partner->currentText();
    s.operatorName = ui->operatorBox->currentText();
    s.memo = ui->memo->text();
    s.owedOnly = ui->owedOnly->isChecked();
    s.period = m_period->values();
    return s;
}

bool MovementQueryPanel::withReturns() const
{
    return ui->withReturns->isChecked();
}
