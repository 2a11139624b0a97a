/*
 * Runs one of four small workloads, chosen by command, and returns a number that depends on the
 * work, so that the work cannot be dropped as unused. moduleMain passes the first argument on as
 * the seed. Two of the kernels keep static buffers but fill them afresh before reading them, so a
 * seed gives the same result however often it is run.
 */
#include "bench/modules/kernels.h"

#include "sample/common/module.h"

static int integerLoop(uint32_t state)
{
    uint32_t sum = 0;
    for (uint32_t step = 0; step < 20000; step++) {
        state = state * 1664525 + 1013904223;
        sum += (state >> 16 ^ step) & 1023;
        sum ^= sum << 3;
    }
    return static_cast<int>(sum);
}

namespace {

struct vector_t {
    float x, y, z;

    vector_t operator+(vector_t v) const { return {x + v.x, y + v.y, z + v.z}; }
    vector_t operator*(float scale) const { return {x * scale, y * scale, z * scale}; }
    float dot(vector_t v) const { return x * v.x + y * v.y + z * v.z; }
};

} // namespace

// Particles fall and bounce on a slope.
static int vectorMath(int seed)
{
    static struct {
        vector_t origin, velocity;
    } particles[128];
    constexpr vector_t GRAVITY = {0, 0, -8}, SLOPE = {0.6f, 0, 0.8f};

    for (auto& particle : particles) {
        const auto spread = static_cast<float>(seed++ & 63);
        particle = {{spread, 1, 50}, {3, spread, 9}};
    }
    float energy = 0;
    for (int frame = 0; frame < 64; frame++) {
        for (auto& [origin, velocity] : particles) {
            velocity = velocity + GRAVITY;
            origin = origin + velocity * 0.05f;
            // SLOPE has length 1, so a speed of -8 along it becomes -8 + 1.5 * 8 = 4: the bounce
            // keeps half.
            if (origin.dot(SLOPE) < 0)
                velocity = velocity + SLOPE * (-1.5f * velocity.dot(SLOPE));
            energy += velocity.dot(velocity);
        }
    }
    return static_cast<int>(toWord(energy));
}

// The result is not a sum of the two calls', which an optimiser would turn into a loop.
[[gnu::noinline]] static uint32_t branchOut(uint32_t depth, uint32_t value)
{
    if (depth < 2)
        return value;
    // The second call starts from this result, so the two cannot be swapped. branchOut(2, 5) gets
    // 6 from both, and (6 ^ 6) * 3 + 1 = 1.
    const uint32_t left = branchOut(depth - 1, value + 1);
    return (left ^ branchOut(depth - 2, left)) * 3 + 1;
}

// A histogram of a buffer, then a walk through it.
static int memoryWork(uint32_t seed)
{
    static uint8_t bytes[16384];
    static uint32_t counts[256];
    memset(counts, 0, sizeof counts);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>((seed = seed * 69069 + 1) >> 24);
    for (const uint8_t byte : bytes)
        counts[byte]++;

    uint32_t sum = 0;
    // 37 shares no factor with 16384, so the walk visits each byte once, in steps that jump ahead.
    for (uint32_t index = 0; index < sizeof bytes; index++)
        sum += counts[bytes[index * 37 % sizeof bytes]];
    return static_cast<int>(sum);
}

word_t moduleMain(int command, const int (&arguments)[MODULE_ARGUMENTS])
{
    switch (command) {
    case KERNEL_INTEGERS: return integerLoop(arguments[0]);
    case KERNEL_VECTORS: return vectorMath(arguments[0]);
    case KERNEL_CALLS: return static_cast<int>(branchOut(20, arguments[0]));
    default: return memoryWork(arguments[0]);
    }
}
