#include "platform/store/contact_item.h"

#include "platform/store/item_properties.h"
#include "platform/store/vcard_format.h"

#include <KContacts/Addressee>

QString ContactItem::FullName() const
{
    if (!m_fullName.isEmpty())
        return m_fullName;
    QStringList parts;
    for (const QString& part : {m_title, m_firstName, m_middleName, m_lastName, m_suffix})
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
    return m_fullName.isEmpty() ? m_companyName : m_fullName;
}

namespace {

// The name parts of a name without a comma, every word in one of them.
KContacts::Addressee nameParts(const QString& name)
{
    KContacts::Addressee parsed;
    parsed.setNameFromString(name.simplified());
    return parsed;
}

} // namespace

void ContactItem::setFullName(const QString& name)
{
    // "Smith, John" is read as Outlook reads it, "O'Brien, Jr." as a name
    // with its suffix; the reader's own comma form would drop words.
    const int comma = name.indexOf(QLatin1Char(','));
    const QString before = name.left(comma).trimmed();
    const QString after = name.mid(comma + 1).trimmed();
    KContacts::Addressee parsed = nameParts(comma < 0 ? name : before + QLatin1Char(' ') + after);
    if (comma >= 0 && parsed.suffix() != after.simplified())
        parsed = nameParts(after + QLatin1Char(' ') + before);
    m_fullName = name;
    m_lastName = parsed.familyName();
    m_firstName = parsed.givenName();
    m_middleName = parsed.additionalName();
    m_title = parsed.prefix();
    m_suffix = parsed.suffix();
}

QVariant ContactItem::GetProperty(const QString& name) const
{
    static const ItemProperties<ContactItem> properties{
        {"LastName", &ContactItem::LastName},
        {"FirstName", &ContactItem::FirstName},
        {"MiddleName", &ContactItem::MiddleName},
        {"Title", &ContactItem::Title},
        {"Suffix", &ContactItem::Suffix},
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
