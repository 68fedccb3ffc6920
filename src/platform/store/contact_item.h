#pragma once

#include "platform/store/savable_item.h"

// A contact of the contacts folder (one vCard). Names come from N (family,
// given, additional, prefix, suffix), split from FN when the card has no N or
// an N without any part (N:;;;;, as Thunderbird's CardBook writes it); the
// numbers from TEL
// by type: WORK is the business number, WORK or plain FAX the business fax,
// the first and second HOME the home numbers, CELL the mobile and PAGER the
// pager number. A number of no type or only VOICE (the vCard default) is the
// home number when there is no HOME one, else the other number.
class ContactItem : public SavableItem
{
public:
    QString LastName() const { return m_lastName; }
    QString FirstName() const { return m_firstName; }
    QString MiddleName() const { return m_middleName; }
    QString Title() const { return m_title; }
    QString Suffix() const { return m_suffix; }
    QString JobTitle() const { return m_jobTitle; }
    QString CompanyName() const { return m_companyName; }
    QString BusinessTelephoneNumber() const { return m_businessPhone; }
    QString BusinessFaxNumber() const { return m_businessFax; }
    QString HomeTelephoneNumber() const { return m_homePhone; }
    QString Home2TelephoneNumber() const { return m_home2Phone; }
    QString MobileTelephoneNumber() const { return m_mobilePhone; }
    QString PagerNumber() const { return m_pager; }
    QString OtherTelephoneNumber() const { return m_otherPhone; }
    QString WebPage() const { return m_webPage; }
    QString Email1Address() const { return m_email; }
    // FN; for a new item without one, the name parts joined.
    QString FullName() const;
    // "Last, First", or whichever of the two is present, else FullName, else
    // the company (a card of a firm has no name).
    QString LastNameAndFirstName() const;

    // Sets FN and splits it into the name parts ("John Smith", "Smith, John",
    // "José O'Brien, Jr."), each word in one of them.
    void setFullName(const QString& name);
    void setJobTitle(const QString& value) { m_jobTitle = value; }
    void setCompanyName(const QString& value) { m_companyName = value; }
    void setBusinessTelephoneNumber(const QString& value) { m_businessPhone = value; }
    void setBusinessFaxNumber(const QString& value) { m_businessFax = value; }
    void setHomeTelephoneNumber(const QString& value) { m_homePhone = value; }
    void setHome2TelephoneNumber(const QString& value) { m_home2Phone = value; }
    void setMobileTelephoneNumber(const QString& value) { m_mobilePhone = value; }
    void setPagerNumber(const QString& value) { m_pager = value; }
    void setOtherTelephoneNumber(const QString& value) { m_otherPhone = value; }
    void setEmail1Address(const QString& value) { m_email = value; }

    QVariant GetProperty(const QString& name) const override;

protected:
    QByteArray fileContents() const override;
    QString fileSuffix() const override;

private:
    friend class VCardFormat;
    QString m_fullName;
    QString m_lastName;
    QString m_firstName;
    QString m_middleName;
    QString m_title;
    QString m_suffix;
    QString m_jobTitle;
    QString m_companyName;
    QString m_businessPhone;
    QString m_businessFax;
    QString m_homePhone;
    QString m_home2Phone;
    QString m_mobilePhone;
    QString m_pager;
    QString m_otherPhone;
    QString m_webPage;
    QString m_email;
};
