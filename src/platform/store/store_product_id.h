#pragma once

#include <QString>

// The PRODID of every file the store writes.
QString storeProductId();
