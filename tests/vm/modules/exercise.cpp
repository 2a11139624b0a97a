// A module that goes through what the tool chain must translate. Its native build is the reference for its bytecode.
#include "tests/vm/modules/exercise.h"

#include "sample/common/module.h"

#include <stdarg.h>

// The running hash that note() feeds. moduleMain() clears it before each digest command, and
// control() also changes it directly, so the order of the steps is part of the result.
static uint32_t digest;
// Kept from one command to the next, and not zero at the start: the first EXERCISE_COUNT_CALLS
// returns 101, the next 102.
static int calls = 100;

[[gnu::noinline]] static void note(uint32_t value)
{
    // Rotating and multiplying by an odd number lose no bits, so an earlier difference is not
    // wiped out by equal values that follow.
    digest = (digest << 5 | digest >> 27) * 2654435761u + value;
}

static void noteFloat(float value)
{
    note(static_cast<uint32_t>(toWord(value)));
}

static void noteBytes(const void* bytes, size_t count)
{
    for (size_t index = 0; index < count; index++)
        note(static_cast<const uint8_t*>(bytes)[index]);
}

static void integers(int32_t a, int32_t b)
{
    const uint32_t x = a, y = b, count = y & 31;
    const uint32_t results[] = {x + y, x - y, x * y, x & y, x | y, x ^ y, ~x, -x, x << count, x >> count};
    for (const uint32_t result : results)
        note(result);
    note(a >> count);
    // With a count of 0 the mask makes the left shift 0 too, where a shift by 32 would be
    // undefined.
    note(x >> count | x << (-count & 31));
    note(static_cast<int8_t>(a) + static_cast<int16_t>(b));
    // Each comparison has its own bit. Signed and unsigned ones see the same words: for a = -1 and
    // b = 0, a < b holds but x < y does not.
    note((a < b) + 2 * (x < y) + 4 * (a >= 7) + 8 * (y >= 7) + 16 * (a == b) + 32 * !a);
    note(a > b ? a : b);
    note(x < y ? x : y);
    note(a / 7 + a % 16);
    // Leaves out division by zero, and by -1, which overflows for the lowest int32_t.
    if (b > 0 || b < -1) {
        note(a / b);
        note(a % b);
        note(x / y + x % y);
    }
}

static void floats(int32_t a, int32_t b)
{
    // The added half keeps y from being zero, so x / y is finite. The remainders keep x * y below
    // 1.5 million, so it fits the int32_t it is converted to further down.
    const float x = static_cast<float>(a % 10000) / 7, y = static_cast<float>(b % 1000) + 0.5f;
    const float results[] = {x + y, x - y, x * y, x / y, -x, __builtin_fabsf(x), __builtin_copysignf(x, y)};
    for (const float result : results)
        noteFloat(result);
    noteFloat(x < y ? x : y);
    noteFloat(x > 100 ? 100 : x);
    noteFloat(y < -100 ? -100 : y);
    noteFloat(static_cast<float>(static_cast<uint32_t>(a)));
    note(static_cast<int32_t>(x * y));
    // Without its low nine bits the number has at most 23 significant ones, so a float holds it
    // exactly. 0xFFFFFFFF would round up to 2^32, which no uint32_t can hold.
    note(static_cast<uint32_t>(static_cast<float>(static_cast<uint32_t>(b) & ~0x1FFu)));
    if (!(x <= y))
        note(1);
    note((x > y) + 2 * (x >= 1) + 4 * (x != y));
}

static void wide(int32_t a, int32_t b)
{
    // Made unsigned before it is widened, a spreads no sign bits into x, while b keeps its sign in
    // y.
    const uint64_t x = uint64_t{static_cast<uint32_t>(a)} << 29 ^ static_cast<uint32_t>(b), y = int64_t{b} * 100003;
    const uint64_t results[] = {x + y, x - y, x * y, x >> 7, y >> 40, x << 33, a & 1 ? x : y, x << 8 | x >> 56};
    noteBytes(results, sizeof results);
    note(static_cast<uint32_t>(static_cast<int64_t>(y) >> 9) + static_cast<uint32_t>(static_cast<int64_t>(y) >> 50));
    note((x == y) + 2 * (x != 0));

    // The optimiser sums this with a 33-bit product.
    uint32_t sum = 0;
    // The 16-bit bound limits the rounds to 65535: a = 0x10005 sums 0 to 4 and gives 10.
    for (uint32_t term = 0; term < static_cast<uint16_t>(a); term++)
        sum += term;
    note(sum);
}

namespace {

struct [[gnu::packed]] oddRecord_t {
    uint8_t first;
    uint32_t word;
    int16_t half;
    int8_t small;
};

struct body_t {
    float origin[3];
    int32_t counts[5];
};

struct shape_t {
    virtual uint32_t measure(uint32_t size) const = 0;
};

struct square_t : shape_t {
    uint32_t measure(uint32_t size) const override { return size * size; }
};

struct line_t : shape_t {
    uint32_t measure(uint32_t size) const override { return size + 1; }
};

} // namespace

[[gnu::noinline]] static body_t moved(body_t body, int32_t by)
{
    // Changes the callee's copy, not the caller's record. The mask gives 0 to 3 for a negative
    // number too.
    body.counts[by & 3] ^= by;
    body.origin[1] += 2;
    return body;
}

