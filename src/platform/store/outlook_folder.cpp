#include "platform/store/outlook_folder.h"

::Items OutlookFolder::Items() const
{
    return ::Items(PimStore::shared().items(m_kind, m_path));
}
