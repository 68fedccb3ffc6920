#pragma once

#include "platform/store/contact_item.h"

#include <memory>
#include <vector>

// Contacts in vCard files: any version is read, new contacts are written as
// vCard 3.0 with this program's PRODID.
class VCardFormat
{
public:
    // The contacts of a file, nullptr when it holds no readable vCard.
    static std::shared_ptr<const std::vector<ItemRef>> readFile(const QString& path);
    static QByteArray write(const ContactItem& contact);
};
