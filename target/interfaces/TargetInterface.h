#pragma once

#include "core/ObjectTreeObject.h"
#include "objfmt/LoadFiles.h"
#include "script/ESClass.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ESContext;
class PropertyClass;
class QMenu;
class TargetMemoryInterface;
class TargetRegisterInterface;
class VindleObjectPropertyValue;

// A section that an upload made: it owns its bytes.
class UploadLoadFileSection : public StandardLoadFileSection {
public:
    UploadLoadFileSection(const char* name, uint32_t address, uint32_t size);

    uint8_t* bytes() { return buffer.get(); }

private:
    std::unique_ptr<uint8_t[]> buffer;
};

// Section lists that an upload fills: unlike plain LoadFileSections, it also owns the
// sections of its second list, so an upload of a second memory leaks nothing.
class UploadLoadFileSections : public LoadFileSections {
public:
    UploadLoadFileSections() = default;
    ~UploadLoadFileSections() override;

    void adoptSection2(std::unique_ptr<LoadFileSectionInterface> section);

private:
    std::vector<std::unique_ptr<LoadFileSectionInterface>> owned2;
};

// The abstract debug target: connection and run state, capabilities, the properties
// every target shows, the signals through which targets report, and the operations
// every concrete target fills in. Download, verify and upload are done here, once, over
// the memories the subclass supplies. A target is also a script host: scripts see it as
// the object "TargetInterface".
class TargetInterface : public ObjectTreeObject, public ESClass {
    Q_OBJECT
    Q_PROPERTY(QString device_id READ connectedName)
    Q_PROPERTY(bool loaderEraseAll READ loaderEraseAll WRITE setLoaderEraseAll)

public:
    enum TargetState : int {
        Connected = 0,
        Disconnected = 1,
        Running = 3,
        Stopped = 4,
    };
    Q_ENUM(TargetState)

    // The capability bits that the IDE tests.
    enum Capability : uint32_t {
        CanLocateMemory = 0x001,
        CanLocateDisassembly = 0x002,
        CanDownload = 0x004,
        CanVerify = 0x008,
        CanReset = 0x010,
        CanDebug = 0x020,
        CanRun = 0x040,
        CanRaiseInterrupts = 0x080,
        HasErasableMemory = 0x100,
        CountsCycles = 0x200,
        CanAttach = 0x400,
        CanEraseAll = 0x800,
        CountsInstructions = 0x1000,
    };

    // Output log levels of the download texts.
    static constexpr int levelTitle = 256;
    static constexpr int levelFailure = 260;

    ~TargetInterface() override;

    // Definitions shared by every target, made on first use.
    static PropertyClass* deviceIdProperty();
    static PropertyClass* loaderEraseAllProperty();
    static PropertyClass* targetDllPathProperty();

    // The device type while connected, else empty.
    QString connectedName() const;
    void setDeviceId(const QString& name) { deviceType = name; }
    void setLoaderEraseAll(bool on) { eraseAll = on; }

    // ---- Object tree
    const QPixmap* pixmap(bool open) const override;
    bool isBold() const override;
    bool showsProperty(const QMetaProperty& property) const override;
    PropertyValue* propertyValue(const QMetaProperty& property) override;

    // ---- Connection
    virtual void connect() = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() const = 0;
    virtual bool pollsForDisconnection();
    virtual bool connectionLost();
    virtual void aboutToConnect();

    // ---- Resources
    virtual TargetMemoryInterface* programMemoryInterface() = 0;
    virtual TargetMemoryInterface* dataMemoryInterface() = 0;
    virtual TargetMemoryInterface* eepromMemoryInterface();
    virtual TargetRegisterInterface* registerInterface();
    virtual uint32_t cycleCount() const;
    virtual bool isCompatibleProcessor(const QString& processorName) const;
    virtual uint32_t capabilities() const;

    // ---- Run control
    // False when the reset failed (a failing reset script, say).
    virtual bool reset(bool halt) = 0;
    virtual void go() = 0;
    virtual void start(uint32_t address, bool freeRun) = 0;
    virtual bool attach();
    virtual void step() = 0;
    // True when the processor stopped within the time-out.
    virtual bool waitForStop(int argument, int timeoutMs, int unused) = 0;

    // ---- Load files
    virtual void beginProgramming();
    virtual void endProgramming();
    virtual void download(LoadFileInterface* file, const char* fileName, bool checkFits);
    // Reads target memory at the places of layout's sections into new sections appended
    // to out. Sections of a second memory need an UploadLoadFileSections to own them.
    virtual void upload(LoadFileInterface* layout, const char* fileName, LoadFileSections* out);
    // Throws HException when a section lies outside the target's memory ranges.
    virtual void checkLoadSectionFits(LoadFileInterface* file);
    virtual bool verify(LoadFileInterface* file, const char* fileName);

    // ---- Scripts
    virtual void defineScriptClass(ESContext* context);
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;
    // The text of the active project's target script file; empty when there is none.
    // Throws HException "Cannot open " + path (and ": " + why, when the read path says)
    // when the file cannot be read.
    QString loadTargetScript();
    bool runResetScript();
    bool runAttachScript();
    // The active project's value of a project property in the active configuration.
    QString activeProjectPropertyValue(const PropertyClass* definition, bool expand);

    // ---- Miscellaneous
    virtual bool loaderEraseAll() const;
    virtual int interruptCount() const;
    virtual void interruptNames(int index, int& number, QString& name, QString& menuText) const;
    virtual void addContextMenuItems(QMenu* menu);
    // At least four lower-case hexadecimal digits.
    virtual QString addressText(uint32_t address) const;

signals:
    void stateChanged(const TargetInterface::TargetState& state);
    void commRXReady();
    void progress(int done, int total, const char* task, const char* unit);
    void message(const QString& text);
    void message(const QString& text, int level);
    void error(const QString& text);
    void success(const QString& text);
    void beginGroup(const QString& title, int level);
    void endGroup(const QString& title);

public slots:
    virtual void raiseInterrupt(int number);

protected:
    TargetInterface(uint32_t capabilities, QObject* parent, const char* name);

    void emitState(TargetState state) { emit stateChanged(state); }

private:
    bool runProjectScript(const QString& propertyName, const char* what);

    uint32_t capabilityWord;
    QString deviceType;
    bool eraseAll = false;
    // Set while a reset or attach script runs, so that a script which resets the target
    // does not start itself again without end.
    bool runningProjectScript = false;
    std::unique_ptr<VindleObjectPropertyValue> deviceTypeValue;
    std::unique_ptr<VindleObjectPropertyValue> eraseAllValue;
};

// Adds nothing; the level at which object-format targets begin.
class ZelkTargetInterface : public TargetInterface {
    Q_OBJECT
protected:
    using TargetInterface::TargetInterface;
};

// Creates targets by class name.
class TargetInterfaceFactory {
public:
    struct Entry {
        std::string className;
        std::string typeName;
        std::string description;
        uint32_t reserved = 0;
    };

    virtual ~TargetInterfaceFactory() = default;
    // A new target of the class, or null for a name the factory does not know.
    virtual TargetInterface* create(const char* className, QObject* parent);

    std::vector<Entry> entries;
};
