/*
 * Implements two USB transports for the Msp430dDriver table, chosen by which init function fills
 * it. The packet transport sends 64-byte packets with a command code in byte 0 and 16-bit fields
 * high byte first, through a buffered link that is flushed before a reply is read. The stream
 * transport sends messages of variable length with fields low byte first and reads replies of an
 * exact, precomputed length. Both keep their link object in d->link, owned from open to close, and
 * both share one text buffer for open failures. Entries that a transport does not replace stay
 * with the generic algorithms.
 */
#include "target/jtag/Msp430dUsbTransport.h"

#include "core/HException.h"
#include "target/jtag/UsbDataLink.h"

#include <string>
#include <vector>

namespace {

using D = Msp430dDriver*;

// The text of the last failed open; lastError points into it until the next failure.
std::string openFailure;

// Copies the message into static storage because the exception ends with the catch block while
// lastError must stay readable. Both transports use the same string, so a later failure on either
// one replaces the text.
int failOpen(D d, const HException& e)
{
    openFailure = e.message;
    d->lastError = openFailure.c_str();
    return 0;
}

// Takes bits from the low end and pushes them in at the low end of r, so the first one taken ends
// up highest: 0x01 becomes 0x80 and 0x83 becomes 0xC1.
uint8_t reversedBits(uint8_t v)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        r = uint8_t(r << 1 | ((v >> i) & 1));
    return r;
}

// ==== Packet transport

using Packet = std::vector<uint8_t>;

// The cast is only valid while this table was opened by pOpen; the stream transport stores a
// different class in the same field.
UsbBulkDataLink& bulk(D d)
{
    return *static_cast<UsbBulkDataLink*>(d->link);
}

// Unused bytes stay 0, so the functions below fill in just the fields that their command needs.
Packet packet(uint8_t code)
{
    Packet p(64, 0);
    p[0] = code;
    return p;
}

// Keeps only the low 16 bits of v, high byte first: 0x1234 at 4 puts 0x12 in byte 4 and 0x34 in
// byte 5.
void put16(Packet& p, int at, uint32_t v)
{
    p[size_t(at)] = uint8_t(v >> 8);
    p[size_t(at) + 1] = uint8_t(v);
}

uint16_t get16(const Packet& p, int at)
{
    return uint16_t(p[size_t(at)] << 8 | p[size_t(at) + 1]);
}

// Goes through the buffered write and does not flush, so a run of commands can be collected. Use
// sendAndFlush or ask where the adapter has to act at once.
void send(D d, const Packet& p)
{
    bulk(d).bufferedWrite(p.data(), uint32_t(p.size()));
}

void sendAndFlush(D d, const Packet& p)
{
    send(d, p);
    bulk(d).flush();
}

Packet ask(D d, const Packet& p)
{
    send(d, p);
    // The request, and any commands buffered before it, must have left before the read, or the
    // adapter would have nothing to answer.
    bulk(d).flush();
    Packet reply(64, 0);
    bulk(d).read(reply.data(), 64);
    return reply;
}

// A header packet, then the data padded to whole packets.
void sendWithData(D d, Packet header, const uint8_t* data, uint32_t count)
{
    send(d, header);
    // Rounds up to whole packets: 100 bytes give (100 + 63) / 64 * 64 = 128, with 28 zeros at the
    // end. The header carries the true length, and a count of 0 sends the header alone.
    std::vector<uint8_t> body((count + 63) / 64 * 64, 0);
    std::copy(data, data + count, body.begin());
    if (!body.empty())
        bulk(d).bufferedWrite(body.data(), uint32_t(body.size()));
}

std::vector<uint8_t> wordsHighFirst(const uint16_t* words, uint32_t count)
{
    std::vector<uint8_t> bytes(size_t(count) * 2);
    for (uint32_t i = 0; i < count; ++i) {
        bytes[2 * i] = uint8_t(words[i] >> 8);
        bytes[2 * i + 1] = uint8_t(words[i]);
    }
    return bytes;
}

// Bulk commands carry the length in bytes at offset 1 and the address at offset 3, unlike the
// single-packet commands, whose fields mostly start at 4. The length field has 16 bits, so count
// must not exceed 32767.
void sendWordData(D d, uint8_t code, uint16_t address, uint32_t count, const uint16_t* words)
{
    Packet p = packet(code);
    put16(p, 1, count * 2);
    put16(p, 3, address);
    const std::vector<uint8_t> bytes = wordsHighFirst(words, count);
    sendWithData(d, p, bytes.data(), uint32_t(bytes.size()));
}

