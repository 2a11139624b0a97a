// The bot library as the game module reaches it, in each kind of module: the sample files, the item bay with its links,
// and canaries round whatever a call may write. Expected records are compared byte for byte.
#pragma once

#include "botlib/botlib.h"
#include "tests/botlib/sample_files.h"
#include "tests/server/fixture.h"
#include "tests/support/printers.h"

#include <set>

class botCallTest_t : public serverTest_t, public testing::WithParamInterface<int> {
protected:
    static constexpr uint8_t UNWRITTEN = 0x55;
    static constexpr int32_t UNWRITTEN_WORD = 0x55555555;

    void SetUp() override
    {
        putSampleBotFiles(engine);
        const navigableMap_t bay = writeNavigableMap(itemBay(), ITEM_BAY_AREAS);
        engine.putFile("maps/bay.bsp", bay.bsp);
        engine.putFile("maps/bay.aas", bay.aas);
        start("+set probe_bots 2 +set vm_game " + std::to_string(GetParam()), "bay");
        for (int frame = 0; frame < 100 && !call(GTRAP_AAS_WORLD_READY); frame++)
            call(GTRAP_BOTLIB_FRAME, {1.0f});
        ASSERT_TRUE(call(GTRAP_AAS_WORLD_READY));
    }

    // Room for an output, between two canaries.
    template <typename T>
    T* guarded(size_t count = 1)
    {
        const size_t size = sizeof(T) * count;
        uint8_t* const block = probeScratch(size + 2 * CANARY_BYTES);
        std::fill_n(block, size + 2 * CANARY_BYTES, UNWRITTEN);
        canaries.insert(canaries.end(), {block, block + CANARY_BYTES + size});
        return reinterpret_cast<T*>(block + CANARY_BYTES);
    }

    int32_t call(int number, const std::vector<callWord_t>& arguments = {})
    {
        called.insert(number);
        const int32_t result = gameCall(number, arguments);
        for (const uint8_t* canary : canaries)
            EXPECT_EQ(bytes_t(canary, canary + CANARY_BYTES), bytes_t(CANARY_BYTES, UNWRITTEN)) << "call " << number;
        return result;
    }

    float floatCall(int number, const std::vector<callWord_t>& arguments = {})
    {
        return std::bit_cast<float>(call(number, arguments));
    }

    // Each pair is the first and the last of a run of numbers.
    void expectCalled(std::initializer_list<std::pair<int, int>> runs) const
    {
        for (const auto& [first, last] : runs) {
            for (int number = first; number <= last; number++)
                EXPECT_TRUE(called.contains(number)) << "call " << number << " was left out";
        }
    }

    template <typename T>
    static bytes_t bytesOf(const T& record)
    {
        return {Bytes_Of(record).begin(), Bytes_Of(record).end()};
    }

private:
    static constexpr size_t CANARY_BYTES = 16;

    std::vector<const uint8_t*> canaries;
    std::set<int> called;
};

inline const auto EACH_MODULE_KIND = testing::Values(VM_NATIVE, VM_INTERPRETED, VM_COMPILED);
