/*
 * Passes each entry call of a probe module on. Asking for the memory returns its address, other
 * calls may first make the system call stored there, and the module's own runEntry answers the
 * rest. A printed line is built whole in a local buffer before it goes to the module's print call.
 */
#include "tests/client/modules/probe_module.h"

clientProbe_t memory;

static char* append(char* end, const char* text)
{
    while (*text)
        *end++ = *text++;
    return end;
}

static char* append(char* end, uint32_t number)
{
    if (number >= 10)
        end = append(end, number / 10);
    *end++ = static_cast<char>('0' + number % 10);
    return end;
}

void printLine(const char* text, const int* numbers, int count)
{
    char line[2 * BIG_STRING_CHARS];
    char* end = append(append(append(line, MODULE_NAME), ": "), text);
    for (int index = 0; index < count; index++) {
        const auto bits = static_cast<uint32_t>(numbers[index]);
        // Negated as unsigned, even the lowest int prints right: -2147483648 becomes 2147483648.
        end = numbers[index] < 0 ? append(append(end, " -"), -bits) : append(append(end, " "), bits);
    }
    *append(end, "\n") = '\0';
    sysCall(PRINT_CALL, line);
}

static void makeStoredCall()
{
    word_t w[12];
    // With pointerWords at 4, w[2] alone becomes an address.
    for (int index = 0; index < 12; index++)
        w[index] = memory.callWords[index] + (memory.pointerWords >> index & 1 ? toWord(&memory) : 0);
    memory.callResult =
        sysCall(static_cast<int>(w[0]), w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11]);
}

word_t moduleMain(int command, const int (&arguments)[MODULE_ARGUMENTS])
{
    if (command == PROBE_ENTRY_MEMORY)
        return toWord(&memory);
    if (command == PROBE_ENTRY_CALL || (memory.callAtEntries >> command & 1))
        makeStoredCall();
    return command == PROBE_ENTRY_CALL ? 0 : runEntry(command, arguments);
}
