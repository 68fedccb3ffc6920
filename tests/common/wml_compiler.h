#pragma once

#include <QString>
#include <QStringList>

// What Kannel's WML compiler (wml_tester of kannel-extras) finds wrong in the
// deck at deckPath: its error lines and its warnings about tags or attributes
// that WML does not know. The compiler exits 0 in either case, so its output
// is read. Empty when the deck compiled cleanly; a missing compiler is an error.
QStringList wmlCompilerErrors(const QString& deckPath);

// The complaint lines of a run of Kannel's WML compiler, as above.
QStringList wmlCompilerComplaints(const QString& output);
