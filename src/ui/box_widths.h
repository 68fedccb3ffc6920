#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

// Widens a box, at least, to show the longest value it is meant to hold whole
// in its own font, so that no layout or window size cuts such a value.
void fitToShow(QLineEdit* box, const QString& longest);
void fitToShow(QComboBox* box, const QString& longest);
