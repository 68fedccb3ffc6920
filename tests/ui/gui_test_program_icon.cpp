// The program's icon and the About window's license, as a user of the build
// tree sees them: no icon theme and no image plugin (so no SVG) is needed.
#include "ui/about_window.h"
#include "ui/program_icon.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

class ProgramIconTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everySizeWithoutThemeOrPlugin_data();
    void everySizeWithoutThemeOrPlugin();
    void aboutWindowShowsIconAndLicense();
};

void ProgramIconTest::initTestCase()
{
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QString());
    QCoreApplication::setLibraryPaths({});
}

void ProgramIconTest::everySizeWithoutThemeOrPlugin_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {48, 128, 256})
        QTest::addRow("%d pixels", size) << size;
}

void ProgramIconTest::everySizeWithoutThemeOrPlugin()
{
    QFETCH(int, size);
    const QIcon icon = programIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(size, size).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // Drawn, not blank: the middle of the phone is opaque.
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
}

void ProgramIconTest::aboutWindowShowsIconAndLicense()
{
    QApplication::setWindowIcon(programIcon());
    frmabout about;
    about.show();
    const QImage icon = programIcon().pixmap(48, 48).toImage();
    QStringList texts;
    bool iconShown = false;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        texts << label->text();
        iconShown = iconShown || label->pixmap(Qt::ReturnByValue).toImage() == icon;
    }
    QVERIFY(iconShown);
    const QString all = texts.join('\n');
    QVERIFY2(all.contains("GNU General Public License,\nversion 3 or later (GPL-3.0-or-later)"), qPrintable(all));
    QVERIFY2(all.contains("Copyright \u00a9 2026-2027 The Quillmoor developers"), qPrintable(all));
}

QTEST_MAIN(ProgramIconTest)
#include "gui_test_program_icon.moc"
