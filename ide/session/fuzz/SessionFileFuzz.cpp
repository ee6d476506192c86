// Reads arbitrary bytes as a session file into a main window that keeps two properties and
// one participant: no input may crash the reader or set a property the writer does not write.

#include "ide/services/SessionHost.h"
#include "ide/services/SessionManager.h"
#include "ide/services/SessionObject.h"
#include "ide/services/SessionOpenFile.h"

#include <QDomElement>
#include <QObject>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

namespace {

// Every open call returns null and there are no editors, so a record in the input exercises the
// loader's path for files that cannot be opened.
class FuzzWindow : public QObject, public SessionHost {
public:
    QObject* sessionWindow() override { return this; }
    // The class has no Q_OBJECT, so its meta-object is QObject's own, the very class named here.
    const char* sessionStopClass() const override { return "QObject"; }
    QList<QWidget*> collectEditors() const override { return {}; }
    QWidget* activeCodeEdit(bool) const override { return nullptr; }
    void describeEditor(QWidget*, bool, SessionOpenFile&) const override { }
    QWidget* openFile(const QString&) override { return nullptr; }
    QWidget* openTextFile(const QString&) override { return nullptr; }
    QWidget* openHTMLFile(const QString&) override { return nullptr; }
    QWidget* openBinaryFile(const QString&) override { return nullptr; }
    void restoreEditor(QWidget*, const SessionOpenFile&) override { }
    void focusEdit(QWidget*) override { }
};

struct Participant : SessionObject {
    void saveSession(QDomDocument&, QDomElement&) override { }
    void loadSession(const QDomDocument&, const QDomElement& element) override
    {
        // A null element has no children, so the loop then ends at once.
        for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            (void)e.attribute(QStringLiteral("path"));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryFile file;
    // Without a temporary file there is nothing to read, and the input is skipped.
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    // Closing flushes the bytes before the manager opens the file by name; the file itself stays
    // until the object is destroyed.
    file.close();
    FuzzWindow window;
    Participant project;
    SessionManager manager;
    manager.setHost(&window);
    manager.registerObject(QStringLiteral("Project"), &project);
    // The result is ignored because a refused input is as good an outcome as a loaded one.
    manager.load(file.fileName());
    return 0;
}
