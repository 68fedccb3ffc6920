#pragma once

#include "base/setting_keys.h"

#include <QObject>
#include <QString>

// The set-up fields of the main window. Each field writes its setting the
// moment it changes, as the window's boxes do; the window only shows them and
// forwards the user's edits.
class ServerSetup : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString localAddress() const { return m_localAddress; }
    QString localPort() const { return m_localPort; }
    QString maxClients() const { return m_maxClients; }
    QString pageDirectory() const { return m_pageDirectory; }
    QString image() const { return m_image; }
    QString pinCode() const { return m_pinCode; }
    // Whether the stored PIN code was protected with another key: it reads
    // as empty (no PIN is accepted) and is kept until the owner types a new one.
    bool pinCodeUnreadable() const;
    bool autoStart() const { return m_autoStart; }
    bool autoStartPaging() const { return m_autoStartPaging; }
    // The addresses and networks that may connect ("192.168.1.0/24 10.0.0.7"); empty: every address.
    QString allowedPeers() const { return m_allowedPeers; }

    // Shows the address and stores it, unless it is the address of this run.
    void setLocalAddress(const QString& text);
    // An address given on the command line serves this run only: the start-up
    // shows it in place of the detected one, and it is never stored.
    void setRunAddress(const QString& address) { m_runAddress = address; }
    QString runAddress() const { return m_runAddress; }
    void setLocalPort(const QString& text);
    void setMaxClients(const QString& text);
    void setPageDirectory(const QString& text);
    // Leaving the page-directory box: the text gets its trailing "/".
    void finishPageDirectory();
    // Typed text is used at once but stored only by storeImage().
    void setImage(const QString& text);
    void storeImage();
    void setPinCode(const QString& text);
    void setAutoStart(bool on);
    void setAutoStartPaging(bool on);
    void setAllowedPeers(const QString& text);

    // Step 1 of the start-up: the boxes show their defaults (nothing is stored yet).
    void showDefaults(int maxClients);
    // Step 2 of the start-up: prepare the settings file (and tell the owner of
    // any secret that cannot be read), then fill the fields from it.
    void load();

    static constexpr int maxPinLength = 8;

signals:
    void changed();

private:
    void store(const QString& key, QString& field, const QString& text);

    QString m_localAddress;
    QString m_runAddress;
    QString m_localPort = QLatin1String(SettingKeys::localPort.fallback.text);
    QString m_maxClients = QStringLiteral("10");
    QString m_pageDirectory;
    QString m_image;
    QString m_pinCode;
    bool m_autoStart = false;
    bool m_autoStartPaging = false;
    QString m_allowedPeers;
};
