/*
 * A window for sending one text to many partners' mobiles. Partners of the chosen kind fill a grid
 * with a tick column. A tick adds the row's mobile to the phone list text through GroupSmsPlan, an
 * untick removes it, and m_shared holds the further partners of a number already listed. Sending
 * builds a request from the form; GroupSmsPlan::prepare refuses it or splits it into a plan, and
 * GroupSmsSending sends that plan and reports log lines and a closing message through signals.
 * Closing during a send holds the pause and asks; it then resumes, or stops and closes when the
 * batch ends.
 */
#include "GroupSmsWindow.h"
#include "ui_GroupSmsWindow.h"
#include "ui_SmsAccountPanel.h"

#include "Clock.h"
#include "GroupSmsSending.h"
#include "DataGrid.h"
#include "GridDataSource.h"
#include "Messages.h"
#include "PhraseRecords.h"
#include "Schema.h"
#include "SmsAccountPanel.h"
#include "SqlError.h"
#include "PhrasesDialog.h"
#include "WindowPlacement.h"

#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

namespace {

// Field names of the partner grid. toggleAllPartners compares the button text with TickAll to pick
// its direction, so these two texts must differ.
const QString TickField = QStringLiteral("选中");
const QString MobileField = QStringLiteral("手机");
const QString TickAll = QStringLiteral("全部选中");
const QString UntickAll = QStringLiteral("取消全部");

// Clips a memo to its length, pasted text included.
void holdToLength(QPlainTextEdit *edit, int max)
{
    // setPlainText here emits textChanged again, but the clipped text is within max, so the second
    // pass changes nothing. A max of 0 or less means no limit.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, max] {
        const QString text = edit->toPlainText();
        if (max > 0 && text.size() > max)
            edit->setPlainText(text.left(max));
    });
}

QTime toTheSecond(const QTime &time)
{
    // Drops the milliseconds, so 10:15:30.742 becomes 10:15:30.
    return QTime(time.hour(), time.minute(), time.second());
}

}

GroupSmsWindow::GroupSmsWindow(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::GroupSmsWindow)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The sender uses the account panel's client, so it sends with the account shown in this
    // window.
    m_sending = new GroupSmsSending(account().client(), this);

    // 查询余额 sits beside 发送短信.
    ui->sendRow->insertWidget(1, account().form().balanceButton);
    // The registration details open below the account row: bring them into view.
    connect(account().form().openRegistrationButton, &QPushButton::clicked, this, [this] {
        // Deferred to the event loop, so the details opened by the same click are laid out before
        // they are scrolled to.
        QTimer::singleShot(0, this, [this] {
            ui->accountScroll->ensureWidgetVisible(account().form().companyEdit);
            account().form().companyEdit->setFocus();
        });
    });

    // The phone list is not to be copied out: no copy key, no context menu.
    ui->phoneNumbersEdit->installEventFilter(this);
    // Mouse events and the context menu reach the viewport, not the edit itself, so both are
    // filtered.
    ui->phoneNumbersEdit->viewport()->installEventFilter(this);
    ui->phoneNumbersEdit->setContextMenuPolicy(Qt::NoContextMenu);
    // Numbers joined by commas have no place to break a line but anywhere; said
    // so, the layout of a long list takes one pass instead of one per line.
    ui->phoneNumbersEdit->setWordWrapMode(QTextOption::WrapAnywhere);
    holdToLength(ui->messageEdit, GroupSmsPlan::MaxContentLength);
    ui->signatureEdit->setMaxLength(Schema::maxLength(QStringLiteral("dxzc"), QStringLiteral("签名")));
    ui->partnersGrid->setMultiSelect(false);

    connect(ui->customersOption, &QRadioButton::clicked, this, [this] { chooseKind(PartnerNames::Kind::Customer); });
    connect(ui->suppliersOption, &QRadioButton::clicked, this, [this] { chooseKind(PartnerNames::Kind::Supplier); });
    connect(ui->othersOption, &QRadioButton::clicked, this, [this] { chooseKind(PartnerNames::Kind::Other); });
    connect(ui->payAllButton, &QPushButton::clicked, this, &GroupSmsWindow::toggleAllPartners);
    // The mode follows the buttons' state, however it changed (a click, the
    // keyboard, a screen reader).
    connect(ui->sendNowOption, &QRadioButton::toggled, this, [this](bool checked) {
        // Only the button turning on reacts. The other one's toggled(false) is ignored, so each
        // change runs chooseMode once.
        if (checked)
            chooseMode(GroupSmsPlan::Mode::Immediate);
    });
    connect(ui->sendLaterOption, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            chooseMode(GroupSmsPlan::Mode::Scheduled);
    });
    connect(ui->editButton, &QPushButton::clicked, this, &GroupSmsWindow::pickPhrase);
    connect(ui->addButton, &QPushButton::clicked, this, &GroupSmsWindow::addContentAsPhrase);
    connect(ui->sendButton, &QPushButton::clicked, this, &GroupSmsWindow::sendMessages);
    connect(ui->closeButton, &QPushButton::clicked, this, &GroupSmsWindow::reject);

    // A tick box toggled by the user (mouse or space) updates the lists at
    // once; the click that toggled it must not toggle the row a second time.
    DataGrid *grid = ui->partnersGrid;
    connect(grid, &DataGrid::checkToggled, this, [this](int row, const QString &, bool checked) {
        // Ticks set by setTicked are skipped, because its callers apply them themselves.
        if (m_settingTicks)
            return;
        applyTick(row, checked);
        // Remembers the row just toggled, until the next event loop pass. The click that caused
        // the toggle is then skipped once.
        m_toggledRow = row;
        QTimer::singleShot(0, this, [this] { m_toggledRow = -1; });
    });
    connect(grid->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click anywhere else in a row toggles that row.
        const bool toggled = m_toggledRow == index.row();
        m_toggledRow = -1;
        if (!toggled)
            togglePartner(index.row());
    });

    connect(m_sending, &GroupSmsSending::batchDone, this, [this](const QString &line) {
        ui->sendLog->addItem(line);
        ui->sendLog->scrollToBottom();
    });
    connect(m_sending, &GroupSmsSending::finished, this, &GroupSmsWindow::sendFinished);
}

