#include "platform/store/vcard_format.h"

#include "platform/store/store_product_id.h"
#include "platform/store/store_text.h"
#include "platform/store/vcard_text.h"

#include <KContacts/VCardConverter>

#include <QFile>
#include <QUrl>

#include <stdexcept>

namespace {

using KContacts::PhoneNumber;

// The number of a TEL as a phone shows it: a vCard 4.0 "tel:" URI as the
// number it names, its extension after " ext. ".
QString shownNumber(const QString& number)
{
    if (!number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        return number;
    const QStringList parts = QUrl::fromPercentEncoding(number.mid(4).toUtf8()).split(QLatin1Char(';'));
    QString shown = parts.first();
    for (const QString& parameter : parts.mid(1))
        if (parameter.startsWith(QLatin1String("ext="), Qt::CaseInsensitive))
            shown += QStringLiteral(" ext. ") + parameter.mid(4);
    return shown;
}

// The number of each Outlook field, taken by TEL type in file order.
void readNumbers(const KContacts::Addressee& card, ContactItem& contact)
{
    QStringList home;
    QStringList untyped;
    QString business, fax, mobile, pager;
    for (const PhoneNumber& phone : card.phoneNumbers()) {
        const PhoneNumber::Type type = phone.type();
        const QString number = shownNumber(phone.number());
        QString* field = nullptr;
        if (type & PhoneNumber::Pager)
            field = &pager;
        else if (type & PhoneNumber::Cell)
            field = &mobile;
        else if ((type & PhoneNumber::Fax) && !(type & PhoneNumber::Home))
            field = &fax;
        else if (type & PhoneNumber::Fax)
            continue;
        else if (type & PhoneNumber::Work)
            field = &business;
        else if (type & PhoneNumber::Home)
            home << number;
        else if (!(type & ~(PhoneNumber::Voice | PhoneNumber::Pref | PhoneNumber::Undefined)))
            untyped << number;
        if (field && field->isEmpty())
            *field = number;
    }
    if (home.isEmpty() && !untyped.isEmpty())
        home << untyped.takeFirst();
    contact.setBusinessTelephoneNumber(business);
    contact.setBusinessFaxNumber(fax);
    contact.setMobileTelephoneNumber(mobile);
    contact.setPagerNumber(pager);
    contact.setHomeTelephoneNumber(home.value(0));
    contact.setHome2TelephoneNumber(home.value(1));
    contact.setOtherTelephoneNumber(untyped.value(0));
}

bool hasNoNamePart(const ContactItem& contact)
{
    return contact.LastName().isEmpty() && contact.FirstName().isEmpty() && contact.MiddleName().isEmpty() &&
           contact.Title().isEmpty() && contact.Suffix().isEmpty();
}

// The card with an ORG line for the company, one component. The vCard writer
// escapes a ";" of the company twice (ORG:ACME\\; Inc.), which other readers
// take as two components, the first ending in a backslash; so the line is
// written here, folded as the writer folds its lines.
QByteArray withOrganization(const QByteArray& card, const QString& company)
{
    if (company.isEmpty())
        return card;
    QString value = company;
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char(';'), QLatin1String("\\;"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    const QByteArray line = VCardText::folded("ORG:" + value.toUtf8());
    const int end = card.lastIndexOf("END:VCARD");
    return end < 0 ? card : card.left(end) + line + card.mid(end);
}

void addNumber(KContacts::Addressee& card, const QString& number, PhoneNumber::Type type)
{
    if (!number.isEmpty())
        card.insertPhoneNumber(PhoneNumber(number, type));
}

} // namespace

std::shared_ptr<const std::vector<ItemRef>> VCardFormat::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const KContacts::Addressee::List cards =
        KContacts::VCardConverter().parseVCards(VCardText::readable(file.readAll()));
    if (cards.isEmpty())
        throw std::runtime_error("it holds no readable vCard");
    auto contacts = std::make_shared<std::vector<ItemRef>>();
    for (const KContacts::Addressee& card : cards) {
        auto contact = std::make_shared<ContactItem>();
        contact->setUid(card.uid());
        contact->m_fullName = StoreText::outlookLines(card.formattedName());
        contact->m_lastName = StoreText::outlookLines(card.familyName());
        contact->m_firstName = StoreText::outlookLines(card.givenName());
        contact->m_middleName = StoreText::outlookLines(card.additionalName());
        contact->m_title = StoreText::outlookLines(card.prefix());
        contact->m_suffix = StoreText::outlookLines(card.suffix());
        // N is optional in vCard 4.0, and some programs write it without any
        // part: the name parts then come from FN as a typed name's do.
        if (VCardText::lacksName(card) || hasNoNamePart(*contact))
            contact->setFullName(contact->m_fullName);
        contact->m_jobTitle = StoreText::outlookLines(card.title());
        contact->m_companyName = StoreText::outlookLines(card.organization());
        contact->m_webPage = card.url().url().toString();
        contact->m_email = card.preferredEmail();
        readNumbers(card, *contact);
        contacts->push_back(std::move(contact));
    }
    return contacts;
}

QByteArray VCardFormat::write(const ContactItem& contact)
{
    KContacts::Addressee card;
    card.setUid(contact.uid());
    card.setProductId(storeProductId());
    card.setFormattedName(StoreText::fileLines(contact.FullName()));
    card.setFamilyName(StoreText::fileLines(contact.m_lastName));
    card.setGivenName(StoreText::fileLines(contact.m_firstName));
    card.setAdditionalName(StoreText::fileLines(contact.m_middleName));
    card.setPrefix(StoreText::fileLines(contact.m_title));
    card.setSuffix(StoreText::fileLines(contact.m_suffix));
    card.setTitle(StoreText::fileLines(contact.m_jobTitle));
    if (!contact.m_webPage.isEmpty()) {
        KContacts::ResourceLocatorUrl url;
        url.setUrl(QUrl(contact.m_webPage));
        card.setUrl(url);
    }
    if (!contact.m_email.isEmpty()) {
        KContacts::Email email(contact.m_email);
        email.setPreferred(true);
        card.addEmail(email);
    }
    addNumber(card, contact.m_businessPhone, PhoneNumber::Work | PhoneNumber::Voice);
    addNumber(card, contact.m_businessFax, PhoneNumber::Work | PhoneNumber::Fax);
    addNumber(card, contact.m_homePhone, PhoneNumber::Home | PhoneNumber::Voice);
    addNumber(card, contact.m_home2Phone, PhoneNumber::Home | PhoneNumber::Voice);
    addNumber(card, contact.m_mobilePhone, PhoneNumber::Cell);
    addNumber(card, contact.m_pager, PhoneNumber::Pager);
    return withOrganization(KContacts::VCardConverter().createVCard(card, KContacts::VCardConverter::v3_0),
                            StoreText::fileLines(contact.m_companyName));
}
