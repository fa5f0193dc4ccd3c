#pragma once
#include <QWidget>
#include <functional>

namespace Ui {
class SignInWindow;
}

// The sign-in window: the first window of the program. It opens the database
// when created and closes it when it closes, which ends the program.
class SignInWindow : public QWidget
{
    Q_OBJECT
public:
    // Creates the main window for a signed-in user id (the text of userBox).
    using MainWindowFactory = std::function<QWidget *(const QString &userText)>;

    explicit SignInWindow(MainWindowFactory factory, QWidget *parent = nullptr);
    ~SignInWindow() override;

    // False when the database could not be opened; the program then ends.
    bool databaseReady() const { return m_databaseReady; }
    QWidget *mainWindow() const { return m_mainWindow; }
    QStringList userItems() const;

    // Test access to the fields.
    void setUserText(const QString &text);
    void setPasswordText(const QString &text);
    QString userText() const;

public slots:
    void addRecord();
    void cancelWindow();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void keepTypedIdOverCompletion();
    void finishOnClose();

    Ui::SignInWindow *ui;
    MainWindowFactory m_factory;
    QWidget *m_mainWindow = nullptr;
    bool m_databaseReady = false;
    bool m_closed = false;
};
