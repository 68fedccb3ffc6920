// The mail shapes that mail programs and delivery agents leave in a Maildir
// (tests/mail/fixtures/shapes), read from the inbox: each is listed with its
// subject and its card shows its text; a file that is no message is logged
// once, with its name and why, and left out.
#include "mail_shapes.h"
#include "outlook/item_formatters.h"
#include "outlook/outlook_access.h"
#include "outlook_fixture.h"

class TestInboxShapes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyShapeIsListed();
    void cardShowsTheText_data();
    void cardShowsTheText();
    void fileThatIsNoMessageIsLoggedOnce();

private:
    // The Maildir name of the shape at an index, in the inbox's order.
    static QString fileName(int index)
    {
        return QStringLiteral("new/%1.M%2P1.mailhost").arg(1765000000 + index).arg(index);
    }

    std::unique_ptr<OutlookFixture> m_store;
};

void TestInboxShapes::init()
{
    m_store = std::make_unique<OutlookFixture>();
    for (int i = 0; i < int(mailShapes().size()); ++i) {
        QFile file(m_store->storePath(QStringLiteral("Inbox/")) + fileName(i));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mailShapeBytes(mailShapes()[i].file));
    }
}

void TestInboxShapes::cleanup()
{
    m_store.reset();
}

void TestInboxShapes::everyShapeIsListed()
{
    const QStringList lines = m_store->listLines([this](qint16 n) { m_store->bridge.WriteUnreadMailList(n); });
    QCOMPARE(lines.size(), int(mailShapes().size()) + 1);
    for (int i = 0; i < int(mailShapes().size()); ++i) {
        const QString line = lines.value(i + 1);
        QVERIFY2(line.startsWith(QStringLiteral("<a href=\"/oeml?caltp=%1\">").arg(i + 1, 2, 10, QLatin1Char('0'))),
                 qPrintable(line));
        QVERIFY2(
            line.contains(QStringLiteral("</a>") + WmlEscape(mailShapes()[i].subject) + QStringLiteral(" <small>@")),
            qPrintable(line));
    }
    QVERIFY2(!m_store->log.text().contains(QStringLiteral("skipped")), qPrintable(m_store->log.text()));
}

void TestInboxShapes::cardShowsTheText_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(mailShapes().size()); ++i)
        QTest::newRow(qPrintable(mailShapes()[i].file)) << i;
}

void TestInboxShapes::cardShowsTheText()
{
    QFETCH(int, index);
    const MailShape& shape = mailShapes()[index];
    Items items = OpenOutlookItems(olFolderInbox, OutlookAccess::receivedTimeKey);
    ItemRef mail = items.GetFirst();
    for (int i = 0; i < index; ++i)
        mail = items.GetNext();
    QVERIFY(mail);
    const QString size = QString::number(mail->GetProperty(QStringLiteral("Size")).toLongLong());
    QString text = shape.text;
    QCOMPARE(FormatMailCard(*mail), QStringLiteral("<small>Subject: ") + WmlEscape(shape.subject) +
                                        QStringLiteral("<br/>Size: ") + size + QStringLiteral("<br/>") +
                                        WmlEscape(text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"))) +
                                        QStringLiteral("</small><br/>"));
    m_store->bridge.Get_oeml(QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')), QString(),
                             m_store->pagePath());
    QVERIFY_DECK_COMPILES(*m_store);
}

void TestInboxShapes::fileThatIsNoMessageIsLoggedOnce()
{
    const QString path = m_store->storePath(QStringLiteral("Inbox/")) + fileName(99);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Send Garden mailing list submissions to\n\tgarden@lists.example\n\nA digest without its head\n");
    file.close();
    for (int round = 0; round < 2; ++round) {
        const QStringList lines = m_store->listLines([this](qint16 n) { m_store->bridge.WriteUnreadMailList(n); });
        QCOMPARE(lines.size(), int(mailShapes().size()) + 1);
    }
    const QString line = QStringLiteral("Store: skipped the inbox file ") + path +
                         QStringLiteral(": it does not begin with a header line");
    QCOMPARE(m_store->log.text().count(line), 1);
}

QTEST_GUILESS_MAIN(TestInboxShapes)
#include "test_inbox_shapes.moc"
