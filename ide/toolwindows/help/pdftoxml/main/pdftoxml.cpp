// pdftoxml PDF -o OUTPUT: writes the outline of a PDF as the XML file that the help
// contents import. An unreadable PDF, or one whose outline is cyclic or nested too deeply,
// writes nothing and ends with status 1 after a message.
#include "ide/toolwindows/help/pdftoxml/PdfOutline.h"

#include "core/AtomicFile.h"
#include "tools/support/SameFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "pdftoxml: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4 || arguments[2] != QLatin1String("-o"))
        return fail(QStringLiteral("usage: pdftoxml PDF -o OUTPUT"));
    // The outline written over its own document would lose the document.
    const std::string pdf = QFile::encodeName(arguments[1]).toStdString();
    const std::string output = QFile::encodeName(arguments[3]).toStdString();
    if (namesSameFile(output, pdf))
        return fail(QString::fromStdString(overwriteRefusal(output, pdf)));
    const QString fault = pdfOutlineFault(arguments[1]);
    if (!fault.isEmpty())
        return fail(arguments[1] + QStringLiteral(": ") + fault);
    int bookmarks = 0;
    const std::optional<QByteArray> xml = pdfOutlineXml(arguments[1], &bookmarks);
    if (!xml)
        return fail(QStringLiteral("cannot read ") + arguments[1]);
    // The outline replaces an older one only when it is written whole.
    AtomicFile out(arguments[3], AtomicFile::Kind::Output);
    if (!out.open(QIODevice::WriteOnly) || out.write(*xml) != xml->size() || !out.commit())
        return fail(QStringLiteral("cannot write ") + arguments[3]);
    std::printf("%s: %d bookmarks\n", qPrintable(QFileInfo(arguments[1]).fileName()), bookmarks);
    return 0;
}
