#pragma once

#include <QLineEdit>
#include <QPixmap>

// Whether a box shows its whole text, measured on the box as painted: with
// the caret at either end of the text, the two places of the caret lie the
// text's width apart within the box's contents rectangle, so the box did not
// have to scroll its text.
inline bool showsWholeText(QLineEdit* box)
{
    const auto caretAt = [box](int position) {
        box->setCursorPosition(position);
        box->grab();
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int end = caretAt(box->text().size());
    const int start = caretAt(0);
    const int width = box->fontMetrics().horizontalAdvance(box->displayText());
    const QRect contents = box->contentsRect();
    return end - start == width && start >= contents.left() && end <= contents.right();
}