// Pin levels of packet 0x0D: 0xFF leaves a pin as it is.
void pin(D d, int at, int level)
{
    Packet p = packet(0x0D);
    // Every pin byte is first set to "leave alone", then just the one at the given offset gets a
    // level. Any nonzero level becomes 1, so 0xFF can never be sent by accident as a level.
    for (int i = 3; i <= 8; ++i)
        p[size_t(i)] = 0xFF;
    p[size_t(at)] = level ? 1 : 0;
    send(d, p);
}

// Maps the status numbers of the setStatus entry to the adapter's own patterns. Statuses 3 and 4
// share pattern 5, and an unknown status gives 0.
int statusPattern(int status)
{
    switch (status) {
    case 0:
        return 3;
    case 1:
        return 7;
    case 2:
        return 1;
    case 3:
    case 4:
        return 5;
    default:
        return 0;
    }
}

int pOpen(D d, const void* argument, int, uint32_t*)
{
    try {
        const auto* device = static_cast<const USBDevice*>(argument);
        auto link = std::make_unique<UsbBulkDataLink>(device->path);
        // The link has to be in the table before the first send, which finds it there. From here
        // the table owns it, so the catch block deletes d->link rather than relying on the
        // unique_ptr. If the constructor itself throws, the null left by the init function or
        // pClose makes that delete harmless.
        d->link = link.release();
        Packet p = packet(0x09);
        p[3] = 2;
        send(d, p);
        send(d, packet(0x2D));
        bulk(d).flush();
        return 1;
    } catch (const HException& e) {
        delete static_cast<UsbBulkDataLink*>(d->link);
        d->link = nullptr;
        return failOpen(d, e);
    }
}

int pClose(D d)
{
    // Closing a table that is not open counts as success, so close can be called repeatedly.
    if (!d->link)
        return 1;
    try {
        Packet p = packet(0x09);
        // Open sends the same command with 2 in this byte.
        p[3] = 1;
        send(d, p);
        Packet status = packet(0x08);
        status[3] = uint8_t(statusPattern(0));
        send(d, status);
        bulk(d).flush();
        // The code that pSetTargetPower sends for off, so closing also switches the target supply
        // off. It goes out after the status change has been flushed.
        send(d, packet(0x0C));
        send(d, packet(0x2E));
        bulk(d).flush();
    } catch (const HException&) {
        // The adapter may be gone already; the link is closed all the same.
    }
    delete static_cast<UsbBulkDataLink*>(d->link);
    d->link = nullptr;
    return 1;
}

