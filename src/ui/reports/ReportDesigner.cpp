/*
 * Edits a private copy of the host's report template in a dialog and keeps every finished change
 * as an undo step. The canvas, tool bar, shortcuts and the object and band inspectors all change
 * m_template in place, then call record(), which pushes a TemplateEdit holding whole copies from
 * before and after. m_loading is raised while loadInspector() and loadGeometry() fill the
 * inspector's widgets, so the change signals this fires do not come back as edits. Undo and redo
 * go through restore(), which replaces m_template and refreshes the canvas and inspector. save()
 * writes the template through the host, and closing a modified template offers to save it first.
 */
#include "ReportDesigner.h"
#include "ui_ReportDesigner.h"

#include "BoundedRead.h"
#include "Messages.h"
#include "ReportHost.h"
#include "ReportNames.h"
#include "ReportPageBounds.h"
#include "ReportPageSetupDialog.h"
#include "ReportPreviewWindow.h"
#include "ReportTemplateFile.h"
#include "ReportWaitNotice.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QScreen>
#include <QShortcut>

// One step of the undo history: the whole template before and after. Templates
// are small, so a copy is the simplest faithful record of any change.
class TemplateEdit : public QUndoCommand
{
public:
    TemplateEdit(ReportDesigner *designer, ReportTemplate before, ReportTemplate after, const QString &text,
                 const QString &mergeKey)
        : QUndoCommand(text)
        , m_designer(designer)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_mergeKey(mergeKey)
    {
    }

    // restore() replaces the designer's whole template with this copy and reloads the canvas,
    // inspector and title.
    void undo() override { m_designer->restore(m_before); }
    void redo() override
    {
        // The first redo is the change the designer already made.
        if (m_done)
            m_designer->restore(m_after);
        // QUndoStack::push calls redo() at once, so only calls after an undo copy m_after back.
        m_done = true;
    }
    // -1 tells QUndoStack never to merge. Every keyed edit shares id 1, so Qt offers any two keyed
    // edits in a row to mergeWith, and the keys themselves are compared there.
    int id() const override { return m_mergeKey.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Qt only asks to merge commands with equal id, and 1 is returned here, so the other
        // command is a TemplateEdit.
        const auto *edit = static_cast<const TemplateEdit *>(other);
        if (edit->m_mergeKey != m_mergeKey)
            return false;
        // This command keeps its own m_before and takes the newer after state. Typing "a" and then
        // "b" into one object's text is therefore a single step that undoes back to the text
        // before "a".
        m_after = edit->m_after;
        return true;
    }

private:
    ReportDesigner *m_designer;
    ReportTemplate m_before, m_after;
    QString m_mergeKey;
    bool m_done = false;
};

namespace {

// Caption for an object type, used in the inspector's type row and in the undo text of an added
// object; empty for a value outside the enum.
QString typeCaption(ReportObjectType type)
{
    switch (type) {
    case ReportObjectType::Text: return QStringLiteral("文本");
    case ReportObjectType::Line: return QStringLiteral("线条");
    case ReportObjectType::Rectangle: return QStringLiteral("矩形");
    case ReportObjectType::Image: return QStringLiteral("图片");
    case ReportObjectType::Barcode: return QStringLiteral("条码");
    }
    return {};
}

// Stem for new object names: uniqueName() appends the first free number, so with Memo1 taken the
// next text object is Memo2.
QString nameStem(ReportObjectType type)
{
    switch (type) {
    case ReportObjectType::Text: return QStringLiteral("Memo");
    case ReportObjectType::Line: return QStringLiteral("Line");
    case ReportObjectType::Rectangle: return QStringLiteral("Shape");
    case ReportObjectType::Image: return QStringLiteral("Picture");
    case ReportObjectType::Barcode: return QStringLiteral("Barcode");
    }
    return QStringLiteral("Object");
}

}

// m_template starts as a copy of the host's template, so nothing reaches the host until save() or
// reject() adopts it.
ReportDesigner::ReportDesigner(ReportHost &host, QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::ReportDesigner>())
    , m_host(host)
    , m_template(host.reportTemplate())
{
    // Every later step reaches the form's widgets, so the form is built first.
    m_form->setupUi(this);
    fitWindow();
    // The combo boxes are filled before any handler is connected, so the selections made while
    // filling change no template and record no step.
    fillChoices();
    connectCanvas();
    connectTools();
    connectShortcuts();
    connectObjectInspector();
    connectBandInspector();
    // loadInspector() runs with no selection, so the window opens on the page panel.
    loadFields();
    loadInspector();
    showTitle();
    m_form->canvas->setFocus();
}

void ReportDesigner::fitWindow()
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // 90% of the screen's usable area in each direction.
    if (const QScreen *screen = this->screen())
        resize(screen->availableGeometry().size() * 0.9);
    m_form->windowLayout->setStretch(1, 1);
    // The splitter's first pane takes all extra width while the second keeps its own size.
    m_form->splitter->setStretchFactor(0, 1);
    m_form->splitter->setStretchFactor(1, 0);
}

