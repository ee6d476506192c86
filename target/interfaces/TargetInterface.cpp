#include "target/interfaces/TargetInterface.h"

#include "core/HException.h"
#include "core/PropertyClass.h"
#include "core/StandardImages.h"
#include "core/TextUtils.h"
#include "core/VindleObjectPropertyValue.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <QFileInfo>
#include <QMetaProperty>

#include <algorithm>
#include <cstdio>

// ---- Upload sections

UploadLoadFileSection::UploadLoadFileSection(const char* name, uint32_t address, uint32_t size)
    : StandardLoadFileSection(name, address, size, nullptr)
    , buffer(new uint8_t[size > 0 ? size : 1]())
{
    sectionData = buffer.get();
}

UploadLoadFileSections::~UploadLoadFileSections() = default;

void UploadLoadFileSections::adoptSection2(std::unique_ptr<LoadFileSectionInterface> section)
{
    addSection2(section.get());
    owned2.push_back(std::move(section));
}

// ---- Properties and construction

PropertyClass* TargetInterface::deviceIdProperty()
{
    static PropertyClass definition(QStringLiteral("device_id"), PropertyClass::String,
        QStringLiteral("Current"), QStringLiteral("Device Type"),
        QStringLiteral("The detected type of the currently connected target device."));
    return &definition;
}

PropertyClass* TargetInterface::loaderEraseAllProperty()
{
    static PropertyClass definition(QStringLiteral("loaderEraseAll"), PropertyClass::Boolean,
        QStringLiteral("Loader"), QStringLiteral("Erase All"),
        QStringLiteral("Erase all erasable memory rather than individual segments when "
                       "downloading."));
    return &definition;
}

PropertyClass* TargetInterface::targetDllPathProperty()
{
    static PropertyClass definition(QStringLiteral("targetDllPath"), PropertyClass::FileName,
        QStringLiteral("Connection"), QStringLiteral("Target Driver DLL Path"),
        QStringLiteral("Specifies the path to use to load the MSP430 target driver DLL."),
        QStringLiteral("$(VindleDir)/bin/libmsp430fet.so"));
    return &definition;
}

TargetInterface::TargetInterface(uint32_t capabilities, QObject* parent, const char* name)
    : ObjectTreeObject(parent, name)
    , ESClass("TargetInterface")
    , capabilityWord(capabilities)
{
    deviceTypeValue = std::make_unique<VindleObjectPropertyValue>(this, deviceIdProperty());
    eraseAllValue = std::make_unique<VindleObjectPropertyValue>(this, loaderEraseAllProperty());
    for (const PropertyClass* definition : { deviceIdProperty(), loaderEraseAllProperty() }) {
        ObjectPropertyInfo info;
        info.group = definition->group();
        info.shortName = definition->shortName();
        info.description = definition->description();
        setPropertyInfo(definition->name(), info);
    }
}

TargetInterface::~TargetInterface() = default;

QString TargetInterface::connectedName() const
{
    return isConnected() ? deviceType : QString();
}

// ---- Object tree

const QPixmap* TargetInterface::pixmap(bool) const
{
    return standardImage(
        isConnected() ? StandardImage::TargetConnected : StandardImage::TargetDisconnected);
}

bool TargetInterface::isBold() const
{
    return isConnected();
}

bool TargetInterface::showsProperty(const QMetaProperty& property) const
{
    if (QLatin1String(property.name()) == QLatin1String("loaderEraseAll"))
        return (capabilityWord & HasErasableMemory) != 0;
    return true;
}

PropertyValue* TargetInterface::propertyValue(const QMetaProperty& property)
{
    const QLatin1String name(property.name());
    if (name == QLatin1String("device_id"))
        return deviceTypeValue.get();
    if (name == QLatin1String("loaderEraseAll"))
        return eraseAllValue.get();
    return ObjectTreeObject::propertyValue(property);
}

// ---- Defaults of the virtual operations

bool TargetInterface::pollsForDisconnection()
{
    return false;
}

bool TargetInterface::connectionLost()
{
    return false;
}

void TargetInterface::aboutToConnect() { }

TargetMemoryInterface* TargetInterface::eepromMemoryInterface()
{
    return nullptr;
}

TargetRegisterInterface* TargetInterface::registerInterface()
{
    return nullptr;
}

uint32_t TargetInterface::cycleCount() const
{
    return 0;
}

bool TargetInterface::isCompatibleProcessor(const QString&) const
{
    return true;
}

uint32_t TargetInterface::capabilities() const
{
    return capabilityWord;
}

bool TargetInterface::attach()
{
    return runAttachScript();
}

void TargetInterface::beginProgramming() { }

void TargetInterface::endProgramming() { }

bool TargetInterface::loaderEraseAll() const
{
    return eraseAll;
}

int TargetInterface::interruptCount() const
{
    return 0;
}

