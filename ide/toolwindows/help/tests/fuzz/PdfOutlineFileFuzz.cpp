// Reads any bytes as a converted PDF outline into a real contents pane: a malformed outline
// adds nothing, any other adds entries that name their PDF.
#include "core/EnvironmentSettings.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpWindows.h"

#include <QApplication>
#include <QTemporaryFile>
#include <QTreeWidgetItemIterator>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_help_pdf_outline";
    static char* argv[] = { name, nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    HelpContentsWidget pane;
    pane.addPDFDocument(file.fileName());
    HelpContentsList* list = pane.contentsList();
    if (list->topLevelItemCount() > 1)
        std::abort();
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        if (static_cast<HelpContentsListItem*>(*it)->kind != 1)
            std::abort();
    }
    return 0;
}
