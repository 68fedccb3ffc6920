#pragma once

#include <QString>

class QLineEdit;

// The hint of a masked box that shows a secret setting, seen while the box is
// empty: that the stored secret cannot be read with this PC's key (another
// key sealed it), or else what an empty box means.
void showSecretHint(QLineEdit* box, bool unreadable, const QString& emptyHint);
