#pragma once
#include <QString>

// Every message box, Yes/No question and plain message dialog goes through here,
// so that tests can record the texts and script the answers. The boxes
// themselves are widgets (WidgetMessages, installed by main); without one
// installed a message goes to the log and a question is answered No.
class Messages
{
public:
    virtual ~Messages() = default;

    // A message box with a caption and an OK button.
    virtual void box(const QString &text, const QString &caption = QStringLiteral("提示")) = 0;
    // A Yes/No box; true for Yes.
    virtual bool question(const QString &text, const QString &caption = QStringLiteral("提示")) = 0;
    // The plain message dialog (no caption of its own).
    virtual void dialog(const QString &text) = 0;

    // The hint box the windows show for a refused entry or a failed step:
    // the text under the caption "提示".
    static void hint(const QString &text);

    static Messages &get();
    // Replaces the active implementation; the caller keeps ownership. nullptr
    // restores the log.
    static void install(Messages *messages);
};

// Without widgets: each message is a warning in the log; questions are No.
class LogMessages : public Messages
{
public:
    void box(const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption) override;
    void dialog(const QString &text) override;
};
