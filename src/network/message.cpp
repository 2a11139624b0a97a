/*
 * Packs integers, byte runs and strings into a message and takes them out again; the stream
 * carries no types, so the reader must ask for the same widths in the same order. With oob set,
 * values are whole raw numbers of 8, 16 or 32 bits. Otherwise the odd low bits go plain and each
 * further 8 bits become a word of the static Huffman code. Writers meet in writeValue and readers
 * in readValue, which pick the mode. A lack of room while writing sets hasOverflowed, and reads
 * beyond the end yield zeros, or -1 from the checked readers.
 */
#include "network/message.h"

#include "core/error.h"
#include "core/limits.h"
#include "core/print.h"
#include "network/static_code.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

// The largest raw value takes 4 bytes and writeRaw makes no check of its own. Even a single bit is
// refused when fewer than 4 bytes are left.
constexpr int WRITE_MARGIN = 4;

// A value takes at most 48 bits of the stream and starts at most 7 bits into a byte, so one word always holds it.
using bitWindow_t = uint64_t;
constexpr int WINDOW_BYTES = sizeof(bitWindow_t);

namespace {

struct decodedByte_t {
    uint8_t value;
    uint8_t length;
};

} // namespace

// Indexed by the next bits of the stream. The word that stands for no byte reads as 0 and takes one bit more with it.
static constexpr auto decodeTable = [] {
    std::array<decodedByte_t, 1 << MAX_STATIC_CODE_BITS> table{};
    table.fill({0, MAX_STATIC_CODE_BITS + 1});
    for (int value = 0; value < 256; ++value) {
        const huffCode_t word = staticHuffmanCode[value];
        // Fills every index whose low bits are the word, whatever follows it in the stream: code 5
        // of length 3 goes to 5, 13, 21 and so on.
        for (size_t index = word.code; index < table.size(); index += size_t{1} << word.length)
            table[index] = {static_cast<uint8_t>(value), static_cast<uint8_t>(word.length)};
    }
    return table;
}();

static constexpr bitWindow_t lowBits(bitWindow_t word, int count)
{
    return word & ((bitWindow_t{1} << count) - 1);
}

static constexpr bool isValidWidth(int bits)
{
    return bits != 0 && bits >= -31 && bits <= 32;
}

// Raw mode has no partial bytes, so a width such as 1 or 10 raises an error there.
static int rawByteCount(int width)
{
    if (width != 8 && width != 16 && width != 32)
        Com_RaiseError(ERRLVL_DROP, "can't read %d bits\n", width);
    return width / 8;
}

void MSG_InitBuffer(msg_t& msg, std::span<uint8_t> buffer)
{
    msg = {.buffer = buffer.data(), .capacity = static_cast<int32_t>(buffer.size())};
}

void MSG_InitBufferOOB(msg_t& msg, std::span<uint8_t> buffer)
{
    MSG_InitBuffer(msg, buffer);
    // Set after the call, which overwrites the whole struct.
    msg.oob = true;
}

void MSG_Reset(msg_t& msg)
{
    msg.usedBytes = 0;
    msg.hasOverflowed = false;
    msg.bitOffset = 0;
}

// bitOffset also advances in raw mode, so coded values continue right behind the raw ones: after
// one raw 32-bit value the next goes in at bit 32.
void MSG_SetBitMode(msg_t& msg)
{
    msg.oob = false;
}

void MSG_StartReadOOB(msg_t& msg)
{
    msg.readOffset = 0;
    msg.bitOffset = 0;
    msg.oob = true;
}

void MSG_Copy(msg_t& dest, std::span<uint8_t> area, const msg_t& source)
{
    const auto areaSize = static_cast<int32_t>(area.size());
    if (areaSize < source.usedBytes)
        Com_RaiseError(ERRLVL_DROP, "MSG_Copy: can't copy into a smaller msg_t buffer");
    std::ranges::copy(MSG_Contents(source), area.begin());
    dest = source;
    // The assignment also copied the source's buffer pointer, so it is aimed at the new area only
    // now.
    dest.buffer = area.data();
    dest.capacity = std::min(dest.capacity, areaSize);
}

static void writeRaw(msg_t& msg, uint32_t value, int width)
{
    const int count = rawByteCount(width);
    std::memcpy(msg.buffer + msg.usedBytes, &value, static_cast<size_t>(count));
    msg.usedBytes += count;
    msg.bitOffset += width;
}

