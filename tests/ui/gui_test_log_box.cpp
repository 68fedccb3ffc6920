#include "base/event_log.h"
#include "test_support.h"
#include "ui/event_log_box.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

class LogBoxTest : public QObject
{
    Q_OBJECT
private slots:
    void boxShowsTheLogAsItGrows();
    void boxKeepsTheNewestWholeLinesWithinTheCapacity_data();
    void boxKeepsTheNewestWholeLinesWithinTheCapacity();
    void clearWindowThenOneEventLeavesOneLine();
    void hiddenOrMinimisedBoxWaitsAndCatchesUp();
    void burstIsShownInFewRefreshes();
};

namespace {

struct Fixture
{
    Fixture()
    {
        auto* layout = new QVBoxLayout(&window);
        box = new QPlainTextEdit(&window);
        box->setReadOnly(true);
        layout->addWidget(box);
        window.resize(400, 300);
        window.show();
        view = new EventLogBox(log, box);
        QObject::connect(&log, &EventLog::lineAdded, &window, [this](const QString& line) { logged << line; });
    }

    // The newest lines of the log that fit into its capacity whole.
    QStringList newestWholeLines() const
    {
        QStringList lines;
        int characters = 0;
        for (int i = logged.size() - 1; i >= 0 && characters + logged[i].size() + 2 <= EventLog::capacity; --i) {
            characters += logged[i].size() + 2;
            lines.prepend(logged[i]);
        }
        return lines;
    }

    // Lets the log tell the box, and moves the clock past the box's pacing.
    void showNews()
    {
        QCoreApplication::processEvents();
        env.clock.set(env.clock.now().addMSecs(EventLogBox::refreshIntervalMs));
    }

    QStringList shownLines() const
    {
        QStringList lines = box->toPlainText().split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

    TestEnvironment env;
    EventLog log;
    QWidget window;
    QPlainTextEdit* box;
    EventLogBox* view;
    QStringList logged;
};

int logCharacters(const QStringList& lines)
{
    int characters = 0;
    for (const QString& line : lines)
        characters += line.size() + 2;
    return characters;
}

} // namespace

void LogBoxTest::boxShowsTheLogAsItGrows()
{
    Fixture f;
    for (const char* text : {"first", "second", "third"})
        f.log.LogEvent(text);
    f.showNews();
    QCOMPARE(f.shownLines(), f.logged);
    for (int i = 0; i < 40; ++i)
        f.log.LogEvent(QStringLiteral("Client %1 requested /index.wml").arg(i));
    f.showNews();
    QCOMPARE(f.shownLines(), f.logged);
    QCOMPARE(f.shownLines().last(), QString("26-12-17 09:05:03 Client 39 requested /index.wml"));
    QVERIFY(f.box->textCursor().atEnd());
    QVERIFY(!f.box->textCursor().hasSelection());
    QCOMPARE(f.box->verticalScrollBar()->value(), f.box->verticalScrollBar()->maximum());
}

void LogBoxTest::boxKeepsTheNewestWholeLinesWithinTheCapacity_data()
{
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<int>("linesPerPass");
    QTest::addColumn<int>("passes");
    QTest::newRow("many short lines, a few at a time") << 40 << 7 << 80;
    QTest::newRow("lines of mixed passes") << 333 << 3 << 30;
    QTest::newRow("more than the box holds in one pass") << 57 << 600 << 2;
    QTest::newRow("one line longer than the box") << 20000 << 1 << 2;
}

void LogBoxTest::boxKeepsTheNewestWholeLinesWithinTheCapacity()
{
    QFETCH(int, lineLength);
    QFETCH(int, linesPerPass);
    QFETCH(int, passes);
    Fixture f;
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < linesPerPass; ++i)
            f.log.LogEvent(QStringLiteral("%1 %2 ").arg(pass).arg(i) + QString(lineLength, QLatin1Char('x')));
        f.showNews();
    }
    const QStringList shown = f.shownLines();
    QVERIFY(logCharacters(shown) <= EventLog::capacity);
    if (logCharacters({f.logged.last()}) > EventLog::capacity)
        QCOMPARE(shown, QStringList{f.logged.last().right(EventLog::capacity - 2)});
    else
        QCOMPARE(shown, f.newestWholeLines());
}

void LogBoxTest::clearWindowThenOneEventLeavesOneLine()
{
    Fixture f;
    for (int i = 0; i < 500; ++i)
        f.log.LogEvent(QStringLiteral("before %1").arg(i));
    f.showNews();
    f.log.clear();
    f.log.LogEvent("after");
    f.showNews();
    QCOMPARE(f.shownLines(), QStringList{"26-12-17 09:05:03 after"});
}

void LogBoxTest::hiddenOrMinimisedBoxWaitsAndCatchesUp()
{
    Fixture f;
    f.log.LogEvent("seen");
    f.showNews();
    QSignalSpy changes(f.box, &QPlainTextEdit::textChanged);

    f.window.hide();
    f.log.LogEvent("while hidden");
    f.showNews();
    QCOMPARE(changes.count(), 0);
    f.window.show();
    f.showNews();
    QCOMPARE(f.shownLines().last(), QString("26-12-17 09:05:03 while hidden"));

    f.window.showMinimized();
    changes.clear();
    f.log.LogEvent("while minimised");
    f.showNews();
    QCOMPARE(changes.count(), 0);
    f.window.showNormal();
    f.showNews();
    QCOMPARE(f.shownLines(), f.logged);
}

void LogBoxTest::burstIsShownInFewRefreshes()
{
    Fixture f;
    QSignalSpy changes(f.box, &QPlainTextEdit::textChanged);
    // The clock stands still: one refresh shows the first pass, the rest wait for the interval.
    for (int pass = 0; pass < 20; ++pass) {
        for (int i = 0; i < 50; ++i)
            f.log.LogEvent(QStringLiteral("pass %1 line %2").arg(pass).arg(i));
        QCoreApplication::processEvents();
    }
    QVERIFY(changes.count() <= 2);
    QCOMPARE(f.shownLines().last(), QString("26-12-17 09:05:03 pass 0 line 49"));
    f.showNews();
    QCOMPARE(f.shownLines(), f.newestWholeLines());
}

QTEST_MAIN(LogBoxTest)
#include "gui_test_log_box.moc"
