#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

// The one check that every deck a test fetches or builds passes: what keeps
// the bytes from being a well-formed WML deck (XML in UTF-8 that a gateway
// accepts, with <wml> as its root and at least one card), or the empty text
// when they are one.
QString deckProblem(const QByteArray& deck);
// The part of that check that any XML text passes: UTF-8, well-formed.
QString xmlProblem(const QByteArray& text);

// Fails the test, showing the deck, unless the bytes are a well-formed deck.
#define QVERIFY_WELL_FORMED_DECK(deck)                                                                                 \
    do {                                                                                                               \
        const QByteArray checkedDeck = (deck);                                                                         \
        const QString problem = deckProblem(checkedDeck);                                                              \
        QVERIFY2(problem.isEmpty(), qPrintable(problem + QStringLiteral("\n") + QString::fromUtf8(checkedDeck)));      \
    } while (false)