// Also clears the rest of the last counted byte, so nothing stale is ever sent.
static inline void appendBits(msg_t& msg, bitWindow_t stream, int length)
{
    const int start = msg.bitOffset;
    const int firstByte = start >> 3;
    // Counts the byte that the next bit will go into, even while it is empty: 8 bits from bit 0
    // give 2 bytes. readCoded rounds readOffset the same way.
    const int usedBytes = ((start + length) >> 3) + 1;
    uint8_t* const dest = msg.buffer + firstByte;
    const bitWindow_t window = lowBits(*dest, start & 7) | stream << (start & 7);

    // Stores all 8 bytes, however short the value, so the test is for room in the buffer. Near its
    // end the other branch writes just the bytes needed.
    if (msg.capacity - firstByte >= WINDOW_BYTES) [[likely]] {
        std::memcpy(dest, &window, WINDOW_BYTES);
    } else if (usedBytes <= msg.capacity) {
        for (int i = 0; i < usedBytes - firstByte; ++i)
            dest[i] = static_cast<uint8_t>(window >> 8 * i);
    } else {
        // The value is dropped whole, and both positions stay at the end of the last one that
        // fitted.
        msg.hasOverflowed = true;
        return;
    }
    msg.bitOffset = start + length;
    msg.usedBytes = usedBytes;
}

// The bits beyond a multiple of 8 go first and plain. At width 10 the value 515 sends its low two
// bits, 3, and then the word for byte 128.
static inline void writeCoded(msg_t& msg, uint32_t value, int width)
{
    int length = width & 7;
    bitWindow_t stream = lowBits(value, length);
    for (int shift = length; shift < width; shift += 8) {
        const huffCode_t word = staticHuffmanCode[value >> shift & 0xFF];
        stream |= bitWindow_t{word.code} << length;
        length += word.length;
    }
    appendBits(msg, stream, length);
}

// Inlined so that each fixed width gets code of its own.
[[gnu::always_inline]] static inline void writeValue(msg_t& msg, int32_t value, int bits)
{
    if (msg.capacity - msg.usedBytes < WRITE_MARGIN)
        msg.hasOverflowed = true;
    else if (!isValidWidth(bits))
        Com_RaiseError(ERRLVL_DROP, "MSG_WriteBits: bad bits %i", bits);
    else if (msg.oob)
        writeRaw(msg, static_cast<uint32_t>(value), std::abs(bits));
    else
        writeCoded(msg, static_cast<uint32_t>(value), std::abs(bits));
}

void MSG_WriteBits(msg_t& msg, int32_t value, int bits)
{
    writeValue(msg, value, bits);
}

void MSG_WriteU8(msg_t& msg, int32_t value)
{
    writeValue(msg, value, 8);
}

void MSG_WriteInt16(msg_t& msg, int32_t value)
{
    writeValue(msg, value, 16);
}

void MSG_WriteInt32(msg_t& msg, int32_t value)
{
    writeValue(msg, value, 32);
}

void MSG_WriteBytes(msg_t& msg, byteSpan_t bytes)
{
    for (const uint8_t byte : bytes)
        writeValue(msg, byte, 8);
}

static void writeText(msg_t& msg, const char* text, size_t size, const char* tooLongWarning)
{
    std::string_view characters = text ? text : "";
    // The size includes the terminator. A text that does not fit is replaced by an empty one, not
    // cut short.
    if (characters.size() >= size) {
        Com_Print("%s", tooLongWarning);
        characters = {};
    }
    for (const char c : characters)
        MSG_WriteU8(msg, static_cast<uint8_t>(c) > 127 ? '.' : c);
    MSG_WriteU8(msg, 0);
}

void MSG_WriteString(msg_t& msg, const char* text)
{
    writeText(msg, text, MAX_STRING_CHARS, "MSG_WriteString: MAX_STRING_CHARS");
}

void MSG_WriteBigInfoString(msg_t& msg, const char* text)
{
    writeText(msg, text, BIG_STRING_CHARS, "MSG_WriteString: BIG_INFO_STRING");
}

// Zeros stand in for whatever lies beyond the bytes in use.
static inline bitWindow_t loadWindow(const msg_t& msg, int firstByte)
{
    // Negative once the position lies beyond the end, in which case the loop below adds nothing.
    const int available = std::min(msg.usedBytes, msg.capacity) - firstByte;
    bitWindow_t window = 0;
    if (available >= WINDOW_BYTES) [[likely]] {
        std::memcpy(&window, msg.buffer + firstByte, WINDOW_BYTES);
    } else {
        for (int i = 0; i < available; ++i)
            window |= bitWindow_t{msg.buffer[firstByte + i]} << 8 * i;
    }
    return window;
}

