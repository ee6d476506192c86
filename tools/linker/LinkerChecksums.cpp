/*
 * Carries out checksum requests from option text to bytes in the output. Requests are first
 * gathered into the checksums map by section name. A table section is then built from that map
 * with zero placeholders, and each request keeps a pointer to its placeholder item. Once encode()
 * has encoded the items without failure, the sums are taken over the output sections and put into
 * those placeholders. The table must therefore exist before the sums are computed, because the
 * item pointer is used without a test.
 */
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "tools/linker/Checksums.h"
#include "tools/linker/HLinker.h"

#include <sstream>
#include <vector>

namespace {

// The width of an address in the table: the MSP430's.
constexpr uint32_t addressSize = 2;

// Bytes of a checksummed range that no item covers, the same in every run.
constexpr unsigned char gapByte = 0xFF;

} // namespace

void HLinker::addChecksumRequest(const std::string& option)
{
    std::string text = option;
    std::string method = "crc16";
    // The method after '=' applies to the whole list: ".text,.data=crc32" leaves ".text,.data" in
    // text and gives both sections CRC-32.
    const size_t equals = text.find('=');
    if (equals != std::string::npos) {
        method = text.substr(equals + 1);
        text.resize(equals);
    }
    int chosen = checksumCrc16;
    if (method == "crc16")
        chosen = checksumCrc16;
    else if (method == "crc32")
        chosen = checksumCrc32;
    else if (method == "lrc" || method == "xor")
        chosen = checksumXor;
    else if (method == "sum")
        chosen = checksumSum;
    else
        diagnostics.warning("unrecognised CRC method " + method + ", defaulting to crc16");

    std::stringstream stream(text);
    std::string name;
    while (std::getline(stream, name, ',')) {
        if (name.empty())
            continue;
        // The first request for a section wins; a later one warns and leaves its method unchanged.
        if (checksums.count(name)) {
            diagnostics.warning("section " + name + " has already been set for checksumming");
            continue;
        }
        checksums[name].method = chosen;
    }
}

// Lays out three two-byte fields per request (begin address, end address, checksum) and closes
// with two zero fields. Two requests thus give eight fields, 16 bytes.
void HLinker::buildChecksumTable()
{
    checksumModule = new ZelkModule;
    checksumModule->objectName = internName("CHECKSUM");
    objectModules.push_back(checksumModule);
    checksumSection = checksumModule->newSection(internName("CHECKSUM"));
    checksumSection->flags |= 0x10;

    auto addressField = [this](const std::string& symbolName) {
        auto* symbol = new ZelkSymbol(internName(symbolName));
        symbol->setScope(checksumModule);
        checksumModule->addSymbol(symbol);
        checksumSection->addInsn(new ZelkDefBytesInsn(new ZelkSymbolExpr(symbol), addressSize));
    };
    for (auto& [name, request] : checksums) {
        addressField(beginPrefix + name);
        addressField(endPrefix + name);
        auto* symbol = new ZelkSymbol(internName(checksumPrefix + name));
        symbol->setScope(checksumModule);
        checksumModule->addSymbol(symbol);
        // Entered among the publics so that other modules can refer to the checksum by name.
        publics[symbol->name()] = symbol;
        checksumModule->addPublic(symbol);
        auto* marker = new ZelkMarker;
        marker->objectName = symbol->name();
        marker->definingSymbol = symbol;
        // The marker goes in just ahead of the checksum field, so the symbol defined through it
        // stands for that field's address.
        checksumSection->addInsn(marker);
        symbol->setValue(new ZelkMarkerExpr(marker));
        // The zero only reserves the space; computeChecksums() replaces the operand through this
        // pointer.
        request.item = new ZelkDefBytesInsn(newConstExpr(0), 2);
        checksumSection->addInsn(request.item);
    }
    checksumSection->addInsn(new ZelkDefBytesInsn(newConstExpr(0), addressSize));
    checksumSection->addInsn(new ZelkDefBytesInsn(newConstExpr(0), addressSize));
}

void HLinker::computeChecksums()
{
    for (auto& [name, request] : checksums) {
        ZelkSection* section = outputModule->findSection(internName(name));
        // A missing section is reported and its field stays zero, while the remaining requests are
        // still worked out.
        if (!section) {
            diagnostics.error("can't find section " + name + " for checksum calculations");
            continue;
        }
        section->computeExtent();
        const uint32_t size = section->size();
        std::vector<unsigned char> image(size, gapByte);
        if (size)
            section->fillImage(image.data());
        uint32_t value = 0;
        switch (request.method) {
        case checksumSum:
            value = checksumSumOf(image.data(), image.size());
            break;
        case checksumXor:
            value = checksumXorOf(image.data(), image.size());
            break;
        case checksumCrc32:
            value = checksumCrc32Of(image.data(), image.size());
            break;
        default:
            value = checksumCrc16Of(image.data(), image.size());
            break;
        }
        request.item->operands[0] = newConstExpr(static_cast<int64_t>(value));
        // encode() has already made bytes from the zero placeholder, so they are dropped before
        // the item is encoded again with the real value.
        request.item->heldByteCount = 0;
        request.item->computeBytes();
    }
}
