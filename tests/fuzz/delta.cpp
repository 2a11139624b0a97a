// The readers of commands, states and texts. An entity that has been read must also survive being sent on.
#include "network/delta.h"
#include "core/limits.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/test_message.h"

// Reads an input as a repeating series of input command, player state, entity and text until the
// message runs out. Each entity is written to a second message and read back, twice over, and the
// two results must agree byte for byte. A drop error from any reader ends the input quietly,
// because the whole loop runs inside dropText.
static std::vector<bytes_t> setUp(testEngine_t& engine)
{
    engine.boot();
    cl_shownet = Cvar_Get("cl_shownet", "4", 0);

    const netEntityState_t entity{.entityNumber = 7, .origin = {1, 2.5f}, .frame = 3};
    testMessage_t msg;
    // These four writes keep to the order of the reads in run, and the key 1 is the one used
    // there.
    MSG_WriteInputCmdDeltaKeyed(msg, 1, {}, {1000, {1, 2, 3}, 4, 5, 6, 7, 8});
    MSG_WritePlayerDelta(msg, nullptr, {.origin = {1, 2.5f}, .PS_STATS = {1}, .PS_POWERUPS = {2}, .loopSound = 3});
    MSG_WriteDeltaEntity(msg, nullptr, &entity, true);
    MSG_WriteString(msg, "a text");
    return {msg.bytes()};
}

static netEntityState_t readEntity(msg_t& msg)
{
    netEntityState_t entity;
    // The entity number is an argument of the call, so it is taken off the message before the
    // delta that follows it.
    MSG_ReadEntityDelta(msg, {}, entity, MSG_GetBits(msg, ENTITY_NUMBER_BITS));
    return entity;
}

static netEntityState_t sentOn(const netEntityState_t& entity)
{
    testMessage_t msg(512);
    MSG_WriteDeltaEntity(msg, nullptr, &entity, true);
    return readEntity(msg.rewind());
}

static void run(testEngine_t&, byteSpan_t input)
{
    testMessage_t msg(input);
    inputCmd_t command{.cmdTime = INT32_MAX};
    netPlayerState_t player{};
    dropText([&] {
        while (!MSG_ReadPastEnd(msg)) {
            MSG_ReadInputCmdDeltaKeyed(msg, 1, command, command);
            MSG_ReadPlayerDelta(msg, &player, player);
            // The first sending turns -0.0 into 0.0.
            const netEntityState_t entity = sentOn(readEntity(msg));
            // Comparing bytes instead of values lets a NaN count as equal to itself.
            if (!std::ranges::equal(Bytes_Of(entity), Bytes_Of(sentOn(entity))))
                std::abort();
            MSG_ReadText(msg);
        }
    });
}

FUZZ_TARGET(delta, setUp, run);
