#pragma once

#include <QWidget>

class LaunchCommands;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Launch module...": the eight launch commands with their titles, command
// lines and PINs. An ordinary window beside the main window; every change is
// stored at once, so it has no OK or Cancel.
class frmlaunch : public QWidget
{
    Q_OBJECT
public:
    explicit frmlaunch(LaunchCommands& commands, QWidget* parent = nullptr);

    // Shows the window in front, loading the rows when it was closed.
    void open();

    QGroupBox* frameCommands;
    QLineEdit* btitle[8] = {};
    QLineEdit* bcommand[8] = {};
    QLineEdit* bpin[8] = {};
    QPushButton* cmdClose;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRows();
    void showRow(int row);
    void bcommand_LostFocus(int row);

    LaunchCommands& m_commands;
};
