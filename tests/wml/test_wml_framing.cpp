// The framing routines and the escaping of outside text.

#include "wml_fixture.h"

#include "platform/system/file_table.h"
#include "wml/wml_framing.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

class TestWmlFraming : public QObject
{
    Q_OBJECT

private slots:
    void escapes_data();
    void escapes();
    void templateDeckOpening();
    void footerClosesTheDeck();
    void invalidPinCard();
    void failedWritesPassTheErrorOn();

private:
    QByteArray writeDeck(const std::function<void(qint16, const QString&)>& write);
    QTemporaryDir m_dir;
};

QByteArray TestWmlFraming::writeDeck(const std::function<void(qint16, const QString&)>& write)
{
    const QString path = m_dir.filePath(QStringLiteral("deck.tmp"));
    const qint16 file = FileTable::open(path, FileTable::Mode::WriteNew);
    write(file, path);
    FileTable::close(file);
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    return written.readAll();
}

void TestWmlFraming::escapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("each special character")
        << QStringLiteral("Tom & Jerry's <b>") << QStringLiteral("Tom &amp; Jerry&apos;s &lt;b&gt;");
    QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("say &quot;hi&quot;");
    QTest::newRow("no entity recognised") << QStringLiteral("&lt;") << QStringLiteral("&amp;lt;");
    QTest::newRow("dollar") << QStringLiteral("5$") << QStringLiteral("5$$");
    QTest::newRow("line breaks and tabs pass") << QStringLiteral("a\r\nb\tc") << QStringLiteral("a\r\nb\tc");
    QTest::newRow("non-ASCII passes") << QStringLiteral("Müller €") << QStringLiteral("Müller €");
    QTest::newRow("supplementary plane passes")
        << QString::fromUtf8("\xF0\x9F\x93\x9E") << QString::fromUtf8("\xF0\x9F\x93\x9E");
    QTest::newRow("control characters become ?") << QString::fromLatin1("a\x01"
                                                                        "b\x1b"
                                                                        "c\x7f")
                                                 << QString::fromLatin1("a?b?c\x7f");
    QTest::newRow("NUL") << QString(QChar(0)) << QStringLiteral("?");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QLatin1Char('x') << QStringLiteral("?x");
    QTest::newRow("non-characters") << QString(QChar(0xFFFE)) + QChar(0xFFFF) << QStringLiteral("??");
}

void TestWmlFraming::escapes()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(WmlEscape(text), escaped);
}

void TestWmlFraming::templateDeckOpening()
{
    const QByteArray deck = writeDeck(
        [](qint16 file, const QString& path) { header_standard_new(file, path, QStringLiteral("Launch center")); });
    QCOMPARE(deck, templateOpening("Launch center"));
}

void TestWmlFraming::footerClosesTheDeck()
{
    const QString path = m_dir.filePath(QStringLiteral("footer.tmp"));
    const qint16 file = FileTable::open(path, FileTable::Mode::WriteNew);
    const int openBefore = FileTable::openCount();
    footer_standard(file, QStringLiteral("/pop3"));
    QCOMPARE(FileTable::openCount(), openBefore - 1);
    QVERIFY(!FileTable::file(file));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(),
             QByteArrayLiteral("<a href=\"/pop3\">Back</a> <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>\r\n"
                               "</p></card>\r\n"
                               "</wml>\r\n"));
}

void TestWmlFraming::invalidPinCard()
{
    const QByteArray deck = writeDeck(
        [](qint16 file, const QString& path) { Wml::writeInvalidPinCard(file, path, QStringLiteral("/pop3")); });
    QVERIFY(deck.contains("\r\n<card id=\"s1b1\" title = \"Invalid PIN\" > \r\n"
                          "<p>Invalid PIN code.<br/>\r\n"
                          "<a href=\"/pop3\">Back</a> <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>\r\n"
                          "</p></card>\r\n</wml>\r\n"));
    QVERIFY(deck.endsWith("</wml>\r\n"));
}

void TestWmlFraming::failedWritesPassTheErrorOn()
{
    QVERIFY_EXCEPTION_THROWN(header_standard_new(999, QString(), QStringLiteral("x")), std::runtime_error);
    QVERIFY_EXCEPTION_THROWN(footer_standard(999, QStringLiteral("/")), std::runtime_error);
}

QTEST_GUILESS_MAIN(TestWmlFraming)
#include "test_wml_framing.moc"