void TargetInterface::interruptNames(int, int&, QString&, QString&) const { }

void TargetInterface::addContextMenuItems(QMenu*) { }

QString TargetInterface::addressText(uint32_t address) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%04x", unsigned(address));
    return QString::fromLatin1(text);
}

void TargetInterface::raiseInterrupt(int) { }

// ---- Download, verify and upload

namespace {

QString baseName(const char* fileName)
{
    return QFileInfo(QString::fromLocal8Bit(fileName ? fileName : "")).fileName();
}

uint64_t listTotal(const LoadFileSections::List& list)
{
    uint64_t total = 0;
    for (const LoadFileSectionInterface* section : list)
        total += section->size();
    return total;
}

// "Programming 16 bytes of .text addresses 1000 — 100f"; the name is left out when empty.
QString sectionText(
    const TargetInterface& target, const char* verb, const LoadFileSectionInterface& s)
{
    const char* name = s.name();
    QString text = QString::fromLatin1(verb) + QLatin1Char(' ') + formatSize(s.size())
        + QStringLiteral(" of ");
    if (name && *name)
        text += QString::fromLocal8Bit(name) + QLatin1Char(' ');
    text += QStringLiteral("addresses ") + target.addressText(s.address()) + QLatin1Char(' ')
        + emDash() + QLatin1Char(' ') + target.addressText(s.address() + s.size() - 1);
    return text;
}

// Pass 0 goes to the program memory with the file's first section list, pass 1 to the
// EEPROM with the second; memory is null where the target has no such memory.
struct LoadPass {
    TargetMemoryInterface* memory;
    const LoadFileSections::List& list;
};

LoadPass loadPass(TargetInterface& target, const LoadFileSections& sections, int pass)
{
    if (pass == 0)
        return { target.programMemoryInterface(), sections.list() };
    return { target.eepromMemoryInterface(), sections.list2() };
}

} // namespace

void TargetInterface::download(LoadFileInterface* file, const char* fileName, bool checkFits)
{
    beginProgramming();
    if (checkFits)
        checkLoadSectionFits(file);
    LoadFileSections& sections = file->sections();
    emit beginGroup(QStringLiteral("Downloading ") + leftDoubleQuote() + baseName(fileName)
            + rightDoubleQuote() + QStringLiteral(" to ") + objectName(),
        levelTitle);

    for (int pass = 0; pass < 2; ++pass) {
        const auto [memory, list] = loadPass(*this, sections, pass);
        if (!memory)
            continue;
        const uint64_t total = listTotal(list);

        if (memory->needsErase() && total != 0) {
            if (loaderEraseAll()) {
                emit progress(0, int(total),
                    pass == 0 ? "Erasing entire FLASH memory" : "Erasing entire EEPROM memory",
                    nullptr);
                memory->eraseAll();
                emit progress(int(total), -1, nullptr, nullptr);
            } else {
                RangeList erased;
                uint64_t done = 0;
                emit progress(0, int(total), "Erasing", "bytes");
                memory->beginErase();
                try {
                    for (const LoadFileSectionInterface* section : list) {
                        uint32_t address = section->address();
                        uint64_t left = section->size();
                        while (left > 0) {
                            uint64_t step;
                            if (const TargetRange* r = erased.findAddress(address)) {
                                step = std::min<uint64_t>(uint64_t(r->high) - address + 1, left);
                            } else {
                                step = std::min<uint64_t>(left, memory->eraseBlockSize());
                                uint32_t start = address;
                                uint32_t count = uint32_t(step);
                                memory->eraseBytes(address, uint32_t(step), &start, &count);
                                if (count > 0)
                                    erased.add(start, uint32_t(uint64_t(start) + count - 1), true);
                            }
                            address += uint32_t(step);
                            left -= step;
                            done += step;
                            emit progress(int(done), -1, nullptr, nullptr);
                        }
                    }
                } catch (...) {
                    memory->endErase();
                    throw;
                }
                memory->endErase();
            }
        }

        uint64_t done = 0;
        if (total != 0)
            emit progress(0, int(total), "Programming", "bytes");
        for (const LoadFileSectionInterface* section : list) {
            emit message(sectionText(*this, "Programming", *section));
            const uint8_t* data = section->data();
            uint32_t address = section->address();
            uint32_t left = section->size();
            const uint32_t limit = data ? memory->writeBlockSize() : memory->fillBlockSize();
            while (left > 0) {
                const uint32_t n = std::min(left, limit);
                if (data) {
                    memory->downloadBlock(address, n, data, done + n == total);
                    data += n;
                } else {
                    memory->fillBytes(address, n, 0);
                }
                address += n;
                left -= n;
                done += n;
                emit progress(int(done), -1, nullptr, nullptr);
            }
        }
    }

    emit endGroup(QString());
    emit message(QStringLiteral("Download complete"), levelTitle);
    endProgramming();
}

