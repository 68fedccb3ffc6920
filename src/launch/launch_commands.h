#pragma once

#include "base/setting_keys.h"

#include <QObject>
#include <QString>

// The eight launch commands of the launch window: a title for the phone, the
// command line to run and an optional PIN per row. Every change is written to
// its setting at once; the window only shows the rows and forwards edits.
class LaunchCommands : public QObject
{
    Q_OBJECT
public:
    static constexpr int rowCount = SettingKeys::numberedRows;
    static constexpr int maxPinLength = 8;

    using QObject::QObject;

    static SettingKeys::FileKey titleKey(int row);
    static SettingKeys::FileKey commandKey(int row);
    static SettingKeys::FileKey pinKey(int row);
    // A stored PIN of "blank" (or one that reads as empty) is no PIN of the row's own.
    static bool hasOwnPin(const QString& storedPin);

    QString title(int row) const { return m_rows[row].title; }
    QString command(int row) const { return m_rows[row].command; }
    // The stored PIN, "blank" for none.
    QString pin(int row) const { return m_rows[row].pin; }
    // What the PIN box shows: empty for a row without a PIN, so that no mask
    // suggests a PIN that is not there.
    QString shownPin(int row) const;
    // Whether the stored PIN was protected with another key: it shows as an
    // empty box and is kept until the owner types a new one.
    bool pinUnreadable(int row) const;

    void setTitle(int row, const QString& text);
    void setCommand(int row, const QString& text);
    // An empty text stores "blank": the row has no PIN of its own.
    void setPin(int row, const QString& text);

    // Opening the window: every row is read and written back as shown.
    void load();
    // Leaving a command box: the text is trimmed and stored; a program part
    // that names no file is warned about. False after a warning.
    bool finishCommand(int row);

signals:
    void changed(int row);

private:
    struct Row
    {
        QString title;
        QString command;
        QString pin;
    };

    void store(int row, const SettingKeys::FileKey& key, QString Row::*field, const QString& text);

    Row m_rows[rowCount];
};
