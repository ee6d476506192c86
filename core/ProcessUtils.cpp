/*
 * Starts child processes, opens mail links, loads libraries and sounds the alert, mostly by
 * handing converted arguments to the platform layer. Mail links and the beep go first to a handler
 * installed by the program, and to xdg-open or the terminal bell while none is set.
 */
#include "core/ProcessUtils.h"

#include "platform/Process.h"
#include "platform/SharedLibrary.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void (*beepHandler)() = nullptr;
bool (*openUrlHandler)(const QUrl&) = nullptr;

} // namespace

int runProcess(const QStringList& args, bool wait, const QString& directory, bool detached)
{
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(args.size()));
    for (const QString& a : args)
        arguments.push_back(a.toStdString());
    platform::ProcessOptions options;
    // Tests for null, not empty: an empty but non-null text is still assigned.
    if (!directory.isNull())
        options.workingDirectory = directory.toStdString();
    options.detached = detached;
    platform::Process process;
    if (!process.start(arguments, options))
        return -1;
    return wait ? process.wait() : 0;
}

QUrl mailLink(const QString& address, const QString& subject, const QString& body)
{
    // The "@" is left unencoded to keep the address in its usual form. A subject "a&b" becomes
    // "a%26b", so its "&" cannot begin another field.
    QByteArray link = "mailto:" + QUrl::toPercentEncoding(address, "@")
        + "?subject=" + QUrl::toPercentEncoding(subject) + "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

bool sendMail(const QString& address, const QString& subject, const QString& body)
{
    const QUrl link = mailLink(address, subject, body);
    // The handler's answer is final; xdg-open is not tried when it returns false.
    if (openUrlHandler)
        return openUrlHandler(link);
    return runProcess({ QStringLiteral("xdg-open"), link.toString(QUrl::FullyEncoded) }, false)
        >= 0;
}

LibraryHandle loadLibrary(const QString& fileName)
{
    return platform::loadLibrary(fileName.toStdString());
}

void* resolveSymbol(LibraryHandle library, const QString& name)
{
    return platform::resolveSymbol(library, name.toStdString());
}

int freeLibrary(LibraryHandle library)
{
    return platform::freeLibrary(library) ? 1 : 0;
}

void sleepMs(std::uint32_t milliseconds)
{
    platform::sleepMs(milliseconds);
}

void beep()
{
    if (beepHandler) {
        beepHandler();
        return;
    }
    // Without this test a redirected standard error would receive the bell character as data.
    if (::isatty(STDERR_FILENO)) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

// Passing null brings back the terminal bell.
void setBeepHandler(void (*handler)())
{
    beepHandler = handler;
}

void setOpenUrlHandler(bool (*handler)(const QUrl& url))
{
    openUrlHandler = handler;
}
