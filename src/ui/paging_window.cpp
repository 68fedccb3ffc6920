#include "ui/paging_window.h"

#include "base/settings.h"
#include "paging/paging_server.h"
#include "platform/system/message_boxes.h"
#include "ui/box_filters.h"
#include "ui/box_widths.h"
#include "ui/close_on_escape.h"
#include "ui/focus_change.h"
#include "ui/secret_hint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

template <typename Control> Control* named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// Puts a text into a box only when it differs, so typing keeps its caret.
void showText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

Form2::Form2(PagingServer& server, QWidget* parent) : QWidget(parent, Qt::Window), m_server(server)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Paging server"));
    setAttribute(Qt::WA_DeleteOnClose);
    closeOnEscape(this);

    list1 = named(new QComboBox(this), "list1");
    list1->setEditable(true);
    list1->addItems(PagingSettings::intervalEntries());
    acceptOnly(list1->lineEdit(), QStringLiteral("[0-9]"), true, blankValue);
    // A missing setting shows as "blank", the longest text the box holds.
    fitToShow(list1, blankValue);
    auto* interval = new QHBoxLayout;
    interval->addWidget(labelFor(QStringLiteral("Timer interval to check meeting alerts (minutes):"), list1, this));
    interval->addWidget(list1);
    interval->addStretch();

    auto* columns = new QHBoxLayout;
    columns->addWidget(buildSetupFrame(), 1);
    columns->addWidget(buildDailyFrame(), 1);

    Command2 = named(new QPushButton(QStringLiteral("&Start Timer"), this), "Command2");
    cmdchecknow = named(new QPushButton(QStringLiteral("Check &Now"), this), "cmdchecknow");
    Command1 = named(new QPushButton(QStringLiteral("&Quit"), this), "Command1");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildStatusFrame(), 1);
    for (QPushButton* button : {Command2, cmdchecknow, Command1})
        bottom->addWidget(button, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(columns);
    layout->addLayout(interval);
    layout->addLayout(bottom);

    if (!m_server.isStarted())
        m_server.load();
    fillTimeList();
    bindToServer();
    showSettings();
    showStatus();
    showState();
    // The window's own size, grown only where the desktop's font needs more room.
    setFixedSize(QSize(fixedWidth, fixedHeight).expandedTo(minimumSizeHint()));
    move(0, 0);
}

QWidget* Form2::buildSetupFrame()
{
    Frame1 = named(new QGroupBox(QStringLiteral("Paging set-up:"), this), "Frame1");
    txtsmtpserver = named(new QLineEdit(Frame1), "txtsmtpserver");
    txtsmtpuser = named(new QLineEdit(Frame1), "txtsmtpuser");
    txtsmtppass = named(new QLineEdit(Frame1), "txtsmtppass");
    txtsmtppass->setEchoMode(QLineEdit::Password);
    txtfrom = named(new QLineEdit(Frame1), "txtfrom");
    txtto = named(new QLineEdit(Frame1), "txtto");
    txtsubject = named(new QLineEdit(Frame1), "txtsubject");
    Check1 = named(new QCheckBox(QStringLiteral("Page only if in Screen-Saver mode"), Frame1), "Check1");
    auto* layout = new QVBoxLayout(Frame1);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(labelFor(QStringLiteral("SMTP server:"), txtsmtpserver, Frame1));
    layout->addWidget(txtsmtpserver);
    // The login shares one row: user name and password side by side.
    auto* login = new QGridLayout;
    login->setSpacing(2);
    login->setColumnStretch(0, 1);
    login->setColumnStretch(1, 1);
    login->addWidget(labelFor(QStringLiteral("SMTP user name:"), txtsmtpuser, Frame1), 0, 0);
    login->addWidget(labelFor(QStringLiteral("SMTP password:"), txtsmtppass, Frame1), 0, 1);
    login->addWidget(txtsmtpuser, 1, 0);
    login->addWidget(txtsmtppass, 1, 1);
    layout->addLayout(login);
    const std::pair<const char*, QLineEdit*> boxes[] = {{"E-mail address of sender(FROM:)", txtfrom},
                                                        {"E-mail address to page(TO:)", txtto},
                                                        {"E-mail subject:", txtsubject}};
    for (const auto& [text, box] : boxes) {
        layout->addWidget(labelFor(QLatin1String(text), box, Frame1));
        layout->addWidget(box);
    }
    layout->addWidget(Check1);
    return Frame1;
}

