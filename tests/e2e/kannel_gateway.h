#pragma once

#include "child_process.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the test phone received for one request through the gateway.
struct GatewayAnswer
{
    // Why no answer arrived; empty when one did.
    QString error;
    // The HTTP status that the WSP reply carries.
    int status = 0;
    // The reply's content type is application/vnd.wap.wmlc: the deck arrived compiled.
    bool compiled = false;
    QByteArray body;
    // What the gateway's log says against this request (compiler errors and warnings).
    QStringList complaints;
};

// Kannel's WAP gateway on 127.0.0.1 (bearerbox and wapbox, no SMS part),
// configured by the example that the package ships (data/kannel.conf) as it
// stands, with its logs and the test phone's output in `folder`, and Kannel's
// test phone fakewap sending WSP requests to it over UDP.
class KannelGateway
{
public:
    explicit KannelGateway(const QString& folder);

    // Starts bearerbox, then wapbox, and waits until both are ready; the reason when not.
    QString start();
    void stop();

    // One request in a WSP session of its own; postBody sends a posted form.
    GatewayAnswer fetch(const QString& url, const QByteArray& postBody = {});
    // `count` requests in one WSP session, the urls taken in random order;
    // the number of them answered with 200, or -1 with `error` set.
    int fetchInOneSession(const QStringList& urls, int count, QString& error);

private:
    QString file(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    // Starts a box and waits until its log shows readyLine; the reason when it does not.
    QString startBox(ChildProcess& box, const QString& program, const QString& log, const QString& readyLine);
    QString awaitLogLine(const ChildProcess& box, const QString& log, const QString& line) const;
    QByteArray wapboxLog(qint64 from) const;
    QString runPhone(ChildProcess& phone, const QStringList& arguments, int timeoutMs);

    const QString m_folder;
    int m_requests = 0;
    ChildProcess m_bearerbox;
    ChildProcess m_wapbox;
};