// The pages, zooms and the inspector's fixed choices.
void ReportDesigner::fillChoices()
{
    // Entry i is page i, which the page combo's handler passes to the canvas as the page index.
    for (int i = 0; i < m_template.pages.size(); ++i)
        m_form->pageCombo->addItem(QStringLiteral("第 %1 页").arg(i + 1));
    m_form->zoomCombo->addItems({QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"),
                                 QStringLiteral("150%"), QStringLiteral("200%")});
    // Index 1 is "100%", the canvas's starting zoom. The zoom handler is not connected yet, so the
    // canvas is not told again.
    m_form->zoomCombo->setCurrentIndex(1);
    // Each entry carries its Qt flag as int: loadInspector() finds an entry with findData(), and
    // the alignment handler ORs the horizontal and vertical choices together.
    m_form->alignCombo->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
    m_form->alignCombo->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    m_form->alignCombo->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
    m_form->alignCombo->addItem(QStringLiteral("两端对齐"), int(Qt::AlignJustify));
    m_form->valignCombo->addItem(QStringLiteral("顶端"), int(Qt::AlignTop));
    m_form->valignCombo->addItem(QStringLiteral("垂直居中"), int(Qt::AlignVCenter));
    m_form->valignCombo->addItem(QStringLiteral("底端"), int(Qt::AlignBottom));
    // The empty first entry stands for no display format; the fill list below starts with no fill
    // in the same way.
    m_form->formatCombo->addItems({QString(), QStringLiteral("#,##0.00"), QStringLiteral("0.00"),
                                   QStringLiteral("#0.##"), QStringLiteral("yyyy-MM-dd")});
    m_form->fillCombo->addItems({QString(), QStringLiteral("#eeeeee"), QStringLiteral("#d9d9d9")});
    // QR code must stay at index 1: loadInspector() selects the barcode type by index, not by
    // data.
    m_form->barcodeTypeCombo->addItem(QStringLiteral("Code 128"), int(ReportBarcodeType::Code128));
    m_form->barcodeTypeCombo->addItem(QStringLiteral("QR 码"), int(ReportBarcodeType::QrCode));
    m_form->bandDataSetCombo->addItems({ReportNames::dataSet1(), ReportNames::dataSet2()});
}

// The canvas shows the template's current page; its edits are undo steps.
void ReportDesigner::connectCanvas()
{
    ReportDesignCanvas *designCanvas = m_form->canvas;
    designCanvas->setTemplate(&m_template, 0);
    // A new selection reloads the whole inspector; during a drag only the position and size boxes
    // follow.
    connect(designCanvas, &ReportDesignCanvas::selectionChanged, this, &ReportDesigner::loadInspector);
    connect(designCanvas, &ReportDesignCanvas::geometryChanging, this, &ReportDesigner::loadGeometry);
    // Each finished canvas change becomes an undo step that can merge with the one before it.
    connect(designCanvas, &ReportDesignCanvas::edited, this,
            [this](const ReportTemplate &before, const QString &what, const QString &key) { record(before, what, key); });
    connect(designCanvas, &ReportDesignCanvas::objectDoubleClicked, this, [this] {
        // The text box is only visible for text and barcode objects, so a double-click on any
        // other object leaves focus on the canvas.
        if (m_form->textEdit->isVisible())
            m_form->textEdit->setFocus();
    });
}

// The tool bar: save, preview, undo and redo, adding and deleting, page setup,
// the page and the zoom shown.
void ReportDesigner::connectTools()
{
    connect(m_form->saveButton, &QToolButton::clicked, this, &ReportDesigner::save);
    connect(m_form->previewButton, &QToolButton::clicked, this, &ReportDesigner::preview);
    connect(m_form->undoButton, &QToolButton::clicked, &m_undo, &QUndoStack::undo);
    connect(m_form->redoButton, &QToolButton::clicked, &m_undo, &QUndoStack::redo);
    // The undo and redo buttons follow the stack. They start disabled below, since these signals
    // only fire on a change.
    connect(&m_undo, &QUndoStack::canUndoChanged, m_form->undoButton, &QToolButton::setEnabled);
    connect(&m_undo, &QUndoStack::canRedoChanged, m_form->redoButton, &QToolButton::setEnabled);
    // Reaching or leaving the saved state adds or removes the title's modified mark.
    connect(&m_undo, &QUndoStack::cleanChanged, this, &ReportDesigner::showTitle);
    m_form->undoButton->setEnabled(false);
    m_form->redoButton->setEnabled(false);
    connect(m_form->addTextButton, &QToolButton::clicked, this, [this] { addObject(ReportObjectType::Text); });
    connect(m_form->addLineButton, &QToolButton::clicked, this, [this] { addObject(ReportObjectType::Line); });
    connect(m_form->addRectangleButton, &QToolButton::clicked, this, [this] { addObject(ReportObjectType::Rectangle); });
    connect(m_form->addBarcodeButton, &QToolButton::clicked, this, [this] { addObject(ReportObjectType::Barcode); });
    connect(m_form->addImageButton, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(),
                                                          QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty())
            addImage(path);
    });
    connect(m_form->deleteButton, &QToolButton::clicked, this, &ReportDesigner::deleteSelection);
    connect(m_form->pageSetupButton, &QToolButton::clicked, this, &ReportDesigner::pageSetupWithDialog);
    connect(m_form->closeButton, &QToolButton::clicked, this, &ReportDesigner::reject);
    auto *bandMenu = new QMenu(this);
    // The menu is rebuilt each time it opens and lists only the kinds this page lacks, so a page
    // gets at most one band of each kind from here.
    connect(bandMenu, &QMenu::aboutToShow, this, [this, bandMenu] {
        bandMenu->clear();
        const ReportPage &page = m_template.pages.at(canvas()->pageIndex());
        for (ReportBandKind kind : ReportBandKinds::all())
            if (!page.band(kind))
                bandMenu->addAction(ReportBandKinds::caption(kind), this, [this, kind] { addBand(kind); });
    });
    m_form->addBandButton->setMenu(bandMenu);
    m_form->addBandButton->setPopupMode(QToolButton::InstantPopup);
    connect(m_form->pageCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // -1 comes from an empty combo. The selection is cleared first, because its band and
        // object indices belong to the page being left.
        if (index >= 0) {
            canvas()->select({});
            canvas()->setTemplate(&m_template, index);
            loadInspector();
        }
    });
    connect(m_form->zoomCombo, &QComboBox::currentTextChanged, this, [this](QString text) {
        // "125%" becomes 125.0.
        text.remove(QLatin1Char('%'));
        canvas()->setZoom(text.toDouble());
    });
}

