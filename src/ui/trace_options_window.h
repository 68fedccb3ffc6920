#pragma once

#include "ui/trace_options.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// "Tracing Options": switches the socket trace on or off, picks its level and
// names its file. Created once and then only hidden and shown again.
class frmTrace : public QDialog
{
    Q_OBJECT
public:
    explicit frmTrace(QWidget* parent = nullptr);

    bool okFlag() const { return m_ok; }
    void TraceParams(bool& tracing, qint16& level, QString& file) const;
    // Cancel, Escape and the close box: the edits since the window became active are undone.
    void reject() override;

    QCheckBox* chkEnableTracing;
    QRadioButton* OptLevel[5] = {};
    QLineEdit* txtTraceFile;

protected:
    void changeEvent(QEvent* event) override;

private:
    void cmdOK_Click();
    int selectedLevel(int fallback) const;

    bool m_ok = false;
    TraceOptions m_remembered;
};
