#include "outlook/appointment_line.h"

#include "platform/store/appointment_item.h"
#include "wml/wml_framing.h"

#include <QDateTime>

namespace {

const QString lineBreak = QStringLiteral("<br/>");

// "HH:mm", written out digit by digit: formatting by a pattern parses the pattern every time.
QString shortTime(const QDateTime& when)
{
    if (!when.isValid())
        return QString();
    const QTime time = when.toLocalTime().time();
    const auto digit = [](int value) { return QChar(QLatin1Char(char('0' + value))); };
    const QChar text[] = {digit(time.hour() / 10), digit(time.hour() % 10), QLatin1Char(':'), digit(time.minute() / 10),
                          digit(time.minute() % 10)};
    return QString(text, 5);
}

} // namespace

QString FormatAppointmentLine(const AppointmentItem& appointment)
{
    QString text = appointment.AllDayEvent() ? QStringLiteral("All day") + lineBreak
                                             : shortTime(appointment.Start()) + QStringLiteral(" - ") +
                                                   shortTime(appointment.End()) + lineBreak;
    text += WmlEscape(appointment.Subject()) + lineBreak;
    if (!appointment.Location().isEmpty())
        text += QStringLiteral(" (") + WmlEscape(appointment.Location()) + QStringLiteral(")") + lineBreak;
    if (!appointment.Body().isEmpty())
        text += WmlEscape(appointment.Body()).section(QLatin1Char('\r'), 0, 0) + lineBreak;
    return text;
}