void ReportDesigner::connectShortcuts()
{
    ReportDesignCanvas *designCanvas = m_form->canvas;
    // Each shortcut is parented to its context widget, which owns it.
    auto shortcut = [this](const QKeySequence &keys, QWidget *context, Qt::ShortcutContext scope, auto slot) {
        auto *s = new QShortcut(keys, context);
        s->setContext(scope);
        connect(s, &QShortcut::activated, this, slot);
    };
    // Save works anywhere in the window.
    shortcut(QKeySequence::Save, this, Qt::WindowShortcut, [this] { save(); });
    // As widget shortcuts, undo, redo and delete fire only while the canvas has focus. In the
    // inspector's text boxes the same keys keep their own editing meaning.
    shortcut(QKeySequence::Undo, designCanvas, Qt::WidgetShortcut, [this] { m_undo.undo(); });
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    shortcut(QKeySequence(QStringLiteral("Ctrl+Y")), designCanvas, Qt::WidgetShortcut, [this] { m_undo.redo(); });
    shortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")), designCanvas, Qt::WidgetShortcut, [this] { m_undo.redo(); });
    shortcut(QKeySequence::Delete, designCanvas, Qt::WidgetShortcut, [this] { deleteSelection(); });
}

// Object inspector: each change is one undo step; typing runs merge into one.
void ReportDesigner::connectObjectInspector()
{
    // Renaming waits for editingFinished, so the name is checked once and not at every key press.
    connect(m_form->objectNameEdit, &QLineEdit::editingFinished, this, &ReportDesigner::renameObject);
    // textChanged fires at every key press; the "text" merge key makes a run of typing into one
    // undo step.
    connect(m_form->textEdit, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_form->textEdit->toPlainText();
        // What is typed is the template's own text, [expressions] and all.
        changeObject(QStringLiteral("修改文本"), QStringLiteral("text"), [&](ReportObject &o) {
            o.text = text;
            o.printText.reset();
        });
    });
    connect(m_form->fontCombo, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        // A new font family has no merge key, so each choice is its own step.
        changeObject(QStringLiteral("字体"), {}, [&](ReportObject &o) { o.font.family = font.family(); });
    });
    connect(m_form->fontSizeSpin, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        changeObject(QStringLiteral("字号"), QStringLiteral("fontsize"), [&](ReportObject &o) { o.font.pointSize = size; });
    });
    // Each check box is paired with the field it sets on the selected object.
    const std::pair<QCheckBox *, std::function<void(ReportObject &, bool)>> flags[] = {
        {m_form->boldCheck, [](ReportObject &o, bool on) { o.font.bold = on; }},
        {m_form->italicCheck, [](ReportObject &o, bool on) { o.font.italic = on; }},
        {m_form->underlineCheck, [](ReportObject &o, bool on) { o.font.underline = on; }},
        {m_form->frameLeftCheck, [](ReportObject &o, bool on) { o.frame.left = on; }},
        {m_form->frameTopCheck, [](ReportObject &o, bool on) { o.frame.top = on; }},
        {m_form->frameRightCheck, [](ReportObject &o, bool on) { o.frame.right = on; }},
        {m_form->frameBottomCheck, [](ReportObject &o, bool on) { o.frame.bottom = on; }},
        {m_form->wordWrapCheck, [](ReportObject &o, bool on) { o.wordWrap = on; }},
        {m_form->autoHeightCheck, [](ReportObject &o, bool on) { o.autoHeight = on; }},
        {m_form->barcodeTextCheck, [](ReportObject &o, bool on) { o.showBarcodeText = on; }},
    };
    for (const auto &[box, set] : flags) {
        // The pair lives in a local array that is gone once this method returns, so the setter is
        // copied into the connected lambda.
        const auto apply = set;
        // The check box's own label becomes the undo text.
        const QString what = box->text();
        connect(box, &QCheckBox::toggled, this, [this, apply, what](bool on) {
            changeObject(what, {}, [&](ReportObject &o) { apply(o, on); });
        });
    }
    auto alignmentChanged = [this] {
        // Both combos share one handler that writes their horizontal and vertical flags together,
        // so changing one keeps the other.
        const Qt::Alignment a = Qt::Alignment(m_form->alignCombo->currentData().toInt())
            | Qt::Alignment(m_form->valignCombo->currentData().toInt());
        changeObject(QStringLiteral("对齐"), {}, [&](ReportObject &o) { o.alignment = a; });
    };
    connect(m_form->alignCombo, &QComboBox::currentIndexChanged, this, alignmentChanged);
    connect(m_form->valignCombo, &QComboBox::currentIndexChanged, this, alignmentChanged);
    connect(m_form->frameWidthSpin, &QDoubleSpinBox::valueChanged, this, [this](double w) {
        changeObject(QStringLiteral("边框宽度"), QStringLiteral("framewidth"), [&](ReportObject &o) { o.frame.width = w; });
    });
    connect(m_form->formatCombo, &QComboBox::currentTextChanged, this, [this](const QString &format) {
        changeObject(QStringLiteral("格式"), QStringLiteral("format"), [&](ReportObject &o) { o.displayFormat = format; });
    });
    connect(m_form->lineWidthSpin, &QDoubleSpinBox::valueChanged, this, [this](double w) {
        changeObject(QStringLiteral("线宽"), QStringLiteral("linewidth"), [&](ReportObject &o) { o.lineWidth = w; });
    });
    connect(m_form->fillCombo, &QComboBox::currentTextChanged, this, [this](const QString &fill) {
        // A fill typed into the editable combo only takes effect once it is empty (no fill) or a
        // valid colour name, so a half-typed "#e" changes nothing.
        if (!fill.isEmpty() && !QColor::isValidColorName(fill))
            return;
        changeObject(QStringLiteral("底色"), QStringLiteral("fill"), [&](ReportObject &o) { o.fillColor = fill; });
    });
    connect(m_form->barcodeTypeCombo, &QComboBox::currentIndexChanged, this, [this] {
        const auto type = ReportBarcodeType(m_form->barcodeTypeCombo->currentData().toInt());
        changeObject(QStringLiteral("条码类型"), {}, [&](ReportObject &o) { o.barcodeType = type; });
    });
    connect(m_form->imageButton, &QPushButton::clicked, this, &ReportDesigner::chooseImage);
    // Position and size boxes share one undo text and have no merge key, so each spin step is a
    // separate undo step. While loadGeometry() fills them, m_loading keeps them from writing back.
    const std::pair<QDoubleSpinBox *, std::function<void(ReportObject &, double)>> geometry[] = {
        {m_form->xSpin, [](ReportObject &o, double v) { o.x = v; }},
        {m_form->ySpin, [](ReportObject &o, double v) { o.y = v; }},
        {m_form->widthSpin, [](ReportObject &o, double v) { o.width = v; }},
        {m_form->heightSpin, [](ReportObject &o, double v) { o.height = v; }},
    };
    for (const auto &[spin, set] : geometry) {
        const auto apply = set;
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, apply](double v) {
            changeObject(QStringLiteral("位置和大小"), {}, [&](ReportObject &o) { apply(o, v); });
        });
    }
}