static void records(int32_t a, int32_t b)
{
    // Kept between calls, so this digest also depends on the calls before it.
    static oddRecord_t odd[5];
    odd[a & 3] = {1, static_cast<uint32_t>(a), static_cast<int16_t>(b), static_cast<int8_t>(b)};
    odd[4] = odd[b & 3];
    noteBytes(odd, sizeof odd);
    note(odd[b & 3].word + odd[b & 3].half + odd[b & 3].small);

    body_t bodies[40] = {};
    bodies[a & 31] = moved({{1, 2, 3}, {a, b, 6, 7, 8}}, b);
    char text[] = "...............a text that is copied to an odd place";
    __builtin_memcpy(text + (a & 7), "thirteen char", 13);
    // The two ranges overlap in all but one byte, so memcpy would not do. At most 27 bytes move,
    // which stays inside the text.
    memmove(text + 1, text, 20 + (b & 7));
    noteBytes(bodies, sizeof bodies);
    noteBytes(text, sizeof text);
}

[[gnu::noinline]] static uint32_t sumOf(int count, ...)
{
    va_list terms;
    va_start(terms, count);
    uint32_t sum = 0;
    while (count-- > 0)
        sum = sum * 3 + va_arg(terms, uint32_t);
    va_end(terms);
    return sum;
}

// Deeper than the interpreter's operand stack.
[[gnu::noinline]] static uint32_t descend(uint32_t depth)
{
    return depth == 0 ? 1 : (descend(depth - 1) ^ depth) * 3;
}

static void control(int32_t a, int32_t b)
{
    for (uint32_t step = 0; step < 12; step++) {
        // step is unsigned, so the sum is too and the remainder is not negative. Twelve steps
        // reach all eleven remainders unless the sum wraps.
        switch ((a + step) % 11) {
        case 0: note(7); [[fallthrough]];
        case 1: note(b); break;
        case 2: continue;
        case 3: digest ^= step; break;
        case 4: digest += 9; [[fallthrough]];
        case 6: digest *= 5; break;
        default: note(step);
        }
        note(0);
    }

    static constexpr square_t square;
    static constexpr line_t line;
    // The volatile pointers must be loaded at run time, so the call below has to go through the
    // virtual table.
    static const shape_t* volatile shapes[] = {&square, &line};
    static void (*const steps[])(int32_t, int32_t) = {integers, floats, wide};
    note(shapes[a & 1]->measure(b));
    // The cast keeps the index in 0 to 2 for a negative b. The chosen function adds to the current
    // digest, with the arguments swapped.
    steps[static_cast<uint32_t>(b) % 3](b, a);
    note(sumOf(3, a, b, 5) + descend(600 + (a & 15)));
}

static void library(int32_t a, int32_t b)
{
    char text[16];
    note(sysCall<char*>(HOST_STR_COPY, text, &"abcdefgh"[a & 7], sizeof text) == text);
    noteBytes(text, sizeof text);
    noteFloat(sysCall<float>(HOST_SIN, static_cast<float>(b % 100)));
    noteFloat(__builtin_sqrtf(static_cast<float>(a & 0xFFFF)));
}

[[gnu::noinline]] static int askHost(int question)
{
    // Fills the frame with 512 bytes that must outlive the host call: the 1 is read back
    // afterwards, so a damaged frame shows in the result.
    volatile int ballast[128];
    ballast[question & 127] = 1;
    const int answer = sysCall(HOST_ASK, question);
    return answer + ballast[question & 127];
}

word_t moduleMain(int command, const int (&arguments)[MODULE_ARGUMENTS])
{
    // In the order of the first commands, which index it. A new digest needs its place in both.
    static void (*const digests[EXERCISE_DIGESTS])(int32_t, int32_t) = {integers, floats,  wide,
                                                                        records,  control, library};
    if (command < EXERCISE_DIGESTS) {
        digest = 0;
        digests[command](arguments[0], arguments[1]);
        return static_cast<int32_t>(digest);
    }

    switch (command) {
    case EXERCISE_WEIGH_ARGUMENTS: {
        int weighed = 0;
        // Gives each argument its own decimal place, so a swapped or lost one shows: 1, 2, 3 would
        // give 123.
        for (const int argument : arguments)
            weighed = weighed * 10 + argument;
        return weighed;
    }
    case EXERCISE_COUNT_CALLS: return ++calls;
    case EXERCISE_NAME: return arguments[0] ? toWord("exercise") : 0;
    case EXERCISE_ASK_HOST: return askHost(arguments[0]);
    case EXERCISE_MANY_WORDS: {
        const int numbers[] = {20, 300};
        char buffer[8];
        // Mixes pointers, a null, a float, a bool and integers in one long call. The sum is
        // doubled below so that a half survives the conversion: 10.5 gives 21. buffer starts
        // unset, so its first byte is the host's to write.
        const float sum = sysCall<float>(HOST_MANY_WORDS, "four", nullptr, -1, 0.5f, numbers, 2, buffer, sizeof buffer,
                                         true, 1, numbers, 4000, 50000, 600000, 7000000);
        return static_cast<int>(sum * 2) + buffer[0];
    }
    }
    return -1;
}
