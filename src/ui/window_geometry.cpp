#include "ui/window_geometry.h"

#include "platform/system/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>

namespace {
// Far more than QWidget::saveGeometry writes; a larger file is not ours.
constexpr qint64 largestFile = 4096;
} // namespace

namespace WindowGeometry {

QString fileFor(const QString& settingsFile)
{
    return AppPaths::stateFolder(settingsFile) + QStringLiteral("/main_window.geometry");
}

bool restore(QWidget* window, const QString& file)
{
    QFile stored(file);
    if (!stored.open(QIODevice::ReadOnly) || stored.size() > largestFile)
        return false;
    return window->restoreGeometry(stored.readAll());
}

bool save(const QWidget* window, const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile stored(file);
    return stored.open(QIODevice::WriteOnly) && stored.write(window->saveGeometry()) >= 0 && stored.commit();
}

} // namespace WindowGeometry