void ReportDesigner::connectBandInspector()
{
    connect(m_form->bandNameEdit, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_form->bandNameEdit->text().trimmed();
        // An empty band name is ignored.
        if (!name.isEmpty())
            changeBand(QStringLiteral("区名称"), {}, [&](ReportBand &b) { b.name = name; });
    });
    connect(m_form->bandHeightSpin, &QDoubleSpinBox::valueChanged, this, [this](double h) {
        // Height changes from the spin box merge under "bandheight" into one step per band.
        changeBand(QStringLiteral("区高度"), QStringLiteral("bandheight"), [&](ReportBand &b) { b.height = h; });
    });
    connect(m_form->bandDataSetCombo, &QComboBox::currentTextChanged, this, [this](const QString &set) {
        changeBand(QStringLiteral("数据集"), QStringLiteral("dataset"), [&](ReportBand &b) { b.dataSet = set.trimmed(); });
    });
    connect(m_form->masterFieldEdit, &QLineEdit::editingFinished, this, [this] {
        const QString field = m_form->masterFieldEdit->text().trimmed();
        changeBand(QStringLiteral("主字段"), {}, [&](ReportBand &b) { b.masterField = field; });
    });
    connect(m_form->detailFieldEdit, &QLineEdit::editingFinished, this, [this] {
        const QString field = m_form->detailFieldEdit->text().trimmed();
        changeBand(QStringLiteral("明细字段"), {}, [&](ReportBand &b) { b.detailField = field; });
    });
    connect(m_form->groupEdit, &QLineEdit::editingFinished, this, [this] {
        const QString group = m_form->groupEdit->text().trimmed();
        changeBand(QStringLiteral("分组条件"), {}, [&](ReportBand &b) { b.groupExpression = group; });
    });
    connect(m_form->newPageCheck, &QCheckBox::toggled, this, [this](bool on) {
        changeBand(QStringLiteral("换页"), {}, [&](ReportBand &b) { b.startNewPage = on; });
    });
    connect(m_form->reprintCheck, &QCheckBox::toggled, this, [this](bool on) {
        changeBand(QStringLiteral("续页重印"), {}, [&](ReportBand &b) { b.reprintOnNewPage = on; });
    });
    connect(m_form->fieldTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Only field items have a parent. The parent is the data set item, and its text becomes
        // the data set part of the inserted field.
        if (item->parent())
            insertField(item->parent()->text(0), item->text(0));
    });
}

// Defined here, where Ui::ReportDesigner is a complete type, so the unique_ptr holding the form
// can delete it.
ReportDesigner::~ReportDesigner() = default;

ReportDesignCanvas *ReportDesigner::canvas() const
{
    return m_form->canvas;
}

void ReportDesigner::showTitle()
{
    // The title shows the template file's name, marked with " *" while the template is modified.
    setWindowTitle(QStringLiteral("报表设计器 - %1%2").arg(m_host.templateFileName(), isModified() ? QStringLiteral(" *") : QString()));
}

