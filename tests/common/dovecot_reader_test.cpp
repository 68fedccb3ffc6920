#include "dovecot_reader_test.h"

#include "mail_shapes.h"

#include <QtTest>

void DovecotReaderTest::cleanupTestCase()
{
    m_dovecot.stop();
    for (const QString& user : m_dovecot.mailboxes.keys())
        QCOMPARE(m_dovecot.storedMails(user), m_dovecot.mailboxes.value(user).size());
}

void DovecotReaderTest::init()
{
    // Dovecot answers in real time; should an answer never come, a wait still ends.
    m_harness = std::make_unique<ReaderHarness>(250);
}

void DovecotReaderTest::cleanup()
{
    QVERIFY(m_harness->boxes.shown.empty());
    QVERIFY(!m_harness->client.isLoaded());
    m_harness.reset();
}

QList<QByteArray> numberedMails(int count)
{
    QList<QByteArray> mails;
    for (int i = 1; i <= count; ++i)
        mails << "From: Sender " + QByteArray::number(i) + " <s" + QByteArray::number(i) +
                     "@example.org>\nSubject: Mail " + QByteArray::number(i) + "\n\nText\n";
    return mails;
}

QList<QByteArray> writtenShapes()
{
    QList<QByteArray> mails;
    for (const MailShape& shape : mailShapes())
        mails << mailShapeBytes(shape.file);
    return mails;
}
