#pragma once

#include "mail/line_failure.h"
#include "platform/net/socket_component.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class TlsChannel;

// The one outgoing line connection that the mail routines talk over, and the
// state of its window: the host copy, the status line, the received text and
// the menu. The window formtelnet only shows this model; headless, nobody
// shows it and it works the same.
//
// One mail exchange at a time: a routine takes the connection with
// beginExchange() (false while another exchange holds it) and gives it back
// with endExchange(). The waits let events run, so a second routine can only
// ever start inside the first one's wait; it must not wait there.
//
// The rules of every dialogue, whatever its protocol: a wait that ends
// without its answer ends the dialogue (the connection is closed and nothing
// more is written), and so does the program's end, which a wait notices when
// the event loop it runs is ended from outside; from then on this connection
// opens no new one. A password goes only to a server that has greeted and
// whose TLS, where it is in use, is up (writeLogin).
//
// The POP3 and SMTP dialogues of an exchange are 8-bit clean: every byte
// received goes to ReplyBuffer as it is, and nothing is written that the
// dialogue did not write. Telnet option negotiation belongs to the window's
// interactive use, outside any exchange.
//
// A connection can be secured with TLS, from the first byte (ClientTls) or
// when the dialogue asks for it (startTls). TLS runs over the same socket
// and notifiers: ReplyBuffer then holds the plain text, and ClientWrite
// writes through the channel. The server's certificate is checked against
// the system's authorities, the one named by the setting TLS_CA_File, and
// the host; a refused certificate ends the connection.
class ClientConnection : public QObject
{
    Q_OBJECT
public:
    explicit ClientConnection(QObject* parent = nullptr);
    ~ClientConnection() override;

    // Everything received (except telnet commands outside an exchange), one character per byte.
    QByteArray ReplyBuffer;
    // Where the next connection goes; the window copies the host at load.
    QString ClientHost;
    QString ClientPort;
    // The next connection speaks TLS from its first byte (POP3 on 995, SMTP on 465).
    bool ClientTls = false;

    // Loading the window: copies ClientHost, asks to be shown and connects.
    void load();
    // Unloading: disconnects a live connection and hides the window.
    void unload();
    bool isLoaded() const { return m_loaded; }

    // Starts the connection to the host copy and ClientPort; the last step of
    // loading (menuConnect_Click of the window formtelnet).
    void startConnecting();
    // Closes the connection and says so in the status line: the window's
    // Disconnect menu (menuDisconnect_Click).
    void closeConnection();
    // A key typed into the viewport goes to the peer as one byte while
    // connected, but never while a mail exchange holds the connection: the
    // program's own dialogue is not the user's to type into.
    void typeKey(char byte);
    // The mail routine's own disconnect of the socket.
    void disconnectSocket();

    // Writes the bytes unchanged; false (with a message) after a failed write,
    // and false with nothing written once the dialogue is over.
    bool ClientWrite(const QByteArray& text);
    // The server greeted this connection (POP3 "+OK", IMAP "* OK", SMTP "220").
    void noteGreeting() { m_greeted = true; }
    // Writes a command that carries a password: only after the greeting and,
    // where TLS is in use, once its handshake is finished; false, with nothing
    // written, otherwise.
    bool writeLogin(const QByteArray& text);
    // The main window's name for ClientWrite.
    bool Send(const QByteArray& text) { return ClientWrite(text); }
    // Waits until ReplyBuffer holds the expected text; line mode 1 also waits
    // for the end of that line and consumes the buffer up to it. A wait ends
    // at once when no more can arrive: the connection failed or ended. A wait
    // that ends without its answer ends the dialogue.
    bool WaitForReply(const QByteArray& expected, int lineMode);
    // As WaitForReply for whichever expected text comes first in the buffer:
    // its index, or -1 when the limit passed. In line mode the consumed line
    // (from the match to its line feed) goes to `line`.
    int WaitForAnyReply(const QList<QByteArray>& expected, int lineMode, QByteArray* line = nullptr);
    // As WaitForReply for a condition on what was received: runs the event
    // loop until `done` holds, nothing more can arrive or the limit passes;
    // the result of `done` at the end.
    bool waitUntil(const std::function<bool()>& done);
    // Shows a message box titled "Telnet" that nobody has to answer, and logs it.
    void ShowClientMessage(const QString& text);

