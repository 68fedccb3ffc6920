#pragma once

#include <QString>

// The text that an HTML mail shows, for a reader that shows only text: its
// source line breaks and runs of blanks made one blank, each block end
// (</p>, <br>, </h1> to </h6>, </div>, </li>, </tr>) a line break, the tags
// (with style and script blocks) removed, and then every entity decoded, so
// that an escaped "&lt;b&gt;" stays text. Lines come out trimmed.
namespace HtmlText {

QString toPlainText(const QString& html);

} // namespace HtmlText
