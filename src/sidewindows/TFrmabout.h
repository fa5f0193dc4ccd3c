#pragma once
#include <QDialog>

namespace Ui {
class TFrmabout;
}

// The about box: the program's full title; the version line stays hidden.
class TFrmabout : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmabout(QWidget *parent = nullptr);
    ~TFrmabout() override;

    Ui::TFrmabout &form() { return *ui; }
    // What the main window puts in: its full title, and no version.
    void setTitle(const QString &fullTitle);

private:
    Ui::TFrmabout *ui;
};

// 帮助 > 关于: the about box with the main window's full title, modally.
void showAboutBox(QWidget *parent, const QString &fullTitle);
