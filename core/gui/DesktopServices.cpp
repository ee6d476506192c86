/*
 * Registers a plain function that passes each URL to QDesktopServices and returns its answer.
 */
#include "core/gui/DesktopServices.h"

#include "core/ProcessUtils.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

bool openOnDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace

void installDesktopServices()
{
    setOpenUrlHandler(openOnDesktop);
}
