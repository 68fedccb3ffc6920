#pragma once

#include "server/http_request.h"

#include <QString>

// The one line a refused request leaves in the log: why its connection ended.
QString refusalReason(const HttpRequest& request);
