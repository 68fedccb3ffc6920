#pragma once

#include <QString>

// The current time of the program's clock in UTC, as HTTP and Internet mail
// write it: "Mon, 07 Dec 2026 09:05:03 GMT".
QString FormatHttpDate();
