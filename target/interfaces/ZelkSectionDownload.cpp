#include "target/interfaces/ZelkSectionDownload.h"

#include "core/HException.h"
#include "core/TextUtils.h"
#include "objfmt/ZelkObject.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <algorithm>
#include <vector>

void downloadZelkSection(TargetInterface& target, ZelkSection& section, bool checkOnly)
{
    TargetMemoryInterface* memory = target.programMemoryInterface();
    if (!memory)
        return;
    section.computeExtent();
    if (section.lowestAddress < 0)
        return;
    const uint32_t size = section.size();
    if (size == 0)
        return;
    const std::string name = section.objectName ? section.objectName->str() : std::string();

    uint32_t block = std::min<uint32_t>(memory->transferBlockSize(), 8192) & ~3u;
    if (block == 0)
        block = 4;
    const uint32_t base = uint32_t(section.lowestAddress);

    if (checkOnly) {
        for (uint32_t done = 0; done < size;) {
            const uint32_t n = std::min(block, size - done);
            if (!memory->isValidRange(base + done, n))
                throw HException("Section " + name + " is too big for target");
            done += n;
        }
        return;
    }

    std::vector<uint8_t> image(size);
    section.fillImage(image.data());
    const QByteArray task = (QStringLiteral("Programming %1 of ").arg(formatSize(size))
        + QString::fromStdString(name))
                                .toLocal8Bit();
    emit target.progress(0, int(size), task.constData(), "bytes");
    for (uint32_t done = 0; done < size;) {
        const uint32_t n = std::min(block, size - done);
        memory->downloadBytes(base + done, n, image.data() + done);
        done += n;
        emit target.progress(int(done), -1, nullptr, nullptr);
    }
}
