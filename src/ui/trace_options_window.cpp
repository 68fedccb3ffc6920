#include "ui/trace_options_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int levelIndexes[] = {0, 1, 2, 4};
}

frmTrace::frmTrace(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTrace"));
    setWindowTitle(QStringLiteral("Tracing Options"));
    setModal(true);

    chkEnableTracing = new QCheckBox(QStringLiteral("Enable Tracing"), this);
    chkEnableTracing->setObjectName(QStringLiteral("chkEnableTracing"));

    auto* frame = new QGroupBox(QStringLiteral("Tracing Level"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(this);
    const QString texts[] = {QStringLiteral("0:  All Winsock Calls"), QStringLiteral("1:  Error Winsock Calls"),
                             QStringLiteral("2:  Warning Winsock Calls"), QStringLiteral("4:  Verbose Trace")};
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(texts[i], frame);
        option->setObjectName(QStringLiteral("OptLevel_%1").arg(levelIndexes[i]));
        OptLevel[levelIndexes[i]] = option;
        group->addButton(option);
        frameLayout->addWidget(option);
    }
    OptLevel[0]->setChecked(true);

    auto* fileLabel = new QLabel(QStringLiteral("Trace File:"), this);
    txtTraceFile = new QLineEdit(this);
    txtTraceFile->setObjectName(QStringLiteral("txtTraceFile"));
    fileLabel->setBuddy(txtTraceFile);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmTrace::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTrace::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkEnableTracing);
    layout->addWidget(frame);
    layout->addWidget(fileLabel);
    layout->addWidget(txtTraceFile);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

int frmTrace::selectedLevel(int fallback) const
{
    int level = fallback;
    for (int index : levelIndexes) {
        if (OptLevel[index]->isChecked())
            level = index;
    }
    return level;
}

void frmTrace::TraceParams(bool& tracing, qint16& level, QString& file) const
{
    tracing = chkEnableTracing->isChecked();
    level = qint16(selectedLevel(level));
    file = txtTraceFile->text();
}

void frmTrace::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_remembered.tracing = chkEnableTracing->isChecked();
        m_remembered.level = qint16(selectedLevel(m_remembered.level));
        m_remembered.file = txtTraceFile->text();
    }
    QDialog::changeEvent(event);
}

void frmTrace::cmdOK_Click()
{
    m_ok = true;
    accept();
}

void frmTrace::reject()
{
    m_ok = false;
    chkEnableTracing->setChecked(m_remembered.tracing);
    OptLevel[m_remembered.level]->setChecked(true);
    txtTraceFile->setText(m_remembered.file);
    QDialog::reject();
}
