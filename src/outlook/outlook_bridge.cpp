#include "outlook/outlook_bridge.h"

OutlookBridge::OutlookBridge(const ServerSetup& setup, PinGuard& pins) : m_setup(setup), m_pins(pins) {}
