#include "ui/secret_hint.h"

#include <QLineEdit>

void showSecretHint(QLineEdit* box, bool unreadable, const QString& emptyHint)
{
    box->setPlaceholderText(unreadable ? QStringLiteral("not readable with this PC's key") : emptyHint);
}
