#pragma once

#include "server/refresh_pacer.h"

#include <QMainWindow>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WapServer;
class frmTrace;
class frmabout;

// The main window: the server's set-up fields, its start/stop and log, and the
// buttons that open every other window. A view over WapServer.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(WapServer& server, QWidget* parent = nullptr);

    // Opens the windows of the other modules; each is set by the module that owns it.
    void setLaunchWindowOpener(std::function<void()> open) { m_openLaunch = std::move(open); }
    void setMailboxWindowOpener(std::function<void()> open) { m_openMailboxes = std::move(open); }
    void setPagingWindowOpener(std::function<void()> open) { m_openPaging = std::move(open); }
    // Asked when the window is to close (which ends the program); false keeps it open.
    void setQuitCheck(std::function<bool()> mayQuit) { m_mayQuit = std::move(mayQuit); }
    // Gives the window the size, place and state kept in the file, and keeps
    // them there when it closes or the program ends with it open.
    void keepGeometryIn(const QString& file);
    // Brings the window up in front of the others, out of its minimised state.
    void showInFront();

    // The folder and picture choosers, replaceable so tests answer them.
    std::function<QString()> BrowseForFolder;
    std::function<QString()> fnGetFile;

    QGroupBox* frameSetup;
    QLineEdit* editLocalAddress;
    QLineEdit* editLocalPort;
    QLineEdit* editMaxClients;
    QLineEdit* editPageDirectory;
    QPushButton* Command1;
    QLineEdit* txtimage;
    QPushButton* Command4;
    QLineEdit* Text1;
    QLineEdit* editAllowedPeers;
    QCheckBox* Check1;
    QPushButton* Command2;
    QPushButton* Command5;
    QCheckBox* paging_check;
    QPushButton* cmdListen;
    QPushButton* cmdDisconnect;
    QPushButton* cmdClearLog;
    QPushButton* Command3;
    QPushButton* pager;
    QLabel* labelLog;
    QPlainTextEdit* txtLogError;

    // The window never gets smaller than this, nor than its controls need in the desktop's font.
    static constexpr int minimumWidth = 612;  // 9180 twips
    static constexpr int minimumHeight = 413; // 6195 twips
    static constexpr int logWidthMargin = 23; // 345 twips
    static constexpr int logBottomMargin = 8;
    // How often, at most, the caption's client count follows a busy server.
    static constexpr int stateRefreshIntervalMs = 200;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildSetupFrame();
    void filterSetupBoxes();
    void layOutSetupFrame();
    QWidget* buildSetupArea();
    void buildButtons();
    void fitBoxes();
    void orderTabs();
    void bindToServer();
    void serverStateChanged();
    void showServerState();
    void showSetup();
    void storeGeometry();
    void mnuTrace_Click();
    // The start/stop button and the Disconnect button.
    void cmdListen_Click();
    void cmdDisconnect_Click();
    void Command1_Click();
    void Command4_Click();
    void Command3_Click();

    WapServer& m_server;
    frmTrace* m_trace = nullptr;
    frmabout* m_about = nullptr;
    RefreshPacer m_statePacer;
    std::function<void()> m_openLaunch;
    std::function<void()> m_openMailboxes;
    std::function<void()> m_openPaging;
    std::function<bool()> m_mayQuit;
    QString m_geometryFile;
};
