#pragma once

#include <QWidget>

class PagingServer;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Paging server": the paging settings, the status line and the timer's
// buttons, a view over PagingServer. Creating it loads the settings (unless
// the server already runs); Quit unloads it and stops the timer.
class Form2 : public QWidget
{
    Q_OBJECT
public:
    explicit Form2(PagingServer& server, QWidget* parent = nullptr);
    ~Form2() override;

    // The main window's automatic start: show, let events run, start the
    // timer, minimise.
    void autoStart();

    static constexpr int fixedWidth = 530;  // 7950 twips
    static constexpr int fixedHeight = 371; // 5565 twips

    QGroupBox* Frame1;
    QLineEdit* txtsmtpserver;
    // The SMTP login (SMTP_User, SMTP_Pass); the password is masked.
    QLineEdit* txtsmtpuser;
    QLineEdit* txtsmtppass;
    QLineEdit* txtfrom;
    QLineEdit* txtto;
    QLineEdit* txtsubject;
    QCheckBox* Check1;
    QComboBox* list1;
    QGroupBox* Frame3;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QComboBox* Combo1;
    QRadioButton* mail_format[2] = {};
    QCheckBox* Check4;
    QGroupBox* Frame2;
    QLabel* Labelstat;
    QPushButton* Command2;
    QPushButton* cmdchecknow;
    QPushButton* Command1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSetupFrame();
    QWidget* buildDailyFrame();
    QWidget* buildStatusFrame();
    void bindToServer();
    void fillTimeList();
    void storeDailyTime();
    void showSettings();
    void showStatus();
    void showState();
    void Command2_Click();
    void cmdchecknow_Click();
    void Command1_Click();

    PagingServer& m_server;
    bool m_checkingTime = false;
    // Leaving the time box checks its text only once the user has chosen an
    // entry; the untouched stored time (a "blank" at first) is not checked.
    bool m_dailyTimeChosen = false;
};