void ReportDesigner::loadFields()
{
    m_form->fieldTree->clear();
    // Each data set is listed under its own name. A data set the host does not have is left out of
    // the tree.
    const std::pair<QString, const ReportDataSet *> sets[] = {{ReportNames::dataSet1(), m_host.dataSet1()},
                                                              {ReportNames::dataSet2(), m_host.dataSet2()}};
    for (const auto &[name, set] : sets) {
        if (!set)
            continue;
        auto *top = new QTreeWidgetItem(m_form->fieldTree, {name});
        for (const QString &column : set->columns())
            new QTreeWidgetItem(top, {column});
        top->setExpanded(true);
    }
}

void ReportDesigner::record(const ReportTemplate &before, const QString &what, const QString &mergeKey)
{
    const ReportDesignCanvas::Selection s = canvas()->selection();
    // The key gains the page, band and object indices, so a run merges only while it stays on one
    // item. Typing into object 2 of band 1 on page 0 gives "text:0:1:2". An empty key stays empty,
    // so the step never merges.
    const QString key = mergeKey.isEmpty() ? QString()
                                           : QStringLiteral("%1:%2:%3:%4").arg(mergeKey).arg(canvas()->pageIndex()).arg(s.band).arg(s.object);
    // The after state is the current template, which the change has already put in place.
    m_undo.push(new TemplateEdit(this, before, m_template, what, key));
    showTitle();
}

void ReportDesigner::restore(const ReportTemplate &state)
{
    m_template = state;
    // The page index is capped at the restored template's last page.
    canvas()->setTemplate(&m_template, qMin(canvas()->pageIndex(), int(m_template.pages.size()) - 1));
    loadInspector();
    showTitle();
}

void ReportDesigner::changeObject(const QString &what, const QString &mergeKey,
                                  const std::function<void(ReportObject &)> &change)
{
    // Filling the inspector sets widget values that emit these same change signals, and this check
    // keeps them from writing back into the template.
    if (m_loading)
        return;
    // The copy first: a pointer taken before it would write into the copy's
    // shared data as well.
    const ReportTemplate before = m_template;
    ReportObject *o = canvas()->selectedObject();
    if (!o)
        return;
    change(*o);
    // A change that leaves the template as it was records nothing, such as picking the font size
    // already set.
    if (m_template == before)
        return;
    // Only the object changed, so a repaint of the canvas is enough.
    canvas()->update();
    record(before, what, mergeKey);
}

void ReportDesigner::changeBand(const QString &what, const QString &mergeKey,
                                const std::function<void(ReportBand &)> &change)
{
    if (m_loading)
        return;
    const ReportTemplate before = m_template;
    ReportBand *b = canvas()->selectedBand();
    // selectedBand() can point to an object's band while the object is selected; band fields only
    // change when the band itself is selected.
    if (!b || canvas()->selection().object >= 0)
        return;
    change(*b);
    if (m_template == before)
        return;
    // Setting the template again makes the canvas lay out its bands anew, since a new height moves
    // every band below.
    canvas()->setTemplate(&m_template, canvas()->pageIndex());
    record(before, what, mergeKey);
}

void ReportDesigner::loadGeometry()
{
    const ReportObject *o = canvas()->selectedObject();
    const ReportBand *b = canvas()->selectedBand();
    // This runs both alone during a drag and inside loadInspector(), whose m_loading must stay
    // raised, so the old value is put back instead of cleared.
    const bool wasLoading = m_loading;
    m_loading = true;
    // The boxes offer what the page holds, as the file allows it.
    const ReportPageBounds::DesignLimits limits = ReportPageBounds::designLimits(
        m_template.pages.at(canvas()->pageIndex()));
    // The maxima are set before the values, because setValue() clamps to the range in force at the
    // time.
    m_form->xSpin->setMaximum(limits.x);
    m_form->ySpin->setMaximum(limits.y);
    m_form->widthSpin->setMaximum(limits.width);
    m_form->heightSpin->setMaximum(limits.height);
    // The lower bound never exceeds the upper. With a band limit of 1.5 mm the range is 1.5 to
    // 1.5.
    m_form->bandHeightSpin->setRange(qMin(ReportDesignCanvas::kMinBandHeight, limits.bandHeight), limits.bandHeight);
    if (o) {
        m_form->xSpin->setValue(o->x);
        m_form->ySpin->setValue(o->y);
        m_form->widthSpin->setValue(o->width);
        m_form->heightSpin->setValue(o->height);
    } else if (b) {
        m_form->bandHeightSpin->setValue(b->height);
    }
    m_loading = wasLoading;
}

