#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>

// Starts args[0] with the remaining items as its arguments, each passed whole (no shell,
// no joined command line), sharing the caller's standard handles. A null directory
// keeps the caller's. With `wait` the result is the child's exit code; without it the
// result is 0 or more when the child was started. -1 when it cannot be started.
// `detached` starts the child in a session of its own.
int runProcess(const QStringList& args, bool wait, const QString& directory = QString(),
    bool detached = false);

// The mail link of sendMail: the address, subject and body percent-encoded, so that no
// text can add fields of its own to the link.
QUrl mailLink(const QString& address, const QString& subject, const QString& body);
// Opens a new message in the user's mail program; true when the program was started.
// The link goes to the installed URL handler (a GUI program installs its desktop's, see
// core/gui/DesktopServices.h), or to xdg-open without one.
bool sendMail(const QString& address, const QString& subject, const QString& body);
void setOpenUrlHandler(bool (*handler)(const QUrl& url));

using LibraryHandle = void*;
// `fileName` must be an absolute path; null on failure.
LibraryHandle loadLibrary(const QString& fileName);
void* resolveSymbol(LibraryHandle library, const QString& name);
// Nonzero on success.
int freeLibrary(LibraryHandle library);

void sleepMs(std::uint32_t milliseconds);

// The system's alert sound. Programs with a GUI install their toolkit's beep; without
// one the terminal bell is rung when standard error is a terminal.
void beep();
void setBeepHandler(void (*handler)());
