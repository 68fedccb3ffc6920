#pragma once

#include "dovecot_server.h"
#include "reader_harness.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>

// What every test of the mailbox reader against a real Dovecot shares: the
// server, a reader harness for each test function whose clock moves on while
// Dovecot answers in real time, no message box and no connection left loaded
// after each, and every mail still on the server at the end. A test fills
// the server's mailboxes and starts it in its initTestCase.
class DovecotReaderTest : public QObject
{
    Q_OBJECT
protected:
    explicit DovecotReaderTest(const QString& password) : m_dovecot(password) {}

    DovecotServer m_dovecot;
    std::unique_ptr<ReaderHarness> m_harness;

private slots:
    void cleanupTestCase();
    void init();
    void cleanup();
};

// `count` short mails from "Sender n" with the subject "Mail n" (n from 1).
QList<QByteArray> numberedMails(int count);
// The mails of tests/mail/fixtures/shapes, in the order of mailShapes().
QList<QByteArray> writtenShapes();
