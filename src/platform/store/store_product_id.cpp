#include "platform/store/store_product_id.h"

#include "base/app_identity.h"

QString storeProductId()
{
    return QStringLiteral("-//Quillmoor//") + applicationTitle + QStringLiteral("//EN");
}