void ReportDesigner::loadInspector()
{
    // Every widget set below emits its change signal; m_loading makes those handlers return at
    // once.
    m_loading = true;
    const ReportObject *o = canvas()->selectedObject();
    const ReportBand *b = canvas()->selectedBand();
    const ReportPage &page = m_template.pages.at(canvas()->pageIndex());
    if (o) {
        m_form->inspectorStack->setCurrentWidget(m_form->objectPanel);
        const bool text = o->type == ReportObjectType::Text;
        const bool textual = text || o->type == ReportObjectType::Barcode;
        const bool lined = o->type == ReportObjectType::Line || o->type == ReportObjectType::Rectangle;
        QFormLayout *form = m_form->objectForm;
        // Rows: name, type, text, font, size, align, frame, wrap, format, line width, fill, barcode, image, position, size.
        const bool visible[] = {true, true, textual, text, text, text, text, text, text, lined,
                                text || o->type == ReportObjectType::Rectangle, o->type == ReportObjectType::Barcode,
                                o->type == ReportObjectType::Image, true, true};
        for (int row = 0; row < form->rowCount(); ++row)
            form->setRowVisible(row, visible[row]);
        m_form->objectNameEdit->setText(o->name);
        m_form->objectTypeValue->setText(typeCaption(o->type));
        // setPlainText() moves the cursor and clears the box's own undo history, so the text is
        // only set when it differs from what the box already holds.
        if (m_form->textEdit->toPlainText() != o->shownText())
            m_form->textEdit->setPlainText(o->shownText());
        m_form->fontCombo->setCurrentFont(QFont(o->font.family));
        m_form->fontSizeSpin->setValue(o->font.pointSize);
        m_form->boldCheck->setChecked(o->font.bold);
        m_form->italicCheck->setChecked(o->font.italic);
        m_form->underlineCheck->setChecked(o->font.underline);
        // A missing horizontal or vertical part falls back to left or vertically centred.
        // findData() gives -1 for an unlisted flag, and qMax turns that into the first entry.
        // AlignRight|AlignBottom selects index 2 in both combos.
        const int h = int(o->alignment & Qt::AlignHorizontal_Mask), v = int(o->alignment & Qt::AlignVertical_Mask);
        m_form->alignCombo->setCurrentIndex(qMax(0, m_form->alignCombo->findData(h ? h : int(Qt::AlignLeft))));
        m_form->valignCombo->setCurrentIndex(qMax(0, m_form->valignCombo->findData(v ? v : int(Qt::AlignVCenter))));
        m_form->frameLeftCheck->setChecked(o->frame.left);
        m_form->frameTopCheck->setChecked(o->frame.top);
        m_form->frameRightCheck->setChecked(o->frame.right);
        m_form->frameBottomCheck->setChecked(o->frame.bottom);
        m_form->frameWidthSpin->setValue(o->frame.width);
        m_form->wordWrapCheck->setChecked(o->wordWrap);
        m_form->autoHeightCheck->setChecked(o->autoHeight);
        m_form->formatCombo->setEditText(o->displayFormat);
        m_form->lineWidthSpin->setValue(o->lineWidth);
        m_form->fillCombo->setEditText(o->fillColor);
        m_form->barcodeTypeCombo->setCurrentIndex(o->barcodeType == ReportBarcodeType::QrCode ? 1 : 0);
        m_form->barcodeTextCheck->setChecked(o->showBarcodeText);
        // Fields can only be inserted into text and barcode objects.
        m_form->fieldTree->setEnabled(textual);
        loadGeometry();
    } else if (b) {
        m_form->inspectorStack->setCurrentWidget(m_form->bandPanel);
        m_form->bandNameEdit->setText(b->name);
        m_form->bandKindValue->setText(ReportBandKinds::caption(b->kind));
        loadGeometry();
        m_form->bandDataSetCombo->setEditText(b->dataSet);
        m_form->masterFieldEdit->setText(b->masterField);
        m_form->detailFieldEdit->setText(b->detailField);
        m_form->groupEdit->setText(b->groupExpression);
        m_form->newPageCheck->setChecked(b->startNewPage);
        m_form->reprintCheck->setChecked(b->reprintOnNewPage);
        QFormLayout *form = m_form->bandForm;
        const bool data = b->isDataBand(), detail = b->kind == ReportBandKind::DetailData;
        const bool reprints = b->kind == ReportBandKind::MasterData || b->kind == ReportBandKind::DetailHeader;
        // One entry per row of the band form, in row order.
        const bool visible[] = {true, true, true, data, detail, detail, b->kind == ReportBandKind::GroupHeader, true,
                                reprints};
        for (int row = 0; row < form->rowCount(); ++row)
            form->setRowVisible(row, visible[row]);
        m_form->fieldTree->setEnabled(false);
    } else {
        // With nothing selected, the panel describes the page's paper and margins and explains how
        // to use the canvas.
        m_form->inspectorStack->setCurrentWidget(m_form->pagePanel);
        m_form->pageInfoLabel->setText(
            QStringLiteral("纸张：%1  %2×%3 毫米，%4\n页边距：左 %5，上 %6，右 %7，下 %8 毫米\n\n"
                           "点击对象选中它，拖动或用方向键移动（Shift+方向键改变大小，Ctrl 为 0.1 毫米）；"
                           "拖动区的下边改变区的高度。")
                .arg(page.paperName)
                .arg(page.paperWidth)
                .arg(page.paperHeight)
                .arg(page.landscape ? QStringLiteral("横向") : QStringLiteral("纵向"))
                .arg(page.marginLeft)
                .arg(page.marginTop)
                .arg(page.marginRight)
                .arg(page.marginBottom));
        m_form->fieldTree->setEnabled(false);
    }
    // selectedBand() is also set while an object is selected, so Delete serves both objects and
    // bands.
    m_form->deleteButton->setEnabled(b != nullptr);
    m_loading = false;
}

void ReportDesigner::renameObject()
{
    if (m_loading)
        return;
    ReportObject *o = canvas()->selectedObject();
    const QString name = m_form->objectNameEdit->text().trimmed();
    if (!o || name == o->name)
        return;
    // findObject() searches the whole template, so a name already used anywhere is refused. After
    // the message, the box shows the old name again.
    if (name.isEmpty() || m_template.findObject(name)) {
        Messages::get().box(name.isEmpty() ? QStringLiteral("对象名称不能为空。")
                                           : QStringLiteral("已有名为“%1”的对象。").arg(name));
        m_form->objectNameEdit->setText(o->name);
        return;
    }
    // Going through changeObject() makes the rename an undo step.
    changeObject(QStringLiteral("对象名称"), {}, [&](ReportObject &object) { object.name = name; });
}