QWidget* Form2::buildDailyFrame()
{
    Frame3 = named(new QGroupBox(QStringLiteral("Daily paging:"), this), "Frame3");
    auto* invitation = new QLabel(
        QStringLiteral("Receive your favorite documents by e-mail on your phone, pda or desktop at work!"), Frame3);
    invitation->setWordWrap(true);
    Check2 = named(new QCheckBox(QStringLiteral("Send my Outlook task list"), Frame3), "Check2");
    Check3 = named(new QCheckBox(QStringLiteral("Send my Outlook today's schedule"), Frame3), "Check3");
    Combo1 = named(new QComboBox(Frame3), "Combo1");
    mail_format[1] = named(new QRadioButton(QStringLiteral("Standard e-mail format"), Frame3), "mail_format_1");
    mail_format[0] =
        named(new QRadioButton(QStringLiteral("Compact (for cell phone,pager,pda)"), Frame3), "mail_format_0");
    mail_format[1]->setChecked(true);
    auto* formats = new QButtonGroup(Frame3);
    formats->addButton(mail_format[1]);
    formats->addButton(mail_format[0]);
    Check4 = named(new QCheckBox(QStringLiteral("Don't send e-mail on week-ends"), Frame3), "Check4");

    auto* time = new QHBoxLayout;
    time->addWidget(labelFor(QStringLiteral("Send documents at:"), Combo1, Frame3));
    time->addWidget(Combo1);
    time->addStretch();
    auto* layout = new QVBoxLayout(Frame3);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(invitation);
    layout->addWidget(Check2);
    layout->addWidget(Check3);
    layout->addLayout(time);
    layout->addWidget(mail_format[1]);
    layout->addWidget(mail_format[0]);
    layout->addWidget(Check4);
    layout->addStretch();
    return Frame3;
}

QWidget* Form2::buildStatusFrame()
{
    Frame2 = named(new QGroupBox(QStringLiteral("Status:"), this), "Frame2");
    Labelstat = named(new QLabel(Frame2), "Labelstat");
    Labelstat->setTextFormat(Qt::PlainText);
    // A long status line is cut, never widening the window.
    Labelstat->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(Frame2);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(Labelstat);
    return Frame2;
}

void Form2::fillTimeList()
{
    Combo1->addItem(m_server.settings().dailyMailTime());
    Combo1->addItems(PagingSettings::minuteEntries());
    Combo1->setCurrentIndex(0);
}

void Form2::bindToServer()
{
    PagingSettings& settings = m_server.settings();
    connect(txtsmtpserver, &QLineEdit::textEdited, &settings, &PagingSettings::setSmtpServer);
    connect(txtsmtpuser, &QLineEdit::textEdited, &settings, &PagingSettings::setSmtpUser);
    connect(txtsmtppass, &QLineEdit::textEdited, &settings, &PagingSettings::setSmtpPass);
    connect(txtfrom, &QLineEdit::textEdited, &settings, &PagingSettings::setFrom);
    connect(txtto, &QLineEdit::textEdited, &settings, &PagingSettings::setTo);
    connect(txtsubject, &QLineEdit::textEdited, &settings, &PagingSettings::setSubject);
    connect(list1->lineEdit(), &QLineEdit::textEdited, &settings, &PagingSettings::setCheckInterval);
    connect(list1, QOverload<int>::of(&QComboBox::activated), &settings,
            [this](int index) { m_server.settings().setCheckInterval(list1->itemText(index)); });
    connect(Combo1, QOverload<int>::of(&QComboBox::activated), this, [this] {
        m_dailyTimeChosen = true;
        storeDailyTime();
    });
    connect(Check1, &QCheckBox::clicked, &settings, &PagingSettings::setScreenSaverOnly);
    connect(Check2, &QCheckBox::clicked, &settings, &PagingSettings::setSendTask);
    connect(Check3, &QCheckBox::clicked, &settings, &PagingSettings::setSendSchedule);
    connect(Check4, &QCheckBox::clicked, &settings, &PagingSettings::setWeekEnds);
    connect(mail_format[0], &QRadioButton::clicked, &settings,
            [&settings] { settings.setEmailFormat(PagingSettings::MailFormat::Compact); });
    connect(mail_format[1], &QRadioButton::clicked, &settings,
            [&settings] { settings.setEmailFormat(PagingSettings::MailFormat::Standard); });
    for (QWidget* control : std::initializer_list<QWidget*>{list1, Combo1, Check1, Check2, Check3, Check4})
        control->installEventFilter(this);
    connect(&settings, &PagingSettings::changed, this, &Form2::showSettings);

    connect(&m_server, &PagingServer::statusChanged, this, &Form2::showStatus);
    connect(&m_server, &PagingServer::stateChanged, this, &Form2::showState);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(cmdchecknow, &QPushButton::clicked, this, &Form2::cmdchecknow_Click);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
}

