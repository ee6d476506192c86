// The memory window's files: the stretch it shows saved in the load-file formats or handed
// to a new binary editor, and files of those formats loaded into target memory.

#include "ide/debugwindows/MemoryWindow.h"

#include "core/AtomicFile.h"
#include "core/HException.h"
#include "core/Path.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/binary/FileBinaryEdit.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/FileDialog.h"
#include "objfmt/CodeBuffer.h"
#include "objfmt/LoadFiles.h"

#include <QFileInfo>

#include <memory>

namespace {

std::unique_ptr<CodeBuffer> makeWriter(const QString& key, const std::string& path)
{
    if (key == QLatin1String("srec"))
        return std::make_unique<SRecordBuffer>(path);
    if (key == QLatin1String("hex"))
        return std::make_unique<IntelHexBuffer>(path);
    if (key == QLatin1String("txt"))
        return std::make_unique<TIHexBuffer>(path);
    return std::make_unique<HexBuffer>(path);
}

std::unique_ptr<LoadFileInterface> makeReader(const QString& key, const char* path)
{
    if (key == QLatin1String("bin"))
        return std::make_unique<BinaryLoadFile>(path);
    if (key == QLatin1String("srec"))
        return std::make_unique<SRecordLoadFile>(path);
    if (key == QLatin1String("hex"))
        return std::make_unique<IntelHexLoadFile>(path);
    if (key == QLatin1String("txt"))
        return std::make_unique<TIHexLoadFile>(path);
    return std::make_unique<HexLoadFile>(path);
}

QString chooseFile(MemoryWindow* window, const QString& key, bool save)
{
    FileDialog dialog(window, "memory-file");
    dialog.addFilter(QStringLiteral("*.") + key, QString());
    dialog.selectFilterForExtension(QStringLiteral("*.") + key);
    return dialog.getFileName(
        !save, save, QString(), QString(), QStringLiteral("Choose a file"), QString());
}

} // namespace

void MemoryWindow::reportError(const QString& text)
{
    if (OrvaneWindow* window = OrvaneWindow::instance())
        window->displayError(text);
}

QString MemoryWindow::saveFileName(const QString& key)
{
    QString name = chooseFile(this, key, true);
    if (!name.contains(u'.'))
        name += QLatin1Char('.') + key;
    const QFileInfo info(name);
    if (name != QLatin1Char('.') + key && info.exists()
        && !FileBinaryEdit::isWritable(Path(name))) {
        ShellQuestion question;
        question.icon = QMessageBox::Warning;
        question.parent = this;
        question.caption = info.fileName() + QStringLiteral(" read-only");
        question.text = name
            + QStringLiteral("\n\nThis file exists and is not writable. Please use a different "
                             "filename.\n");
        askUser(question);
        return QString();
    }
    if (name == QLatin1Char('.') + key)
        return QString();
    return name;
}

bool MemoryWindow::readStretch(QByteArray& bytes)
{
    if (!targetConnected())
        return false;
    bytes = QByteArray(qsizetype(displaySize), '\0');
    theDebugger->readMemory(spaceIndex(), uint32_t(startAddress), uint32_t(displaySize),
        reinterpret_cast<uint8_t*>(bytes.data()));
    return true;
}

void MemoryWindow::saveInFormat(const QString& key)
{
    const QString name = saveFileName(key);
    QByteArray bytes;
    if (name.isEmpty() || !readStretch(bytes))
        return;
    // The writer puts its file in place only at the end, so a failure leaves no part of
    // one; it says why.
    try {
        const std::unique_ptr<CodeBuffer> writer = makeWriter(key, name.toStdString());
        writer->setAddress(uint32_t(startAddress));
        for (char byte : bytes)
            writer->putByte(uint8_t(byte));
        writer->end(0);
    } catch (const HException& e) {
        reportError(QString::fromStdString(e.message));
    }
}

void MemoryWindow::saveToBinary()
{
    const QString name = saveFileName(QStringLiteral("bin"));
    QByteArray bytes;
    if (name.isEmpty() || !readStretch(bytes))
        return;
    AtomicFile file(name, AtomicFile::Kind::Document);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        reportError(QStringLiteral("can't open %1 for writing: %2.").arg(name, file.errorString()));
}

void MemoryWindow::saveToSRecord()
{
    saveInFormat(QStringLiteral("srec"));
}

void MemoryWindow::saveToHex()
{
    saveInFormat(QStringLiteral("lst"));
}

void MemoryWindow::saveToIntelHex()
{
    saveInFormat(QStringLiteral("hex"));
}

void MemoryWindow::saveToTIHex()
{
    saveInFormat(QStringLiteral("txt"));
}

void MemoryWindow::exportToBinary()
{
    auto bytes = std::make_shared<QByteArray>();
    OrvaneWindow* window = OrvaneWindow::instance();
    if (!window || !readStretch(*bytes))
        return;
    if (BinaryEdit* editor = window->newUntitledBinaryDocument())
        editor->setData(bytes);
}

void MemoryWindow::loadFormat(const QString& key)
{
    const QString name = chooseFile(this, key, false);
    if (name.isEmpty() || !targetConnected())
        return;
    // The readers take in the whole file before anything is written, so a file that
    // does not read writes nothing.
    try {
        const std::unique_ptr<LoadFileInterface> file
            = makeReader(key, name.toLocal8Bit().constData());
        if (!file->hasAddresses())
            file->setLoadAddress(uint32_t(startAddress));
        for (LoadFileSectionInterface* section : file->sections().list())
            if (section->data() && section->size())
                theDebugger->writeMemory(
                    spaceIndex(), section->address(), section->size(), section->data());
    } catch (const HException& e) {
        reportError(QString::fromStdString(e.message));
    }
}

void MemoryWindow::loadFromBinary()
{
    loadFormat(QStringLiteral("bin"));
}

void MemoryWindow::loadFromSRecord()
{
    loadFormat(QStringLiteral("srec"));
}

void MemoryWindow::loadFromHex()
{
    loadFormat(QStringLiteral("lst"));
}

void MemoryWindow::loadFromIntelHex()
{
    loadFormat(QStringLiteral("hex"));
}

void MemoryWindow::loadFromTIHex()
{
    loadFormat(QStringLiteral("txt"));
}
