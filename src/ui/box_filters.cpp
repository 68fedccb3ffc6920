#include "ui/box_filters.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

void acceptOnly(QLineEdit* box, const QString& characterClass, bool beep, const QString& marker)
{
    QString pattern = characterClass + QLatin1Char('*');
    if (!marker.isEmpty())
        pattern += QLatin1Char('|') + QRegularExpression::escape(marker);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    // The box also refuses a stored text put into it; only the user's edits beep.
    if (beep)
        QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
            if (box->hasFocus())
                QApplication::beep();
        });
}

bool SelectOnFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return false;
}