static uint32_t readRaw(msg_t& msg, int width)
{
    const bitWindow_t window = loadWindow(msg, msg.readOffset);
    msg.readOffset += rawByteCount(width);
    msg.bitOffset += width;
    return static_cast<uint32_t>(lowBits(window, width));
}

static inline uint32_t readCoded(msg_t& msg, int width)
{
    const bitWindow_t stream = loadWindow(msg, msg.bitOffset >> 3) >> (msg.bitOffset & 7);
    int length = width & 7;
    auto value = static_cast<uint32_t>(lowBits(stream, length));
    for (int shift = length; shift < width; shift += 8) {
        // Looks at as many bits as the longest word has, but only the length of the word found is
        // consumed.
        const decodedByte_t decoded = decodeTable[static_cast<size_t>(lowBits(stream >> length, MAX_STATIC_CODE_BITS))];
        value |= uint32_t{decoded.value} << shift;
        length += decoded.length;
    }
    msg.bitOffset += length;
    msg.readOffset = (msg.bitOffset >> 3) + 1;
    return value;
}

[[gnu::always_inline]] static inline int32_t readValue(msg_t& msg, int bits)
{
    const int width = std::abs(bits);
    const uint32_t value = msg.oob ? readRaw(msg, width) : readCoded(msg, width);
    // Moves the value's top bit to bit 31, so that the arithmetic shift back copies it downwards.
    // For -16 the shift is 16 and 0xFFFF becomes -1.
    const int signShift = bits < 0 ? 32 - width : 0;
    return static_cast<int32_t>(value << signShift) >> signShift;
}

// For 8 bits the -1 is unmistakable, as real values are 0 to 255. A signed 16-bit or a 32-bit read
// can also return a genuine -1.
[[gnu::always_inline]] static inline int32_t readChecked(msg_t& msg, int bits)
{
    const int32_t value = readValue(msg, bits);
    return MSG_ReadPastEnd(msg) ? -1 : value;
}

int32_t MSG_GetBits(msg_t& msg, int bits)
{
    if (!isValidWidth(bits))
        Com_RaiseError(ERRLVL_DROP, "MSG_GetBits: bad bits %i", bits);
    return readValue(msg, bits);
}

int32_t MSG_ReadU8(msg_t& msg)
{
    return readChecked(msg, 8);
}

int32_t MSG_ReadInt16(msg_t& msg)
{
    return readChecked(msg, -16);
}

int32_t MSG_ReadInt32(msg_t& msg)
{
    return readChecked(msg, 32);
}

void MSG_ReadBytes(msg_t& msg, std::span<uint8_t> dest)
{
    // Past the end of the message each byte becomes 255, the low bits of -1.
    for (uint8_t& byte : dest)
        byte = static_cast<uint8_t>(readChecked(msg, 8));
}

namespace {

struct textRules_t {
    bool asciiOnly;
    bool endsAtLineFeed;

    bool isTerminator(int c) const { return c == 0 || (endsAtLineFeed && c == '\n'); }
};

} // namespace

// Stores at most one character less than the buffer holds and ends the text at a terminator or at
// the end of the message, whichever comes first.
static const char* readText(msg_t& msg, std::span<char> dest, textRules_t rules)
{
    for (size_t length = 0; length + 1 < dest.size(); ++length) {
        const int c = MSG_ReadU8(msg);
        if (c < 0 || rules.isTerminator(c)) {
            dest[length] = '\0';
            return dest.data();
        }
        // Without '%' the text holds no conversions, should it be used as a printf format.
        dest[length] = c == '%' || (rules.asciiOnly && c > 127) ? '.' : static_cast<char>(c);
    }

    // A text that exactly fills the buffer must not leave its terminator to be read as the next value.
    if (msg_t ahead = msg; rules.isTerminator(MSG_ReadU8(ahead)))
        msg = ahead;
    // When the text was longer than the buffer, its remainder stays in the message and is what the
    // next read gets.
    dest.back() = '\0';
    return dest.data();
}

const char* MSG_ReadText(msg_t& msg)
{
    // The result lives here until the next call of this function overwrites it. The other two text
    // readers have buffers of their own.
    static char text[MAX_STRING_CHARS];
    return readText(msg, text, {.asciiOnly = true});
}

const char* MSG_ReadBigInfoString(msg_t& msg)
{
    static char text[BIG_STRING_CHARS];
    return readText(msg, text, {});
}

// The line feed is consumed but not stored.
const char* MSG_ReadTextLine(msg_t& msg)
{
    static char text[MAX_STRING_CHARS];
    return readText(msg, text, {.endsAtLineFeed = true});
}
