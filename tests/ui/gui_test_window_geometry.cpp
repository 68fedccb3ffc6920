#include "server/wap_server.h"
#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screen_fit.h"
#include "ui/window_geometry.h"

#include <QFile>
#include <QScreen>
#include <QtTest>

#include <memory>

// Windows open inside the available area of their screen; the main window
// keeps its size, place and state between runs.
class WindowGeometryTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowsOpenInsideTheAvailableArea_data();
    void windowsOpenInsideTheAvailableArea();
    void aWindowBelowItsMinimumIsNeverMadeSmaller();
    void placedWindowsAreLeftWhereTheyFit();
    void mainWindowKeepsItsGeometryBetweenRuns();
    void mainWindowKeepsItsMaximisedState();
    void restoredGeometryIsClampedToTheScreen();
    void firstStartOpensInsideTheArea();
    void unusableFileGivesTheFirstSize_data();
    void unusableFileGivesTheFirstSize();
    void stateFileLiesBesideThePortableSettings();

private:
    std::unique_ptr<frmMain> openMain();
    QString geometryFile() const { return m_env->path("state/main_window.geometry"); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScreenFit> m_fit;
    std::unique_ptr<WapServer> m_server;
};

namespace {

QRect availableArea(const QWidget& window)
{
    return window.screen()->availableGeometry();
}

// The window with its frame lies within the available area of its screen.
bool insideTheArea(const QWidget& window)
{
    return availableArea(window).contains(window.frameGeometry());
}

} // namespace

void WindowGeometryTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->writeSettings("[Main]\r\nLocal_Port=" + QByteArray::number(freeLocalPort()) +
                         "\r\nWAP_Directory=" + m_env->path("site/").toUtf8() + "\r\n");
    m_fit = std::make_unique<ScreenFit>();
    qApp->installEventFilter(m_fit.get());
    m_server = std::make_unique<WapServer>();
}

void WindowGeometryTest::cleanup()
{
    m_server.reset();
    m_fit.reset();
    m_env.reset();
}

std::unique_ptr<frmMain> WindowGeometryTest::openMain()
{
    auto window = std::make_unique<frmMain>(*m_server);
    window->keepGeometryIn(geometryFile());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void WindowGeometryTest::windowsOpenInsideTheAvailableArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("taller than the screen") << QSize(300, 5000) << QPoint();
    QTest::newRow("wider than the screen") << QSize(5000, 200) << QPoint();
    QTest::newRow("larger both ways") << QSize(5000, 5000) << QPoint();
    QTest::newRow("placed past the right edge") << QSize(300, 200) << QPoint(4000, 10);
    QTest::newRow("placed past the bottom") << QSize(300, 200) << QPoint(10, 4000);
    QTest::newRow("placed before the top left corner") << QSize(300, 200) << QPoint(-500, -500);
    QTest::newRow("large and placed off the screen") << QSize(5000, 5000) << QPoint(3000, 3000);
}

void WindowGeometryTest::windowsOpenInsideTheAvailableArea()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, place);
    QWidget window;
    window.setMinimumSize(100, 80);
    window.resize(size);
    if (!place.isNull())
        window.move(place);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY2(insideTheArea(window), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(window.frameGeometry().x())
                                                       .arg(window.frameGeometry().y())
                                                       .arg(window.frameGeometry().width())
                                                       .arg(window.frameGeometry().height())));
    QVERIFY(window.width() >= qMin(size.width(), availableArea(window).width() / 2));
    QVERIFY(window.height() >= qMin(size.height(), availableArea(window).height() / 2));
}

// A window whose controls need more than the screen has keeps its minimum
// size, at the area's top left corner.
void WindowGeometryTest::aWindowBelowItsMinimumIsNeverMadeSmaller()
{
    QWidget window;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize minimum = screen->availableSize() + QSize(50, 50);
    window.setMinimumSize(minimum);
    window.move(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.frameGeometry().topLeft(), screen->availableGeometry().topLeft());
    QCOMPARE(window.size(), minimum);
}

void WindowGeometryTest::placedWindowsAreLeftWhereTheyFit()
{
    QWidget window;
    window.setGeometry(
        QRect(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(40, 60), QSize(320, 240)));
    const QRect asked = window.geometry();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.geometry().size(), asked.size());
    QVERIFY(insideTheArea(window));
    QVERIFY((window.pos() - asked.topLeft()).manhattanLength() <= 60);
}