GroupSmsWindow::~GroupSmsWindow()
{
    delete ui;
}

GroupSmsWindow *GroupSmsWindow::open(QWidget *owner)
{
    // An open window under the same owner is reused. Placement only happens when it is first
    // created.
    auto *window = owner->findChild<GroupSmsWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new GroupSmsWindow(owner);
        // Laid out for a wide screen; a 1024x768 one gets it whole.
        WindowPlacement::fitOnScreen(window, owner);
    }
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

SmsAccountPanel &GroupSmsWindow::account()
{
    return *ui->accountPanel;
}

PhrasesDialog &GroupSmsWindow::phrasesDialog()
{
    // Created on first use, as a child of this window.
    if (!m_phrases)
        m_phrases = new PhrasesDialog(this);
    return *m_phrases;
}

void GroupSmsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events from the window system, such as a restore, keep the form; a shown call resets
    // it.
    if (!event->spontaneous())
        prepareShow();
}

bool GroupSmsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->phoneNumbersEdit || watched == ui->phoneNumbersEdit->viewport()) {
        if (event->type() == QEvent::ContextMenu)
            return true;
        // ShortcutOverride is also caught, so a Copy shortcut cannot fire before the key press
        // arrives.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GroupSmsWindow::prepareShow()
{
    // Clears the remembered shared numbers; chooseKind then empties the phone list.
    m_shared.clear();
    const QDateTime now = Clock::get().now();
    ui->sendDateEdit->setDate(now.date());
    ui->sendTimeEdit->setTime(toTheSecond(now.time()));
    ui->customersOption->setChecked(true);
    // setChecked doesn't emit clicked, so the kind is chosen here. The mode call covers a button
    // that was already checked, which emits no toggled.
    chooseKind(PartnerNames::Kind::Customer);
    ui->sendNowOption->setChecked(true);
    chooseMode(GroupSmsPlan::Mode::Immediate);
    ui->bottomTabs->setCurrentIndex(0);
    account().prepareOnShow();
    if (!account().shownSignature.isEmpty())
        ui->signatureEdit->setText(account().shownSignature);
}

// ---- partners and the phone list

void GroupSmsWindow::chooseKind(PartnerNames::Kind kind)
{
    m_kind = kind;
    // Ticks and the phone list are cleared before the new kind's rows replace the grid.
    clearTicks();
    QList<GroupSmsRecords::Partner> partners;
    try {
        partners = GroupSmsRecords::partners(kind);
    } catch (const Sql::Error &e) {
        // A failed read shows a message and leaves an empty grid.
        Messages::hint(e.message());
    }
    showPartners(partners);
}

void GroupSmsWindow::showPartners(const QList<GroupSmsRecords::Partner> &partners)
{
    QList<QVariantList> rows;
    for (const GroupSmsRecords::Partner &p : partners)
        rows << QVariantList{p.id, 0, p.shortName, p.contact, p.phone, p.mobile, p.company};
    DataGrid *grid = ui->partnersGrid;
    // The short-name column has the supplier's title for every kind.
    grid->setRows({QStringLiteral("PeoId"), TickField, QStringLiteral("供货商简称"), QStringLiteral("主联系人"),
                   QStringLiteral("联系电话"), MobileField, QStringLiteral("公司名")},
                  rows);
    grid->setColumnVisible(0, false);
    // Widths start at column 1, because the id column 0 is hidden.
    const QList<int> widths{30, 80, 70, 90, 100, 120};
    for (int i = 0; i < widths.size(); ++i)
        grid->setColumnWidth(i + 1, widths.at(i));
    grid->setCheckBoxColumn(1, true);
}

void GroupSmsWindow::clearTicks()
{
    ui->partnersGrid->setAllChecked(ui->partnersGrid->columnOf(TickField), false);
    ui->payAllButton->setText(TickAll);
    setPhoneLists({});
}

bool GroupSmsWindow::isTicked(int row) const
{
    return gridIsTicked(ui->partnersGrid->value(row, TickField));
}

void GroupSmsWindow::setTicked(int row, bool ticked)
{
    DataGrid *grid = ui->partnersGrid;
    const QModelIndex index = grid->model()->index(row, grid->columnOf(TickField));
    // The flag wraps setData, so the checkToggled handler ignores this change.
    m_settingTicks = true;
    grid->model()->setData(index, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    m_settingTicks = false;
}

GroupSmsPlan::PhoneLists GroupSmsWindow::phoneLists() const
{
    // The edit's text, with any numbers typed by hand, plus the shared numbers.
    return {ui->phoneNumbersEdit->toPlainText(), m_shared};
}

void GroupSmsWindow::setPhoneLists(const GroupSmsPlan::PhoneLists &lists)
{
    m_shared = lists.shared;
    // Setting the same text again would move the user's cursor for nothing.
    if (ui->phoneNumbersEdit->toPlainText() != lists.phones)
        ui->phoneNumbersEdit->setPlainText(lists.phones);
}

void GroupSmsWindow::applyTick(int row, bool ticked)
{
    if (row < 0 || row >= ui->partnersGrid->rowCount())
        return;
    // After any tick the button offers to untick everything.
    ui->payAllButton->setText(UntickAll);
    GroupSmsPlan::PhoneLists lists = phoneLists();
    const QString mobile = ui->partnersGrid->value(row, MobileField).toString();
    if (ticked)
        GroupSmsPlan::tick(lists, mobile);
    else
        GroupSmsPlan::untick(lists, mobile);
    setPhoneLists(lists);
}

void GroupSmsWindow::togglePartner(int row)
{
    if (row < 0 || row >= ui->partnersGrid->rowCount())
        return;
    // The box is set first, then the phone list, because checkToggled ignores ticks made by
    // setTicked.
    const bool ticked = !isTicked(row);
    setTicked(row, ticked);
    applyTick(row, ticked);
}

void GroupSmsWindow::toggleAllPartners()
{
    DataGrid *grid = ui->partnersGrid;
    // "全部选中" on the button means tick all; any other text means untick all.
    const bool tickAll = ui->payAllButton->text() == TickAll;
    grid->setAllChecked(grid->columnOf(TickField), tickAll);
    QStringList mobiles;
    if (tickAll) {
        const GridDataSource *rows = grid->source();
        // The mobile column's index in the grid's data source.
        const int mobile = rows ? rows->fieldIndex(MobileField) : -1;
        mobiles.reserve(grid->rowCount());
        for (int row = 0; row < grid->rowCount(); ++row)
            mobiles << rows->value(row, mobile).toString();
    }
    // Every partner's number, each once; the further partners of a shared
    // number are remembered as a tick of each would.
    setPhoneLists(tickAll ? GroupSmsPlan::tickAll(mobiles) : GroupSmsPlan::PhoneLists{});
    ui->payAllButton->setText(tickAll ? UntickAll : TickAll);
}

// ---- content and mode

void GroupSmsWindow::chooseMode(GroupSmsPlan::Mode mode)
{
    // Choosing a scheduled send sets the date and time to now, to the second, each time.
    const bool scheduled = mode == GroupSmsPlan::Mode::Scheduled;
    if (scheduled) {
        const QDateTime now = Clock::get().now();
        ui->sendDateEdit->setDate(now.date());
        ui->sendTimeEdit->setTime(toTheSecond(now.time()));
    }
    ui->schedulePanel->setVisible(scheduled);
}

void GroupSmsWindow::pickPhrase()
{
    PhrasesDialog &phrases = phrasesDialog();
    // A closed dialog with no chosen text leaves the content unchanged.
    phrases.exec();
    if (!phrases.chosenText.isEmpty())
        ui->messageEdit->setPlainText(phrases.chosenText);
}

void GroupSmsWindow::addContentAsPhrase()
{
    const QString text = ui->messageEdit->toPlainText().trimmed();
    if (text.isEmpty()) {
        Messages::hint(QStringLiteral("短信内容不能为空！"));
        return;
    }
    // The phrase column is shorter than the content memo.
    const int max = PhraseRecords::maxLength();
    // A max of 0 or less means no limit is checked.
    if (max > 0 && text.size() > max) {
        Messages::hint(QStringLiteral("常用短信不能超过%1个字！").arg(max));
        return;
    }
    try {
        PhraseRecords::add(text);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return;
    }
    Messages::hint(QStringLiteral("增加成功！"));
}

// ---- the send

void GroupSmsWindow::sendMessages()
{
    // A second press while a send runs does nothing.
    if (m_sending->isRunning())
        return;
    GroupSmsPlan::Request request;
    request.content = ui->messageEdit->toPlainText();
    request.signature = ui->signatureEdit->text();
    request.phoneList = ui->phoneNumbersEdit->toPlainText();
    request.mode = ui->sendLaterOption->isChecked() ? GroupSmsPlan::Mode::Scheduled : GroupSmsPlan::Mode::Immediate;
    request.date = ui->sendDateEdit->date();
    request.time = toTheSecond(ui->sendTimeEdit->time());
    request.now = Clock::get().now();
    const GroupSmsPlan::Plan plan = GroupSmsPlan::prepare(request);
    if (!plan.refusal.isEmpty()) {
        // A refused plan sends nothing and shows why.
        Messages::get().dialog(plan.refusal);
        return;
    }
    ui->statusLabel->setText(GroupSmsPlan::statusWhileSending());
    // The first batch goes out before the handler returns: paint the notice first.
    ui->statusLabel->repaint();
    // The serial is trimmed, as typed in the account panel.
    m_sending->start(account().form().serialEdit->text().trimmed(), plan);
}

void GroupSmsWindow::sendFinished(const QString &message)
{
    ui->statusLabel->setText(GroupSmsPlan::statusIdle());
    Messages::get().dialog(message);
    try {
        // The signature is stored after every send, whether it ended or was stopped.
        GroupSmsRecords::storeSignature(ui->signatureEdit->text().trimmed());
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
    // Set by reject when the user chose to stop and close.
    if (m_closeAfterSend) {
        m_closeAfterSend = false;
        QDialog::reject();
    }
}

void GroupSmsWindow::reject()
{
    // Reached by the close button and by Esc. With no send running, the window just closes.
    if (!m_sending->isRunning()) {
        QDialog::reject();
        return;
    }
    // Held before the question, whose own event loop would otherwise let the pause expire and
    // send.
    m_sending->hold();
    const bool stop = Messages::get().question(
        QStringLiteral("短信正在发送中，确定要在本批发送完后停止发送并关闭窗口吗？"), QStringLiteral("提示"));
    if (!stop) {
        m_sending->resume();
        return;
    }
    // The send may have ended while the question was open; then the window closes at once.
    if (!m_sending->isRunning()) {
        QDialog::reject();
        return;
    }
    // Set before stop(): between batches stop() finishes at once, and sendFinished must already
    // see the flag to close.
    m_closeAfterSend = true;
    m_sending->stop();
}