bool TargetInterface::verify(LoadFileInterface* file, const char* fileName)
{
    beginProgramming();
    LoadFileSections& sections = file->sections();
    emit beginGroup(QStringLiteral("Verifying ") + leftDoubleQuote() + baseName(fileName)
            + rightDoubleQuote() + QStringLiteral(" on ") + objectName(),
        levelTitle);
    bool ok = true;
    // Download fills a section without contents with zeros, so that is what it must hold.
    static const uint8_t zeros[1024] = {};

    for (int pass = 0; pass < 2 && ok; ++pass) {
        const auto [memory, list] = loadPass(*this, sections, pass);
        if (!memory)
            continue;
        const uint64_t total = listTotal(list);
        uint64_t done = 0;
        if (total != 0)
            emit progress(0, int(total), "Verifying", "bytes");
        for (const LoadFileSectionInterface* section : list) {
            if (!ok)
                break;
            emit message(sectionText(*this, "Verifying", *section));
            const uint8_t* data = section->data();
            uint32_t address = section->address();
            uint32_t left = section->size();
            uint32_t limit = memory->verifyBlockSize();
            if (!data)
                limit = std::min<uint32_t>(limit, sizeof zeros);
            while (left > 0) {
                const uint32_t n = std::min(left, limit);
                if (!memory->verifyBytes(address, n, data ? data : zeros)) {
                    emit progress(int(total), -1, nullptr, nullptr);
                    ok = false;
                    break;
                }
                if (data)
                    data += n;
                address += n;
                left -= n;
                done += n;
                emit progress(int(done), -1, nullptr, nullptr);
            }
        }
    }

    emit endGroup(QString());
    if (ok)
        emit message(QStringLiteral("Verify complete"), levelTitle);
    else
        emit message(QStringLiteral("Verify failed"), levelFailure);
    endProgramming();
    return ok;
}

void TargetInterface::upload(LoadFileInterface* layout, const char* fileName, LoadFileSections* out)
{
    LoadFileSections& sections = layout->sections();
    auto* owningOut = dynamic_cast<UploadLoadFileSections*>(out);
    if (eepromMemoryInterface() && !sections.list2().empty() && !owningOut)
        throw HException("cannot upload the EEPROM sections of " + baseName(fileName).toStdString()
            + ": the section list does not own them");

    beginProgramming();
    emit beginGroup(
        QStringLiteral("Uploading ") + baseName(fileName) + QStringLiteral(" from ") + objectName(),
        levelTitle);

    for (int pass = 0; pass < 2; ++pass) {
        const auto [memory, list] = loadPass(*this, sections, pass);
        if (!memory)
            continue;
        const uint64_t total = listTotal(list);
        uint64_t done = 0;
        if (total != 0)
            emit progress(0, int(total), "Uploading", "bytes");
        for (const LoadFileSectionInterface* section : list) {
            const char* name = section->name() ? section->name() : "";
            emit message(
                QStringLiteral("uploading section %1: size 0x%2, addr 0x%3")
                    .arg(QString::fromLocal8Bit(name), QString::number(section->size(), 16),
                        QString::number(section->address(), 16)));
            auto copy = std::make_unique<UploadLoadFileSection>(
                name, section->address(), section->size());
            const uint32_t limit = memory->readBlockSize();
            uint32_t address = section->address();
            uint32_t left = section->size();
            uint8_t* to = copy->bytes();
            while (left > 0) {
                const uint32_t n = std::min(left, limit);
                memory->uploadBytes(address, n, to);
                to += n;
                address += n;
                left -= n;
                done += n;
                emit progress(int(done), -1, nullptr, nullptr);
            }
            if (pass == 0)
                out->addSection(std::move(copy));
            else
                owningOut->adoptSection2(std::move(copy));
        }
    }

    emit endGroup(QString());
    emit message(QStringLiteral("Upload complete"), levelTitle);
    endProgramming();
}

void TargetInterface::checkLoadSectionFits(LoadFileInterface* file)
{
    LoadFileSections& sections = file->sections();
    for (int pass = 0; pass < 2; ++pass) {
        const auto [memory, list] = loadPass(*this, sections, pass);
        if (!memory || memory->ranges().count() == 0)
            continue;
        for (const LoadFileSectionInterface* section : list) {
            if (section->size() == 0)
                continue;
            const uint64_t last = uint64_t(section->address()) + section->size() - 1;
            if (last > 0xFFFFFFFFu
                || !memory->ranges().findRange(section->address(), uint32_t(last))) {
                char text[96];
                std::snprintf(text, sizeof text,
                    "The 0x%08X - 0x%08llX load section does not fit the target description.",
                    unsigned(section->address()), static_cast<unsigned long long>(last));
                throw HException(text);
            }
        }
    }
}

// ---- Factory

TargetInterface* TargetInterfaceFactory::create(const char*, QObject*)
{
    return nullptr;
}