void WindowGeometryTest::mainWindowKeepsItsGeometryBetweenRuns()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect kept;
    {
        std::unique_ptr<frmMain> first = openMain();
        QVERIFY(first);
        const QSize wanted = first->minimumSize() + QSize(20, 30);
        // A place where the window fits with its frame, which at 2x leaves little room.
        const int frameTop = first->geometry().top() - first->frameGeometry().top();
        const int frameBottom = first->frameGeometry().bottom() - first->geometry().bottom();
        const int top = qBound(frameTop, 40, area.height() - wanted.height() - frameBottom - 1);
        first->setGeometry(QRect(area.topLeft() + QPoint(30, top), wanted));
        QTRY_COMPARE(first->size(), wanted);
        kept = first->geometry();
        QVERIFY(first->close());
        QVERIFY(QFile::exists(geometryFile()));
    }
    std::unique_ptr<frmMain> second = openMain();
    QVERIFY(second);
    QTRY_COMPARE(second->geometry(), kept);
    QVERIFY(!second->isMaximized());
}

void WindowGeometryTest::mainWindowKeepsItsMaximisedState()
{
    {
        std::unique_ptr<frmMain> first = openMain();
        QVERIFY(first);
        first->showMaximized();
        QTRY_VERIFY(first->isMaximized());
        QVERIFY(first->close());
    }
    std::unique_ptr<frmMain> second = openMain();
    QVERIFY(second);
    QTRY_VERIFY(second->isMaximized());
    // Made normal again, it has the size it had before, which fits the area.
    second->showNormal();
    QTRY_VERIFY(!second->isMaximized());
    QTRY_VERIFY(availableArea(*second).size().expandedTo(second->frameGeometry().size()) ==
                availableArea(*second).size());
}

// A geometry kept on a larger screen (or at a larger scale) comes back
// within the available area, never below the window's minimum.
void WindowGeometryTest::restoredGeometryIsClampedToTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        frmMain large(*m_server);
        large.setGeometry(
            QRect(area.topLeft() + QPoint(area.width() / 2, area.height() / 2), area.size() + QSize(700, 500)));
        QVERIFY(WindowGeometry::save(&large, geometryFile()));
    }
    std::unique_ptr<frmMain> window = openMain();
    QVERIFY(window);
    QTRY_VERIFY(insideTheArea(*window));
    QVERIFY(window->width() >= window->minimumSize().width() && window->height() >= window->minimumSize().height());
}

// The first size follows the controls and the font (at 2x: 745x531 on an
// area of 800x500); on a small screen it shrinks as far as the minimum allows.
void WindowGeometryTest::firstStartOpensInsideTheArea()
{
    std::unique_ptr<frmMain> window = openMain();
    QVERIFY(window);
    QTRY_VERIFY(insideTheArea(*window));
    const QSize wanted = frmMain(*m_server).size();
    const QSize room = availableArea(*window).size();
    QVERIFY(window->width() >= qMin(wanted.width(), room.width() - 40));
    QVERIFY(window->height() >= qMin(wanted.height(), room.height() - 40));
}

void WindowGeometryTest::unusableFileGivesTheFirstSize_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a geometry") << QByteArray("[Window]\ngeometry=800x600\n");
    QTest::newRow("far too large") << QByteArray(64 * 1024, 'x');
}

void WindowGeometryTest::unusableFileGivesTheFirstSize()
{
    QFETCH(QByteArray, contents);
    QSize first;
    {
        frmMain fresh(*m_server);
        first = fresh.size();
    }
    QDir().mkpath(m_env->path("state"));
    QFile file(geometryFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    auto window = std::make_unique<frmMain>(*m_server);
    window->keepGeometryIn(geometryFile());
    QCOMPARE(window->size(), first);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY(insideTheArea(*window));
}

void WindowGeometryTest::stateFileLiesBesideThePortableSettings()
{
    QCOMPARE(WindowGeometry::fileFor(m_env->settingsFile()), m_env->path("main_window.geometry"));
}

QTEST_MAIN(WindowGeometryTest)
#include "gui_test_window_geometry.moc"