void pSetTms(D d, int l)
{
    pin(d, 3, l);
}
void pSetTck(D d, int l)
{
    pin(d, 4, l);
}
void pSetTdi(D d, int l)
{
    pin(d, 5, l);
}
void pSetRst(D d, int l)
{
    pin(d, 7, l);
}
void pSetTclk(D d, int l)
{
    pin(d, 8, l);
}
int pReadTdo(D d)
{
    // The reply holds a 16-bit number at its start, high byte first.
    return get16(ask(d, packet(0x0E)), 0);
}
int pReadTclk(D d)
{
    return get16(ask(d, packet(0x0F)), 0);
}
void pSetTargetPower(D d, int on)
{
    sendAndFlush(d, packet(on ? 0x0B : 0x0C));
}
void pStrobeTclk(D d, uint32_t count)
{
    Packet p = packet(0x10);
    // The count field has 16 bits, so larger counts are cut to their low half: 70000 would be sent
    // as 4464.
    put16(p, 4, count & 0xFFFF);
    send(d, p);
}
int pReadTargetVoltage(D d)
{
    // The voltage is at offset 4 of the reply, not at 0 as in the other single-value replies, and
    // is passed on unscaled.
    return get16(ask(d, packet(0x0A)), 4);
}
void pIrShift(D d, uint8_t x)
{
    Packet p = packet(0x1A);
    // This adapter takes instructions with the bit order reversed. Data shifts go out unreversed,
    // and the captured value is not turned round either.
    p[4] = reversedBits(x);
    send(d, p);
}
uint8_t pIrShiftCapture(D d, uint8_t x)
{
    Packet p = packet(0x1B);
    p[4] = reversedBits(x);
    return uint8_t(get16(ask(d, p), 0));
}
void pDrShift16(D d, uint16_t x)
{
    Packet p = packet(0x1C);
    put16(p, 4, x);
    send(d, p);
}
uint16_t pDrShift16Capture(D d, uint16_t x)
{
    Packet p = packet(0x1D);
    put16(p, 4, x);
    return get16(ask(d, p), 0);
}
void pDrShift8(D d, uint8_t x)
{
    Packet p = packet(0x1E);
    p[4] = x;
    send(d, p);
}
uint8_t pDrShift8Capture(D d, uint8_t x)
{
    Packet p = packet(0x1F);
    p[4] = x;
    // Byte 1 is the low half of a high-byte-first 16-bit answer.
    return ask(d, p)[1];
}
void pResetTap(D d)
{
    send(d, packet(0x11));
}
int pIsFuseBlown(D d)
{
    return get16(ask(d, packet(0x12)), 0);
}
int pWriteWord(D d, uint16_t address, uint16_t value)
{
    Packet p = packet(0x27);
    put16(p, 4, address);
    put16(p, 6, value);
    send(d, p);
    // Success here means that the packet was handed to the link. No reply is requested, so it does
    // not confirm that the target took the value.
    return 1;
}
int pReadWord(D d, uint16_t address, uint16_t* value)
{
    Packet p = packet(0x26);
    put16(p, 4, address);
    *value = get16(ask(d, p), 0);
    return 1;
}
int pWriteWords(D d, uint16_t address, uint16_t count, const uint16_t* words)
{
    sendWordData(d, 0x21, address, count, words);
    return 1;
}
int pWriteBytes(D d, uint16_t address, uint16_t count, const uint8_t* bytes)
{
    Packet p = packet(0x20);
    put16(p, 1, count);
    put16(p, 3, address);
    sendWithData(d, p, bytes, count);
    return 1;
}
// At most 64 bytes per command, each with its own reply.
template <typename F> void readPieces(D d, uint8_t code, uint16_t address, uint32_t bytes, F take)
{
    // For 150 bytes the loop asks for 64, 64 and 22 at offsets 0, 64 and 128. Each piece fits one
    // reply packet, so take may read the first piece bytes of it without a further check. A count
    // of 0 sends nothing.
    for (uint32_t done = 0; done < bytes;) {
        const uint32_t piece = std::min<uint32_t>(64, bytes - done);
        Packet p = packet(code);
        put16(p, 1, piece);
        put16(p, 4, uint16_t(address + done));
        take(done, piece, ask(d, p));
        done += piece;
    }
}
int pReadBytes(D d, uint16_t address, uint16_t count, uint8_t* bytes)
{
    readPieces(d, 0x22, address, count, [bytes](uint32_t at, uint32_t n, const Packet& r) {
        std::copy(r.begin(), r.begin() + n, bytes + at);
    });
    return 1;
}
int pReadWords(D d, uint16_t address, uint16_t count, uint16_t* words)
{
    // The count is doubled because the pieces are measured in bytes. The total is even and so is
    // 64, so no word is split between replies; a piece at byte offset 64 starts at words[32].
    readPieces(
        d, 0x23, address, uint32_t(count) * 2, [words](uint32_t at, uint32_t n, const Packet& r) {
            for (uint32_t i = 0; i < n / 2; ++i)
                words[at / 2 + i] = get16(r, int(2 * i));
        });
    return 1;
}
int pBeginFlashBlockWrite(D d)
{
    // The program counter is loaded by the generic register load, not the adapter's.
    Msp430dDriver generic {};
    // The temporary table only supplies the function pointer. The call below passes d, so the
    // generic algorithm works on the real link through this table's entries.
    initDefaultDriver(&generic);
    const uint32_t registers[16] = {};
    auto* writeRegisters = generic.writeRegisters;
    // Mask 0x0001 selects register 0, the program counter, which is loaded with 0. This has to
    // precede the command that starts the block write.
    writeRegisters(d, registers, 0x0001);
    send(d, packet(0x05));
    return 1;
}
int pEndFlashWrite(D d)
{
    send(d, packet(0x06));
    return 1;
}
int pWriteFlashBlocks(D d, uint16_t address, const uint16_t* words, uint16_t blocks)
{
    Packet p = packet(0x07);
    // A block is 64 bytes, so 3 blocks give a length of 192 and 96 words, which already fill whole
    // packets. The 16-bit length field limits a call to 1023 blocks.
    put16(p, 1, uint32_t(blocks) * 64);
    put16(p, 3, address);
    const std::vector<uint8_t> bytes = wordsHighFirst(words, uint32_t(blocks) * 32);
    sendWithData(d, p, bytes.data(), uint32_t(bytes.size()));
    return 1;
}
int pWriteFlashWords(D d, uint16_t address, uint16_t count, const uint16_t* words)
{
    // The data command has to stand between 0x01 and 0x02, so keep the three sends together and in
    // this order.
    send(d, packet(0x01));
    sendWordData(d, 0x03, address, count, words);
    send(d, packet(0x02));
    return 1;
}
int pEraseAllFlash(D d)
{
    send(d, packet(0x04));
    return 1;
}
int pVerifyPsa(D d, uint16_t address, uint16_t count, const uint16_t* words)
{
    Packet p = packet(0x29);
    put16(p, 4, address);
    put16(p, 6, count);
    // The adapter returns just a 16-bit signature, and the expected one is computed here from the
    // caller's words, so the memory contents never cross the USB link. Null words compare against
    // erased memory.
    return get16(ask(d, p), 0) == msp430d::psaSignature(address, count, words) ? 1 : 0;
}
int pHaltCpu(D d)
{
    return ask(d, packet(0x13))[1];
}
int pSetReadMode(D d)
{
    send(d, packet(0x14));
    return 1;
}
int pSetInstructionFetch(D d)
{
    return ask(d, packet(0x15))[1];
}
int pExecuteInstructions(D d, int count, const uint16_t* words)
{
    // Words start at offset 6, so 29 of them end exactly at 6 + 2 * 29 = 64, the packet's size. A
    // larger count would write past the vector, so it is refused with 0.
    if (count < 0 || count > 29)
        return 0;
    Packet p = packet(0x24);
    p[4] = uint8_t(count);
    for (int i = 0; i < count; ++i)
        put16(p, 6 + 2 * i, words[i]);
    send(d, p);
    return 1;
}
// Registers that fit one packet; more are refused (answer 1, nothing sent).
int pReadEemRegisters(D d, uint16_t first, int count, uint32_t* values)
{
    // A reply has room for 64 / 2 = 32 values. They arrive as 16 bits each, so the upper half of
    // every stored value is 0.
    if (count < 0 || count > 32)
        return 1;
    Packet p = packet(0x16);
    // Bit 0 of the register number is set for reading and cleared for writing: 0x12 is sent as
    // 0x13 here and as 0x12 by pWriteEemRegisters.
    p[3] = uint8_t(first | 1);
    p[4] = uint8_t(count);
    const Packet r = ask(d, p);
    for (int i = 0; i < count; ++i)
        values[i] = get16(r, 2 * i);
    return 0;
}
int pWriteEemRegisters(D d, uint16_t first, int count, const uint32_t* values)
{
    // The same layout as pExecuteInstructions gives the same limit of 29, lower than the 32
    // allowed for reading because the header takes 6 bytes.
    if (count < 0 || count > 29)
        return 1;
    Packet p = packet(0x18);
    p[3] = uint8_t(first & 0xFE);
    p[4] = uint8_t(count);
    for (int i = 0; i < count; ++i)
        put16(p, 6 + 2 * i, values[i] & 0xFFFF);
    send(d, p);
    return 0;
}
int pModifyEemRegister(D d, uint16_t number, uint32_t keep, uint32_t set)
{
    Packet p = packet(0x25);
    p[3] = uint8_t(number & 0xFE);
    // Mask and value are cut to 16 bits. The adapter gets both in one packet, with no separate
    // read and write from this side.
    put16(p, 4, keep & 0xFFFF);
    put16(p, 6, set & 0xFFFF);
    send(d, p);
    return 0;
}
int pReadRegisters(D d, uint32_t* registers)
{
    const Packet r = ask(d, packet(0x17));
    // Starts at 1, so registers[0] keeps what the caller had there; the program counter is not
    // delivered by this call.
    for (int i = 1; i < 16; ++i)
        registers[i] = get16(r, 2 * i);
    return 0;
}
int pWriteRegisters(D d, const uint32_t* registers, uint16_t mask)
{
    Packet p = packet(0x19);
    put16(p, 4, mask);
    // All 16 values are sent whatever the mask says, so the whole array must be readable even when
    // one register is wanted. The last one ends at offset 38.
    for (int i = 0; i < 16; ++i)
        put16(p, 6 + 2 * i, registers[i] & 0xFFFF);
    send(d, p);
    return 0;
}
void pSetStatus(D d, int status)
{
    Packet p = packet(0x08);
    p[3] = uint8_t(statusPattern(status));
    // Flushed at once so that the indication changes now and not with some later command.
    sendAndFlush(d, p);
}
void pSetDeviceOptions(D d, uint16_t mask)
{
    Packet p = packet(0x2A);
    put16(p, 4, mask);
    send(d, p);
}

