#include "platform/store/contact_item.h"

#include "platform/store/item_properties.h"
#include "platform/store/vcard_format.h"

#include <KContacts/Addressee>

QString ContactItem::FullName() const
{
    if (!m_fullName.isEmpty())
        return m_fullName;
    QStringList parts;
    for (const QString& part : {m_title, m_firstName, m_lastName})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

QString ContactItem::LastNameAndFirstName() const
{
    if (!m_lastName.isEmpty() && !m_firstName.isEmpty())
        return m_lastName + QStringLiteral(", ") + m_firstName;
    if (!m_lastName.isEmpty())
        return m_lastName;
    if (!m_firstName.isEmpty())
        return m_firstName;
    return m_fullName;
}

void ContactItem::setFullName(const QString& name)
{
    // "Last, First" is read as Outlook reads it.
    const int comma = name.indexOf(QLatin1Char(','));
    KContacts::Addressee parsed;
    parsed.setNameFromString(comma < 0 ? name
                                       : name.mid(comma + 1).trimmed() + QLatin1Char(' ') + name.left(comma).trimmed());
    m_fullName = name;
    m_lastName = parsed.familyName();
    m_firstName = parsed.givenName();
    m_title = parsed.prefix();
}

QVariant ContactItem::GetProperty(const QString& name) const
{
    static const ItemProperties<ContactItem> properties{
        {"LastName", &ContactItem::LastName},
        {"FirstName", &ContactItem::FirstName},
        {"Title", &ContactItem::Title},
        {"JobTitle", &ContactItem::JobTitle},
        {"CompanyName", &ContactItem::CompanyName},
        {"BusinessTelephoneNumber", &ContactItem::BusinessTelephoneNumber},
        {"BusinessFaxNumber", &ContactItem::BusinessFaxNumber},
        {"HomeTelephoneNumber", &ContactItem::HomeTelephoneNumber},
        {"Home2TelephoneNumber", &ContactItem::Home2TelephoneNumber},
        {"MobileTelephoneNumber", &ContactItem::MobileTelephoneNumber},
        {"PagerNumber", &ContactItem::PagerNumber},
        {"OtherTelephoneNumber", &ContactItem::OtherTelephoneNumber},
        {"WebPage", &ContactItem::WebPage},
        {"Email1Address", &ContactItem::Email1Address},
        {"FullName", &ContactItem::FullName},
        {"LastNameAndFirstName", &ContactItem::LastNameAndFirstName},
    };
    return properties.get(*this, name);
}

QByteArray ContactItem::fileContents() const
{
    return VCardFormat::write(*this);
}

QString ContactItem::fileSuffix() const
{
    return QStringLiteral(".vcf");
}
