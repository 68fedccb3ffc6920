#pragma once

#include <QObject>
#include <QString>

// Lets only some characters (and control keys) into a text box. Refused keys
// beep, or are dropped silently for boxes that must not give anything away.
class KeyFilter : public QObject
{
    Q_OBJECT
public:
    KeyFilter(const QString& allowed, bool beep, bool allowControlKeys, QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_allowed;
    bool m_beep;
    bool m_allowControlKeys;
};

// Selects the whole text of a box when it takes the focus.
class SelectOnFocus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