// ==== Stream transport

using Bytes = std::vector<uint8_t>;

Ftd2xxDataLink& stream(D d)
{
    return *static_cast<Ftd2xxDataLink*>(d->link);
}

// The stream has no packet borders, so after a partial write the two sides would disagree on where
// the next message starts. Anything but the full count is therefore thrown as a timeout.
void exactWrite(D d, const Bytes& b)
{
    if (stream(d).write(b.data(), uint32_t(b.size())) != int32_t(b.size()))
        throw HException("write timed out");
}

Bytes exactRead(D d, uint32_t count)
{
    Bytes b(count, 0);
    // A count of 0 returns an empty vector without touching the link.
    if (count && stream(d).read(b.data(), count) != int32_t(count))
        throw HException("read timed out");
    return b;
}

// Low byte first, the opposite of put16: 0x1234 is appended as 0x34, 0x12. Bits above 16 are
// dropped.
void add16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void add32(Bytes& b, uint32_t v)
{
    // Low half first, so the four bytes end up in little-endian order.
    add16(b, v & 0xFFFF);
    add16(b, v >> 16);
}
uint16_t le16(const Bytes& b, size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

// For commands without a reply. Code and arguments leave in a single write.
void command(D d, uint8_t code, std::initializer_list<uint8_t> args = {})
{
    Bytes b { code };
    b.insert(b.end(), args);
    exactWrite(d, b);
}

// replyLength must match what the command returns: too large a value ends in a read timeout, too
// small a one leaves bytes that the next read would take for its own reply.
Bytes request(D d, const Bytes& message, uint32_t replyLength)
{
    exactWrite(d, message);
    return exactRead(d, replyLength);
}

int sOpen(D d, const void* argument, int, uint32_t*)
{
    try {
        const auto* device = static_cast<const USBDevice*>(argument);
        auto link = std::make_unique<Ftd2xxDataLink>(device->path);
        // As in pOpen, the table takes ownership before the first command, and the catch block
        // frees the link through it.
        d->link = link.release();
        command(d, 0x10);
        return 1;
    } catch (const HException& e) {
        delete static_cast<Ftd2xxDataLink*>(d->link);
        d->link = nullptr;
        return failOpen(d, e);
    }
}
int sClose(D d)
{
    if (!d->link)
        return 1;
    command(d, 0x11);
    delete static_cast<Ftd2xxDataLink*>(d->link);
    d->link = nullptr;
    return 1;
}
void sSetDeviceOptions(D d, uint16_t mask)
{
    // Kept in the table as well as sent, because the generic algorithms test these bits in
    // deviceOptions.
    d->deviceOptions = mask;
    Bytes b { 0x13 };
    add16(b, mask);
    exactWrite(d, b);
}
void sSetTdi(D d, int l)
{
    command(d, 0x14, { uint8_t(l ? 1 : 0) });
}
void sSetTms(D d, int l)
{
    command(d, 0x15, { uint8_t(l ? 1 : 0) });
}
void sSetTck(D d, int l)
{
    command(d, 0x16, { uint8_t(l ? 1 : 0) });
}
void sSetTclk(D d, int l)
{
    command(d, 0x17, { uint8_t(l ? 1 : 0) });
}
int sReadTdo(D d)
{
    return request(d, { 0x19 }, 1)[0];
}
int sReadTclk(D d)
{
    return request(d, { 0x1A }, 1)[0];
}
void sSetRst(D d, int l)
{
    command(d, 0x1C, { uint8_t(l ? 1 : 0) });
}
void sSetTargetPower(D d, int on)
{
    command(d, 0x1D, { uint8_t(on) });
}
void sStrobeTclk(D d, uint32_t count)
{
    Bytes b { 0x1E };
    add32(b, count);
    exactWrite(d, b);
}
int sReadTargetVoltage(D)
{
    // A fixed 3.30 V in units of 10 mV; the adapter is not asked.
    return 330;
}
void sResetTap(D d)
{
    command(d, 0x20);
}
int sIsFuseBlown(D d)
{
    return request(d, { 0x21 }, 1)[0];
}
void sIrShift(D d, uint8_t x)
{
    command(d, 0x22, { x });
}
uint8_t sIrShiftCapture(D d, uint8_t x)
{
    return request(d, { 0x23, x }, 1)[0];
}
void sDrShift8(D d, uint8_t x)
{
    command(d, 0x24, { x });
}
uint8_t sDrShift8Capture(D d, uint8_t x)
{
    return request(d, { 0x25, x }, 1)[0];
}
void sDrShift16(D d, uint16_t x)
{
    Bytes b { 0x26 };
    add16(b, x);
    exactWrite(d, b);
}
uint16_t sDrShift16Capture(D d, uint16_t x)
{
    Bytes b { 0x27 };
    add16(b, x);
    return le16(request(d, b, 2), 0);
}
int sSetInstructionFetch(D d)
{
    return request(d, { 0x28 }, 1)[0];
}
int sResetCpu(D d, uint16_t* pc, uint16_t* watchdog)
{
    // The two flags tell the adapter which values are wanted, but the reply is always 5 bytes: the
    // result in byte 0, the program counter at 1 and the watchdog value at 3.
    const Bytes r = request(d, { 0x29, uint8_t(pc ? 1 : 0), uint8_t(watchdog ? 1 : 0) }, 5);
    if (pc)
        *pc = le16(r, 1);
    if (watchdog)
        *watchdog = le16(r, 3);
    return r[0];
}
int sHaltCpu(D d)
{
    return request(d, { 0x2A }, 1)[0];
}
int sSetReadMode(D d)
{
    command(d, 0x2B);
    return 1;
}
int sEnterDebugState(D d, uint32_t* registers, int readAll, uint16_t* watchdog)
{
    // The length does not depend on the flags: 2 bytes of result, 2 of watchdog and 16 registers
    // of 2 bytes make 36.
    const Bytes r = request(d, { 0x2C, uint8_t(readAll ? 1 : 0), uint8_t(watchdog ? 1 : 0) }, 36);
    if (watchdog)
        *watchdog = le16(r, 2);
    // Without readAll just registers[0] is stored, so a caller may then pass a single word.
    for (int i = 0; i < (readAll ? 16 : 1); ++i)
        registers[i] = le16(r, size_t(4 + 2 * i));
    return le16(r, 0);
}
int sReadRegisters(D d, uint32_t* registers)
{
    // 2 bytes of result and 16 registers make 34. Register 0 is in the reply but is skipped,
    // leaving the caller's entry untouched.
    const Bytes r = request(d, { 0x2D }, 34);
    for (int i = 1; i < 16; ++i)
        registers[i] = le16(r, size_t(2 + 2 * i));
    return le16(r, 0);
}
int sWriteRegisters(D d, const uint32_t* registers, uint16_t mask)
{
    Bytes b { 0x2E };
    add16(b, mask);
    for (int i = 0; i < 16; ++i) {
        const bool on = mask & (1u << i);
        // Each register takes 4 bytes with the upper two 0, and unselected ones are sent as 0, so
        // the message is always 1 + 2 + 64 = 67 bytes long.
        b.push_back(on ? uint8_t(registers[i]) : 0);
        b.push_back(on ? uint8_t(registers[i] >> 8) : 0);
        b.push_back(0);
        b.push_back(0);
    }
    exactWrite(d, b);
    return 0;
}
int sReadEemRegisters(D d, uint16_t first, int count, uint32_t* values)
{
    if (count < 0 || count > 32)
        return 1;
    Bytes b { 0x2F };
    add16(b, first);
    add16(b, uint32_t(count));
    const Bytes r = request(d, b, uint32_t(count) * 4);
    // Full 32-bit values here, built from two little-endian halves: the bytes 78 56 34 12 give
    // 0x12345678.
    for (int i = 0; i < count; ++i)
        values[i] = uint32_t(le16(r, size_t(4 * i))) | uint32_t(le16(r, size_t(4 * i + 2))) << 16;
    return 0;
}
int sWriteEemRegisters(D d, uint16_t first, int count, const uint32_t* values)
{
    if (count < 0 || count > 32)
        return 1;
    Bytes b { 0x30 };
    add16(b, first);
    add16(b, uint32_t(count));
    for (int i = 0; i < count; ++i)
        add32(b, values[i]);
    exactWrite(d, b);
    return 0;
}
int sModifyEemRegister(D d, uint16_t number, uint32_t keep, uint32_t set)
{
    Bytes b { 0x31 };
    add16(b, number);
    add16(b, keep & 0xFFFF);
    add16(b, set & 0xFFFF);
    exactWrite(d, b);
    return 0;
}
int sReadWord(D d, uint16_t address, uint16_t* value)
{
    Bytes b { 0x32 };
    add16(b, address);
    // One result byte precedes the word, so the value starts at offset 1.
    const Bytes r = request(d, b, 3);
    *value = le16(r, 1);
    return r[0];
}
int sWriteWord(D d, uint16_t address, uint16_t value)
{
    Bytes b { 0x33 };
    add16(b, address);
    add16(b, value);
    return request(d, b, 1)[0];
}
int sReadBytes(D d, uint16_t address, uint16_t count, uint8_t* bytes)
{
    Bytes b { 0x34 };
    add16(b, address);
    add16(b, count);
    const Bytes r = request(d, b, count);
    std::copy(r.begin(), r.end(), bytes);
    return 1;
}
int sWriteBytes(D d, uint16_t address, uint16_t count, const uint8_t* bytes)
{
    Bytes b { 0x35 };
    add16(b, address);
    add16(b, count);
    exactWrite(d, b);
    // Header and data are separate writes, and an empty block sends the header alone.
    if (count)
        exactWrite(d, Bytes(bytes, bytes + count));
    return 1;
}
int sReadWords(D d, uint16_t address, uint16_t count, uint16_t* words)
{
    Bytes b { 0x36 };
    add16(b, address);
    add16(b, count);
    exactWrite(d, b);
    // The adapter gets one request for the whole range, and its answer is taken two bytes at a
    // time.
    for (uint16_t i = 0; i < count; ++i)
        words[i] = le16(exactRead(d, 2), 0);
    return 1;
}
// The words follow in writes of at most 256 words.
void sendWords(D d, uint8_t code, uint16_t address, uint16_t count, const uint16_t* words)
{
    Bytes b { code };
    add16(b, address);
    add16(b, count);
    exactWrite(d, b);
    for (uint16_t done = 0; done < count;) {
        // 600 words go out as 256, 256 and 88. The piece never exceeds what is left, so done stops
        // exactly at count and cannot wrap in its 16 bits.
        const uint16_t piece = uint16_t(std::min<int>(256, count - done));
        Bytes data;
        for (uint16_t i = 0; i < piece; ++i)
            add16(data, words[done + i]);
        exactWrite(d, data);
        done = uint16_t(done + piece);
    }
}
int sWriteWords(D d, uint16_t address, uint16_t count, const uint16_t* words)
{
    sendWords(d, 0x37, address, count, words);
    return 1;
}
int sWriteFlashWords(D d, uint16_t address, uint16_t count, const uint16_t* words)
{
    sendWords(d, 0x39, address, count, words);
    return 1;
}
int sEraseFlash(D d, uint16_t mode, uint16_t address, uint32_t strobes)
{
    Bytes b { 0x38 };
    add16(b, mode);
    add16(b, address);
    // The strobe count is sent with all 32 bits, unlike the count in pStrobeTclk. The adapter's
    // one-byte reply becomes the result.
    add32(b, strobes);
    return request(d, b, 1)[0];
}
int sVerifyPsa(D d, uint16_t address, uint16_t count, const uint16_t* words)
{
    Bytes b { 0x3A };
    add16(b, address);
    add16(b, count);
    return le16(request(d, b, 2), 0) == msp430d::psaSignature(address, count, words) ? 1 : 0;
}
int sBeginFlashBlockWrite(D d)
{
    const uint32_t registers[16] = {};
    // Loads register 0 with 0 before the start command, as in the packet transport, but through
    // the table's own entry, so a replaced writeRegisters is used here too.
    d->writeRegisters(d, registers, 0x0001);
    command(d, 0x3B);
    return 1;
}
int sWriteFlashBlocks(D d, uint16_t address, const uint16_t* words, uint16_t blocks)
{
    Bytes b { 0x3C };
    add16(b, address);
    // The length is in bytes, 64 per block, and must fit 16 bits, which allows at most 1023
    // blocks.
    add16(b, uint32_t(blocks) * 64);
    exactWrite(d, b);
    Bytes data;
    for (uint32_t i = 0; i < uint32_t(blocks) * 32; ++i)
        add16(data, words[i]);
    if (!data.empty())
        exactWrite(d, data);
    return 1;
}
int sEndFlashWrite(D d)
{
    command(d, 0x3D);
    return 1;
}

} // namespace

