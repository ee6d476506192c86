// Reads arbitrary text as an installation record into the product's tree, as a
// maintenance start reads IConf.xml, and writes the tree back.
#include "installer/InstallConfigurationLists.h"
#include "installer/InstallRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OrvaneInstallerConfigurationList tree;
    QString error;
    readInstallRecordText(&tree,
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), &error);
    installRecordText(&tree);
    return 0;
}
