#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Lets into a text box only text made of the characters of a class such as
// "[0-9.]", whether typed, pasted or dropped; navigation and editing keys
// work as in any box. A refused edit beeps when `beep` is set, or is dropped
// silently for boxes that must not give anything away. `marker`, when given,
// is one more text the box may hold whole (the "blank" of a missing setting),
// so that it stays editable.
void acceptOnly(QLineEdit* box, const QString& characterClass, bool beep, const QString& marker = QString());

// Selects the whole text of a box when it takes the focus.
class SelectOnFocus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
