#pragma once

#include <QString>

// The system's text for an errno value, as strerror gives it. Each text is
// looked up once: strerror may search the message catalogues of the locale
// on every call, which costs a 404 several failed file opens.
QString errorText(int error);
