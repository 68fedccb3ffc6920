#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class RunningServer;

// The PINs of the running server's settings.
namespace PhonePins {
const QString pinCode = QStringLiteral("2468");
const QString mailbox = QStringLiteral("7531");
} // namespace PhonePins

// One request of a phone to the running server and what must come of it.
struct PhoneRequest
{
    QString name;
    // The path with its query, percent-encoded as a phone sends it.
    QByteArray target;
    // The values of a posted form; empty for a link (GET).
    QByteArray postBody;
    // The Accept header of a phone that asks without a gateway; empty for the gateway's.
    QByteArray accept;
    int status = 200;
    // Texts that the phone shows (compared without white space).
    QStringList shown;
    // An adding form: the store folder, and whether a new item holding
    // savedText is saved there (nothing at all is saved otherwise).
    QString storeFolder;
    QString savedText;
    bool saved = false;
    // A launch command: whether the helper program starts, and the arguments it then receives.
    bool launchChecked = false;
    bool launched = false;
    QStringList launchArguments;
};
Q_DECLARE_METATYPE(PhoneRequest)

// Every route of the server, with and without a query: the menu, the lists,
// a detail of each, the calendar views, the adding forms with a right and a
// wrong PIN, the launch center, the mailboxes, the about card, a missing file
// and a file type the phone does not take. today is the server's date.
QList<PhoneRequest> phoneRequests(const QDate& today);

// The texts of `wanted` that `shown` lacks, white space ignored on both sides.
QStringList missingTexts(const QString& shown, const QStringList& wanted);

// The effects of one request on the server's store and launch helper: taken
// before the request is sent, checked after its answer has arrived.
class RequestEffects
{
public:
    RequestEffects(const RunningServer& server, const PhoneRequest& request);
    // What did not happen as the request expects; empty when all did.
    QString verify() const;

private:
    int storedItems() const;
    QString verifyStore() const;
    QString verifyLaunch() const;

    const RunningServer& m_server;
    const PhoneRequest m_request;
    int m_itemsBefore = 0;
};