// The window's boxes are deleted after this body, and a box that loses the
// focus on its way out still signals (an edited combo box reports its text
// as chosen): nothing of that may reach the settings or this half-destroyed
// window.
Form2::~Form2()
{
    for (QWidget* control : findChildren<QWidget*>())
        control->blockSignals(true);
    m_server.disconnect(this);
    m_server.settings().disconnect(this);
}

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    // As in the other number boxes, taking the focus selects the whole text, so that typing replaces a "blank".
    if (watched == list1 && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, list1->lineEdit(), &QLineEdit::selectAll);
    if (event->type() != QEvent::FocusOut || !leftByUser(static_cast<QFocusEvent*>(event)))
        return false;
    PagingSettings& settings = m_server.settings();
    if (watched == list1) {
        // Left, the box shows the interval the timer will use.
        settings.setCheckInterval(list1->currentText());
        settings.mendCheckInterval();
    } else if (watched == Combo1 && m_dailyTimeChosen) {
        storeDailyTime();
    } else if (watched == Check1)
        settings.setScreenSaverOnly(Check1->isChecked());
    else if (watched == Check2)
        settings.setSendTask(Check2->isChecked());
    else if (watched == Check3)
        settings.setSendSchedule(Check3->isChecked());
    else if (watched == Check4)
        settings.setWeekEnds(Check4->isChecked());
    return false;
}

// The box's text is stored when it reads as a time; otherwise the message has
// been shown and the focus goes back to the box.
void Form2::storeDailyTime()
{
    if (m_checkingTime)
        return;
    m_checkingTime = true;
    const MessageOwnerScope owner(this);
    const bool stored = m_server.settings().setDailyMailTime(Combo1->currentText());
    m_checkingTime = false;
    if (!stored)
        QTimer::singleShot(0, Combo1, [this] { Combo1->setFocus(); });
}

void Form2::showSettings()
{
    const PagingSettings& settings = m_server.settings();
    showText(txtsmtpserver, settings.smtpServer());
    showText(txtsmtpuser, settings.smtpUser());
    showText(txtsmtppass, settings.shownSmtpPass());
    showSecretHint(txtsmtppass, settings.smtpPassUnreadable(), QString());
    showText(txtfrom, settings.from());
    showText(txtto, settings.to());
    showText(txtsubject, settings.subject());
    showText(list1->lineEdit(), settings.checkInterval());
    Check1->setChecked(settings.screenSaverOnly());
    Check2->setChecked(settings.sendTask());
    Check3->setChecked(settings.sendSchedule());
    Check4->setChecked(settings.weekEnds());
    mail_format[int(settings.emailFormat())]->setChecked(true);
}

void Form2::showStatus()
{
    Labelstat->setText(m_server.status());
    Labelstat->setToolTip(m_server.status());
    Labelstat->repaint();
}

void Form2::showState()
{
    const bool stopped = !m_server.isStarted();
    Command2->setText(m_server.startButtonText());
    for (QWidget* control : std::initializer_list<QWidget*>{Frame1, Frame3, list1, Command1})
        control->setEnabled(stopped);
    cmdchecknow->setEnabled(stopped && !m_server.isWorking());
}

void Form2::autoStart()
{
    show();
    QCoreApplication::processEvents();
    if (!m_server.isStarted())
        m_server.startStop();
    showMinimized();
}

void Form2::Command2_Click()
{
    const MessageOwnerScope owner(this);
    m_server.startStop();
}

void Form2::cmdchecknow_Click()
{
    const MessageOwnerScope owner(this);
    m_server.checkNow();
}

void Form2::Command1_Click()
{
    close();
}

// While the timer runs, closing only hides the window and the paging goes
// on; a stopped server's window unloads, as Quit does.
void Form2::closeEvent(QCloseEvent* event)
{
    if (m_server.isStarted()) {
        hide();
        event->ignore();
        return;
    }
    m_server.unload();
    event->accept();
}