void initUsbPacketDriver(Msp430dDriver* d)
{
    // Must run before the assignments, since it fills every entry. Those not replaced below, such
    // as eraseFlash, enterDebugState and resetCpu, remain generic and work through this
    // transport's primitives.
    initDefaultDriver(d);
    d->link = nullptr;
    // Null, not the failing default, marks these two operations as absent, so callers have to test
    // the pointers before using them.
    d->enterSpyBiWireJtag = nullptr;
    d->setTest = nullptr;
    d->open = pOpen;
    d->close = pClose;
    d->setTdi = pSetTdi;
    d->setTms = pSetTms;
    d->setTck = pSetTck;
    d->readTdo = pReadTdo;
    d->setTargetPower = pSetTargetPower;
    d->setRst = pSetRst;
    d->setTclk = pSetTclk;
    d->readTclk = pReadTclk;
    d->strobeTclk = pStrobeTclk;
    d->readTargetVoltage = pReadTargetVoltage;
    d->irShift = pIrShift;
    d->irShiftCapture = pIrShiftCapture;
    d->drShift16 = pDrShift16;
    d->drShift16Capture = pDrShift16Capture;
    d->drShift8 = pDrShift8;
    d->drShift8Capture = pDrShift8Capture;
    d->resetTap = pResetTap;
    d->isFuseBlown = pIsFuseBlown;
    d->writeWord = pWriteWord;
    d->readWord = pReadWord;
    d->writeWords = pWriteWords;
    d->readWords = pReadWords;
    d->writeBytes = pWriteBytes;
    d->readBytes = pReadBytes;
    d->beginFlashBlockWrite = pBeginFlashBlockWrite;
    d->endFlashWrite = pEndFlashWrite;
    d->writeFlashBlocks = pWriteFlashBlocks;
    d->writeFlashWords = pWriteFlashWords;
    d->eraseAllFlash = pEraseAllFlash;
    d->verifyPsa = pVerifyPsa;
    d->haltCpu = pHaltCpu;
    d->setReadMode = pSetReadMode;
    d->setInstructionFetch = pSetInstructionFetch;
    d->executeInstructions = pExecuteInstructions;
    d->readEemRegisters = pReadEemRegisters;
    d->writeEemRegisters = pWriteEemRegisters;
    d->modifyEemRegister = pModifyEemRegister;
    d->readRegisters = pReadRegisters;
    d->writeRegisters = pWriteRegisters;
    d->setStatus = pSetStatus;
    d->setDeviceOptions = pSetDeviceOptions;
}

