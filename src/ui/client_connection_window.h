#pragma once

#include <QMainWindow>

class ClientConnection;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

// The client connection's window: what the peer sent, one status line and the
// menu. It shows itself when the connection is loaded and hides when it is
// unloaded; everything it shows lives in ClientConnection.
class formtelnet : public QMainWindow
{
    Q_OBJECT
public:
    explicit formtelnet(ClientConnection& connection, QWidget* parent = nullptr);

    QPlainTextEdit* editViewport;
    QLabel* labelStatus;
    QMenu* menuTelnet;
    QAction* menuDisconnect;
    QAction* menuSeparator1;
    QAction* menuExit;

    static constexpr int minimumWidth = 67;  // 1000 twips
    static constexpr int minimumHeight = 93; // 1400 twips
    static constexpr int initialWidth = 640;
    static constexpr int initialHeight = 400;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void menuDisconnect_Click();
    void startUp();
    void showState();
    void showReceived(const QString& text, bool trimmed);

    ClientConnection& m_connection;
};
