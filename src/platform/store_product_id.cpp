#include "platform/store_product_id.h"

#include "platform/app_identity.h"

QString storeProductId()
{
    return QStringLiteral("-//Quillmoor//") + applicationTitle + QStringLiteral("//EN");
}