void initUsbStreamDriver(Msp430dDriver* d)
{
    // Here eraseFlash, enterDebugState and resetCpu are replaced by adapter commands, while
    // eraseAllFlash, executeInstructions and setStatus keep their defaults, the reverse of the
    // packet transport.
    initDefaultDriver(d);
    d->link = nullptr;
    d->enterSpyBiWireJtag = nullptr;
    d->setTest = nullptr;
    d->open = sOpen;
    d->close = sClose;
    d->setTdi = sSetTdi;
    d->setTms = sSetTms;
    d->setTck = sSetTck;
    d->readTdo = sReadTdo;
    d->setTargetPower = sSetTargetPower;
    d->setRst = sSetRst;
    d->setTclk = sSetTclk;
    d->readTclk = sReadTclk;
    d->strobeTclk = sStrobeTclk;
    d->readTargetVoltage = sReadTargetVoltage;
    d->irShift = sIrShift;
    d->irShiftCapture = sIrShiftCapture;
    d->drShift16 = sDrShift16;
    d->drShift16Capture = sDrShift16Capture;
    d->drShift8 = sDrShift8;
    d->drShift8Capture = sDrShift8Capture;
    d->resetTap = sResetTap;
    d->isFuseBlown = sIsFuseBlown;
    d->writeWord = sWriteWord;
    d->readWord = sReadWord;
    d->writeWords = sWriteWords;
    d->readWords = sReadWords;
    d->writeBytes = sWriteBytes;
    d->readBytes = sReadBytes;
    d->beginFlashBlockWrite = sBeginFlashBlockWrite;
    d->endFlashWrite = sEndFlashWrite;
    d->writeFlashBlocks = sWriteFlashBlocks;
    d->writeFlashWords = sWriteFlashWords;
    d->eraseFlash = sEraseFlash;
    d->verifyPsa = sVerifyPsa;
    d->haltCpu = sHaltCpu;
    d->setReadMode = sSetReadMode;
    d->enterDebugState = sEnterDebugState;
    d->setInstructionFetch = sSetInstructionFetch;
    d->resetCpu = sResetCpu;
    d->readEemRegisters = sReadEemRegisters;
    d->writeEemRegisters = sWriteEemRegisters;
    d->modifyEemRegister = sModifyEemRegister;
    d->readRegisters = sReadRegisters;
    d->writeRegisters = sWriteRegisters;
    d->setDeviceOptions = sSetDeviceOptions;
}