QString ReportDesigner::uniqueName(const QString &stem) const
{
    // Numbers are tried from 1 up, so with Memo1 and Memo3 taken the next name is Memo2.
    for (int i = 1;; ++i) {
        const QString name = stem + QString::number(i);
        if (!m_template.findObject(name))
            return name;
    }
}

ReportBand *ReportDesigner::targetBand()
{
    // This is the selected band, or the band of the selected object.
    if (ReportBand *b = canvas()->selectedBand())
        return b;
    ReportPage &page = m_template.pages[canvas()->pageIndex()];
    if (ReportBand *b = page.band(ReportBandKind::MasterData))
        return b;
    // Without a selection, new objects go to the master data band, else to the first band, else
    // nowhere.
    return page.bands.isEmpty() ? nullptr : &page.bands.first();
}

void ReportDesigner::addObject(ReportObjectType type)
{
    addObject(type, {});
}

void ReportDesigner::addObject(ReportObjectType type, const QByteArray &imageData)
{
    // The copy is taken before targetBand() hands out a pointer into the template.
    const ReportTemplate before = m_template;
    ReportBand *band = targetBand();
    if (!band) {
        Messages::get().box(QStringLiteral("请先增加一个区。"));
        return;
    }
    ReportObject o;
    o.type = type;
    o.name = uniqueName(nameStem(type));
    o.imageData = imageData;
    switch (type) {
    case ReportObjectType::Text:
        o.text = QStringLiteral("文本");
        o.width = 30;
        // Heights are capped at the band's height, so a new text in a 4 mm band is 4 mm high.
        o.height = qMin(6.0, band->height);
        break;
    case ReportObjectType::Line:
        o.width = 50;
        o.height = 0;
        break;
    case ReportObjectType::Rectangle:
        o.width = 30;
        o.height = qMin(10.0, band->height);
        break;
    case ReportObjectType::Image:
        o.width = 30;
        o.height = qMin(20.0, band->height);
        break;
    case ReportObjectType::Barcode:
        o.text = QStringLiteral("[%1.\"商品编码\"]").arg(ReportNames::dataSet1());
        o.width = 40;
        o.height = qMin(12.0, band->height);
        break;
    }
    // A new object does not hide one already at the band's corner.
    for (bool taken = true; taken;) {
        taken = false;
        for (const ReportObject &other : band->objects)
            if (std::abs(other.x - o.x) < 0.01 && std::abs(other.y - o.y) < 0.01)
                taken = true;
        if (taken)
            o.x += 2;
    }
    // The new object is passed through ReportPageBounds::bounded() with the current page before it
    // is appended.
    band->objects << ReportPageBounds::bounded(m_template.pages.at(canvas()->pageIndex()), o);
    // The band's index is its offset in the page's band list. Appending an object does not move
    // the bands themselves.
    const int bandIndex = int(band - m_template.pages[canvas()->pageIndex()].bands.data());
    canvas()->setTemplate(&m_template, canvas()->pageIndex());
    // The new object is the band's last and becomes the selection before record(), so the
    // inspector loaded after it shows that object.
    canvas()->select({bandIndex, int(band->objects.size()) - 1});
    record(before, QStringLiteral("增加%1").arg(typeCaption(type)));
    loadInspector();
    canvas()->setFocus();
}

namespace {

// An image goes into the template whole: only a regular file, and only up to
// this size, is read (a pipe or device never hangs or floods the designer).
constexpr qint64 kMaxImageSize = 64LL * 1024 * 1024;

// The image file's bytes; empty (after saying why) when it is no image we take.
QByteArray readImage(const QString &path)
{
    const BoundedRead file = BoundedRead::file(path, kMaxImageSize);
    const QString shown = QDir::toNativeSeparators(path);
    if (!file.ok()) {
        Messages::get().box(QStringLiteral("无法读取图片：%1。").arg(file.problem(QStringLiteral("图片文件“%1”").arg(shown))));
        return {};
    }
    // The bytes must decode as an image. A file within the size limit that is not one is still
    // refused.
    if (QImage::fromData(file.bytes()).isNull()) {
        Messages::get().box(QStringLiteral("无法读取图片 %1。").arg(shown));
        return {};
    }
    // The file's own bytes are stored as they are.
    return file.bytes();
}

}

bool ReportDesigner::addImage(const QString &path)
{
    const QByteArray data = readImage(path);
    // readImage() has already told the user why.
    if (data.isEmpty())
        return false;
    addObject(ReportObjectType::Image, data);
    return true;
}

void ReportDesigner::chooseImage()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(),
                                                      QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
    if (path.isEmpty())
        return;
    const QByteArray data = readImage(path);
    if (data.isEmpty())
        return;
    // Only the selected object's image data is replaced; with no object selected, changeObject()
    // does nothing.
    changeObject(QStringLiteral("图片"), {}, [&](ReportObject &o) { o.imageData = data; });
}

