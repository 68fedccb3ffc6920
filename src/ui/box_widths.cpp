#include "ui/box_widths.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// A line edit keeps this many pixels between its text and its contents
// rectangle on each side, and one more for the cursor.
constexpr int textSpacing = 2;
constexpr int cursorWidth = 1;

} // namespace

void fitToShow(QLineEdit* box, const QString& longest)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.state |= QStyle::State_Sunken;
    const QMargins text = box->textMargins();
    const QMargins contents = box->contentsMargins();
    const int inner = box->fontMetrics().horizontalAdvance(longest) + 2 * textSpacing + cursorWidth + text.left() +
                      text.right() + contents.left() + contents.right();
    const QSize size(inner, box->sizeHint().height());
    box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, size, box).width());
}

// A combo box counts its room in widths of an "X".
void fitToShow(QComboBox* box, const QString& longest)
{
    const int letter = box->fontMetrics().horizontalAdvance(QLatin1Char('X'));
    const int needed = box->fontMetrics().horizontalAdvance(longest) + 2 * textSpacing + cursorWidth;
    box->setMinimumContentsLength((needed + letter - 1) / letter);
}
