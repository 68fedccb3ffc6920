#pragma once

// What every fuzz target shares: one application object, a test environment
// (temporary settings file and XDG folders, fake clock, recording message
// boxes) and an event log for the whole run, and the well-formedness check
// of the decks that fuzzed input produces.
#include "base/event_log.h"
#include "test_support.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class FuzzEnvironment
{
public:
    // Created on first use and kept for the whole run.
    static FuzzEnvironment& get();

    TestEnvironment env;
    EventLog log;

private:
    FuzzEnvironment();
};

inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// Aborts (a finding for libFuzzer) when the deck is not well-formed XML or
// not UTF-8, printing the deck and what was wrong.
void requireWellFormedDeck(const QByteArray& deck, const char* origin);
// Aborts with the message when the condition does not hold.
void requireThat(bool condition, const char* message);
// The whole content of a file, empty when there is none.
QByteArray fileContent(const QString& path);
// Lets events run until the condition holds; false when it did not within the time.
bool runUntil(const std::function<bool()>& done, int milliseconds);
