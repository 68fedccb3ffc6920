#include "platform/system/message_boxes.h"
#include "ui/widget_message_boxes.h"

#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

class MessageBoxesTest : public QObject
{
    Q_OBJECT
private slots:
    void boxBelongsToTheWindowThatRaisedIt_data();
    void boxBelongsToTheWindowThatRaisedIt();
    void scopesNest();
};

namespace {

struct Windows
{
    Windows()
    {
        main.setObjectName("main");
        other.setObjectName("other");
        auto* layout = new QVBoxLayout(&other);
        field = new QWidget(&other);
        layout->addWidget(field);
        main.show();
        other.show();
    }
    QWidget main;
    QWidget other{nullptr, Qt::Window};
    QWidget* field;
};

QMessageBox* shownBox()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

QString ownerName(const QMessageBox* box)
{
    if (!box)
        return "none";
    return box->parentWidget() ? box->parentWidget()->objectName() : "no parent";
}

// Answers the box that `ask` shows (it is up once its own event loop runs) and tells whose it was.
QString answerAndName(WidgetMessageBoxes& boxes)
{
    QString owner = "none";
    QTimer::singleShot(0, qApp, [&owner] {
        QMessageBox* box = shownBox();
        owner = ownerName(box);
        if (box)
            box->accept();
    });
    boxes.ask("Quillmoor Wap Server 1.7", "Invalid time format.", MsgIcon::None, MsgButtons::Ok);
    return owner;
}

// The window of the box that `notify` left open, which is then closed.
QString notifiedOwner()
{
    QMessageBox* box = shownBox();
    const QString owner = ownerName(box);
    delete box;
    return owner;
}

} // namespace

void MessageBoxesTest::boxBelongsToTheWindowThatRaisedIt_data()
{
    QTest::addColumn<QString>("raisedBy");
    QTest::addColumn<QString>("owner");
    QTest::newRow("no window said: the main window") << ""
                                                     << "main";
    QTest::newRow("a window") << "other"
                              << "other";
    QTest::newRow("a box in a window") << "field"
                                       << "other";
    QTest::newRow("a hidden window: the main window") << "hidden"
                                                      << "main";
    QTest::newRow("a minimised window: the main window") << "minimised"
                                                         << "main";
}

void MessageBoxesTest::boxBelongsToTheWindowThatRaisedIt()
{
    QFETCH(QString, raisedBy);
    QFETCH(QString, owner);
    Windows windows;
    WidgetMessageBoxes boxes(&windows.main);
    QObject* raising = nullptr;
    if (raisedBy == "other")
        raising = &windows.other;
    else if (raisedBy == "field")
        raising = windows.field;
    else if (raisedBy == "hidden") {
        windows.other.hide();
        raising = &windows.other;
    } else if (raisedBy == "minimised") {
        windows.other.showMinimized();
        raising = &windows.other;
    }
    const MessageOwnerScope scope(raising);
    QCOMPARE(answerAndName(boxes), owner);
    boxes.notify("Telnet", "Could not connect", MsgIcon::Exclamation);
    QCOMPARE(notifiedOwner(), owner);
}

void MessageBoxesTest::scopesNest()
{
    Windows windows;
    WidgetMessageBoxes boxes(&windows.main);
    QCOMPARE(MessageOwnerScope::current(), nullptr);
    {
        const MessageOwnerScope outer(&windows.other);
        {
            const MessageOwnerScope inner(&windows.main);
            QCOMPARE(MessageOwnerScope::current(), &windows.main);
        }
        QCOMPARE(MessageOwnerScope::current(), &windows.other);
        QCOMPARE(answerAndName(boxes), QString("other"));
    }
    QCOMPARE(MessageOwnerScope::current(), nullptr);
}

QTEST_MAIN(MessageBoxesTest)
#include "gui_test_message_boxes.moc"
