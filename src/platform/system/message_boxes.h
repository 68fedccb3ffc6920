#pragma once

#include <QString>

class QObject;

enum class MsgIcon
{
    None,
    Information,
    Exclamation,
    Question,
    Critical
};
enum class MsgButtons
{
    Ok,
    YesNo
};
enum class MsgAnswer
{
    Ok,
    Yes,
    No
};

// Every message box of the program goes through this interface: the windowed
// program shows a dialog, headless mode prints a line, tests record and answer.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    // Shows a box and waits for the answer.
    virtual MsgAnswer ask(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons) = 0;
    // Shows a box that nobody has to answer before the program goes on; the
    // caller logs what it shows.
    virtual void notify(const QString& title, const QString& text, MsgIcon icon) = 0;

    // A Yes/No question with a "Don't ask again" box; `dontAskAgain` tells
    // whether the user ticked it. Without a person to tick it, a plain question.
    virtual MsgAnswer askUnlessTold(const QString& title, const QString& text, bool& dontAskAgain)
    {
        dontAskAgain = false;
        return ask(title, text, MsgIcon::Question, MsgButtons::YesNo);
    }

    MsgAnswer show(const QString& title, const QString& text, MsgIcon icon = MsgIcon::None)
    {
        return ask(title, text, icon, MsgButtons::Ok);
    }
};

MessageBoxes& messageBoxes();
void setMessageBoxes(MessageBoxes* boxes);

// The window that raises the boxes shown while this lives; without one, a box
// belongs to the program's main window. A window opens one around each call
// into the core that may ask or tell the user something, so that the box
// comes up over that window and the focus goes back to it afterwards.
class MessageOwnerScope
{
public:
    explicit MessageOwnerScope(QObject* owner);
    ~MessageOwnerScope();
    MessageOwnerScope(const MessageOwnerScope&) = delete;
    MessageOwnerScope& operator=(const MessageOwnerScope&) = delete;

    // The owner of the innermost scope, or nullptr.
    static QObject* current();

private:
    QObject* m_previous;
};