    // Secures the open connection once the server agreed (STLS, STARTTLS):
    // text received before is dropped, and the wait ends when TLS is up
    // (true) or failed, the connection ended or the limit passed (false).
    bool startTls();
    bool isEncrypted() const;

    bool beginExchange();
    void endExchange();
    bool isBusy() const { return m_exchange; }

    bool isConnected() const { return sockTelnet.isConnected(); }
    // Why the connection of this load failed or ended; none while it works.
    const LineFailure& failure() const { return m_failure; }
    // Nothing more is written in the dialogue of this load; failure() says why.
    bool dialogueOver() const { return bool(m_failure); }
    // The program is ending: no dialogue goes on, and no connection is opened.
    bool programEnding() const { return m_programEnding; }
    // "host:port" of this load, as the card and the log name the server.
    QString serverName() const { return m_host + QLatin1Char(':') + ClientPort; }
    QString host() const { return m_host; }
    QString status() const { return m_status; }
    QString viewport() const { return m_viewport; }
    bool busyPointer() const { return m_busyPointer; }
    bool disconnectEnabled() const { return m_disconnectEnabled; }

    static constexpr int replyLimitSeconds = 60;
    static constexpr int connectTimeoutMs = 60000;
    static constexpr int readSize = 1024;
    static constexpr int viewportLimit = 30000;
    static constexpr int viewportKeep = 5000;
    static inline const QString messageTitle = QStringLiteral("Telnet");

    SocketComponent sockTelnet;

signals:
    void showRequested();
    void unloaded();
    // The status line, the pointer or the menu changed.
    void stateChanged();
    // Text was added at the end of the viewport; after a trim the whole text is new.
    void viewportAppended(const QString& text, bool trimmed);
    void bell();
    // Something happened that a wait may be waiting for.
    void activity();

private:
    void refreshMenu();
    void setStatus(const QString& text);
    void onConnected();
    void onConnectFailed(int error);
    void onClosedByPeer();
    void onReadable();
    void checkConnectTimeout();
    void stopConnectWatch();
    void appendToViewport(const QString& text);
    void fail(const LineFailure& failure);
    // Adds the bytes of one read to ReplyBuffer and the viewport; outside an
    // exchange telnet commands are taken out and answered.
    void receive(const char* bytes, qint64 count);
    // False when a telnet answer could not be written (the connection is dropped).
    bool receiveTelnet(const char* bytes, qint64 count, QString& display);
    void receiveByte(uchar byte, QString& display);
    bool writeTelnetAnswer(const QByteArray& answer);
    void beginTls();
    void receiveTls(const char* bytes, qint64 count);
    // Writes what the channel has for the wire; what the socket cannot take
    // yet goes when it is ready to write. False when the write failed.
    bool flushTls();
    bool writePending();
    void failTls();
    void writeFailed();
    // Something may still arrive: the connection is being made or is up.
    bool canReceive() const { return m_connecting || isConnected(); }
    // Runs the event loop until something may have changed; false when the
    // loop was ended from outside (the program is closing).
    bool waitForActivity();
    // Lets pending events run once; false when the program is closing.
    bool letEventsRun();
    // A wait ended without its answer: the dialogue is over and the connection closed.
    void endDialogue();
    bool validTarget() const;

    bool m_loaded = false;
    bool m_secureFromStart = false;
    bool m_exchange = false;
    bool m_waiting = false;
    bool m_programEnding = false;
    bool m_greeted = false;
    bool m_connecting = false;
    bool m_busyPointer = false;
    bool m_disconnectEnabled = false;
    qint64 m_connectStartMs = 0;
    QString m_host;
    QString m_status;
    QString m_viewport;
    LineFailure m_failure;
    std::unique_ptr<TlsChannel> m_tls;
    // Records the socket could not take yet.
    QByteArray m_pending;
    QTimer* m_connectWatch;
};