void ReportDesigner::deleteSelection()
{
    const ReportDesignCanvas::Selection s = canvas()->selection();
    const ReportTemplate before = m_template;
    ReportPage &page = m_template.pages[canvas()->pageIndex()];
    // Nothing is deleted when no band is selected or the index is past the page's bands.
    if (s.band < 0 || s.band >= page.bands.size())
        return;
    // An object goes without asking, and its band becomes the selection.
    if (s.object >= 0) {
        page.bands[s.band].objects.removeAt(s.object);
        canvas()->select({s.band, -1});
        canvas()->setTemplate(&m_template, canvas()->pageIndex());
        record(before, QStringLiteral("删除对象"));
    } else {
        // A band and its objects go only after the user agrees.
        if (!Messages::get().question(QStringLiteral("删除区“%1”和其中的全部对象吗？").arg(page.bands.at(s.band).name)))
            return;
        page.bands.removeAt(s.band);
        // The selection is cleared before the canvas reloads, since its band index no longer
        // exists.
        canvas()->select({});
        canvas()->setTemplate(&m_template, canvas()->pageIndex());
        record(before, QStringLiteral("删除区"));
    }
    loadInspector();
}

void ReportDesigner::addBand(ReportBandKind kind)
{
    const ReportTemplate before = m_template;
    ReportPage &page = m_template.pages[canvas()->pageIndex()];
    // A page gets at most one band of each kind.
    if (page.band(kind))
        return;
    ReportBand band;
    band.kind = kind;
    band.name = ReportBandKinds::defaultName(kind);
    // Data bands start at 6 mm and others at 10 mm, each capped at the page's band height limit.
    band.height = qMin(band.isDataBand() ? 6.0 : 10.0, ReportPageBounds::designLimits(page).bandHeight);
    if (kind == ReportBandKind::DetailData)
        band.dataSet = ReportNames::dataSet2();
    // Bands keep the order in which they print.
    const QList<ReportBandKind> order = ReportBandKinds::all();
    int at = 0;
    // The new band goes before the first band whose kind comes later in ReportBandKinds::all().
    // With kinds A, B, C and a page holding A and C, adding B inserts at index 1.
    while (at < page.bands.size() && order.indexOf(page.bands.at(at).kind) < order.indexOf(kind))
        ++at;
    page.bands.insert(at, band);
    canvas()->setTemplate(&m_template, canvas()->pageIndex());
    canvas()->select({at, -1});
    record(before, QStringLiteral("增加区"));
    loadInspector();
}

void ReportDesigner::pageSetupWithDialog()
{
    ReportPageSetupDialog dialog(m_template.pages.at(canvas()->pageIndex()), this);
    // The dialog starts from the current page, and applyTo() builds the changed page from it.
    if (dialog.exec() == QDialog::Accepted)
        applyPageSetup(dialog.applyTo(m_template.pages.at(canvas()->pageIndex())));
}

bool ReportDesigner::applyPageSetup(const ReportPage &page)
{
    ReportPage changed = page;
    // Only the page's settings come from the argument; the bands stay as the designer holds them.
    changed.bands = m_template.pages.at(canvas()->pageIndex()).bands;
    // Paper that no longer holds a band or object would make a file no print can read.
    if (const QString refusal = ReportPageSetupDialog::refusal(changed); !refusal.isEmpty()) {
        Messages::get().box(refusal);
        // A refused setup leaves the template untouched.
        return false;
    }
    const ReportTemplate before = m_template;
    m_template.pages[canvas()->pageIndex()] = changed;
    if (m_template == before)
        return true;
    canvas()->setTemplate(&m_template, canvas()->pageIndex());
    record(before, QStringLiteral("页面设置"));
    loadInspector();
    return true;
}

void ReportDesigner::insertField(const QString &dataSet, const QString &field)
{
    const ReportObject *o = canvas()->selectedObject();
    if (!o || (o->type != ReportObjectType::Text && o->type != ReportObjectType::Barcode)) {
        m_form->statusLabel->setText(QStringLiteral("请先选中一个文本或条码对象。"));
        return;
    }
    // The field goes in at the text box's cursor, as [data set."field"], and its textChanged then
    // records the edit through changeObject().
    m_form->textEdit->insertPlainText(QStringLiteral("[%1.\"%2\"]").arg(dataSet, field));
    m_form->textEdit->setFocus();
}

bool ReportDesigner::save()
{
    QString error;
    // The host turns the template into the form that is saved to its template path, and any error
    // text from the write is shown.
    if (!ReportTemplateFile::save(m_host.templateForSaving(m_template), m_host.templatePath(), &error)) {
        Messages::get().box(error);
        return false;
    }
    // Once saved, the host takes this template, and the stack's clean state clears the title's
    // modified mark.
    m_host.adoptTemplate(m_template);
    m_undo.setClean();
    m_form->statusLabel->setText(QStringLiteral("已保存到 %1").arg(m_host.templatePath()));
    showTitle();
    return true;
}

void ReportDesigner::preview()
{
    ReportPrepareResult result;
    {
        // The notice is scoped so that it closes before any message or preview window opens.
        ReportWaitNotice notice(ReportWaitNotice::layoutText(), this);
        result = m_host.prepare(m_template, &notice);
    }
    // A stopped preparation just returns, with no message.
    if (result.stopped)
        return;
    if (!result.ok()) {
        Messages::get().box(QStringLiteral("报表无法生成。\n%1").arg(result.error->text()));
        return;
    }
    ReportPreviewWindow window(m_host, m_template, result.report, false, this);
    window.exec();
}

void ReportDesigner::reject()
{
    if (isModified()) {
        if (Messages::get().question(QStringLiteral("报表模板 %1 已修改，是否保存？").arg(m_host.templateFileName()))) {
            // A failed save keeps the designer open with its changes.
            if (!save())
                return;
        }
        // Both after saving and when the user declines, the host takes the edited template for the
        // rest of the session.
        m_host.adoptTemplate(m_template);
    }
    QDialog::reject();
}
