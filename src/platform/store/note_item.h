#pragma once

#include "platform/store/savable_item.h"

// A note of the notes folder (one VJOURNAL). Its body is the SUMMARY as its
// first line, then the DESCRIPTION; its subject is the body's first line, as
// in Outlook.
class NoteItem : public SavableItem
{
public:
    QString Body() const { return m_body; }
    QString Subject() const;

    void setBody(const QString& value) { m_body = value; }

    QVariant GetProperty(const QString& name) const override;

protected:
    QByteArray fileContents() const override;
    QString fileSuffix() const override;

private:
    QString m_body;
};
