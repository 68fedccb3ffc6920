#include "ui/program_icon.h"

// The resources of a static library are registered by hand, from outside any
// namespace (the macro declares the registering function where it stands).
static void registerIcons()
{
    Q_INIT_RESOURCE(program_icons);
}

QIcon programIcon()
{
    registerIcons();
    // The sizes of data/icons, which the hicolor theme installs as well.
    QIcon icon;
    for (const int size : {48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillmoor_wap_%1.png").arg(size), QSize(size, size));
    return icon;
}
