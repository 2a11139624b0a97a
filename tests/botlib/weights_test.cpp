// Fuzzy weights, their breeding, and the choice of whom to breed.
#include "botlib/ai/weights.h"
#include "core/random.h"
#include "tests/botlib/mind_fixture.h"

#include <set>

class Weights : public mindFixture_t {
protected:
    // Each from a file of its own.
    weightsPtr_t load(const std::string& text)
    {
        // A fresh name for each text matters because cached sets are found by file name: a reused
        // name could return the set of an earlier text.
        const std::string name = "w" + std::to_string(++files);
        put(name, text);
        return Weight_Load(name.c_str());
    }

    static std::array<float, 3> numbersOf(const fuzzyNode_t& node) { return {node.weight, node.minimum, node.maximum}; }

    // Counts the files written and so also names the last one; the cache test reads it to bound
    // its loop.
    int files = 0;
};

TEST_F(Weights, TheFirstCaseAboveTheValueCounts)
{
    const auto set = load(R"(
        weight "steps" switch (1) { case 5: return 10; case 10: return 20; default: return 30; }
        weight "shadowed" switch (1) { default: return 1; case 5: return 2; }
        weight "open" switch (1) { case 5: return 3; }
        weight "nested" switch (0) { case 1: return 4; default: switch (1) { case 9: return 5; default: return 6; } }
        weight "outside" switch (2) { case 1: switch (0xFFFFFFFF) { case 1: return 7; default: return 0; } }
        weight "negative" return -3;)");
    EXPECT_THAT(botHost.prints, AllOf(HasSubstr("switch without default"), HasSubstr("negative value set to zero")));
    // A case counts when the value is below its number: 5 is not below 5, so "steps" goes on to
    // case 10 and gives 20, and 10 reaches the default. A default placed first takes everything,
    // and a switch that matches nothing gives 0.
    const std::tuple<const char*, int32_t, float> cases[] = {
        {"steps", -7, 10},      {"steps", 5, 20},   {"steps", 9, 20},  {"steps", 10, 30},
        {"steps", 1000000, 30}, {"shadowed", 0, 1}, {"open", 5, 0},    {"nested", 8, 5},
        {"nested", 9, 6},       {"outside", 50, 7}, {"negative", 0, 0}};
    for (const auto& [name, value, weight] : cases) {
        // The span covers two of the three entries. Index 2 and index 0xFFFFFFFF lie outside and
        // must read as 0, which is below 1 and gives "outside" its 7; reading the 99 would give 0.
        const int32_t entries[] = {1, value, 99};
        EXPECT_EQ(Weight_Eval({std::span(entries, 2)}, *set, Weight_Find(*set, name)), weight) << name << value;
    }
    EXPECT_EQ(Weight_Find(*set, "Steps"), NO_WEIGHT);
}

TEST_F(Weights, BalancesAreDrawnExceptInsideALaterCaseAndNothingIsAllocated)
{
    const auto set = load(R"(
        #define INNER switch (0) { default: return balance(5, 2, 10); }
        weight "w" switch (0) { case 1: INNER case 2: INNER default: return balance(5, 2, 10); })");
    // The values 0, 1 and 2 reach case 1, case 2 and the default in turn. Only the balance under
    // case 2 keeps its plain weight of 5 when drawn.
    for (const int32_t value : {0, 1, 2}) {
        // A copy of the generator, taken before the draw, foretells it: a fraction of 0.25 would
        // mean 2 + 0.25 * 8 = 4. Any extra number used up before the draw would break the match.
        randomSource_t same = com_random;
        const botInventory_t inventory = {std::span(&value, 1)};
        float plain = 0, drawn = 0;
        EXPECT_EQ(allocationsBy([&] {
                      plain = Weight_Eval(inventory, *set, 0);
                      drawn = Weight_EvalRandom(inventory, *set, 0);
                  }),
                  0);
        EXPECT_EQ(plain, 5);
        EXPECT_EQ(drawn, value == 1 ? 5 : 2 + same.nextFraction() * 8) << value;
    }
}

TEST_F(Weights, FaultyFilesLeaveNothingBehind)
{
    // The last two texts are large on purpose: deep nesting has to be refused with a message, and
    // running out of memory halfway has to release the nodes already built.
    const std::pair<std::string, const char*> cases[] = {
        {"weight \"a\" return 1; wait", "invalid name wait"},
        {"weight \"a\" return many;", "invalid return value many"},
        {"weight \"a\" switch (1) { }", "invalid name }"},
        {"weight \"a\" switch (1) { default: return 1; default: return 2; }", "switch already has a default"},
        {"weight \"a\" { return balance(1, 2); }", "expected ,, found )"},
        {"weight \"a\" " + repeated("switch (0) { default: ", 50000), "nested switches"},
        {"weight \"a\" switch (0) { " + repeated("case 1: return 1; ", 200000), "not enough memory"},
    };
    const int zoneBytes = Z_Usage().mainBytes;
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(load(text), nullptr) << message;
        EXPECT_THAT(botHost.takePrints(), HasSubstr(message));
    }
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);

    // Too many weights is no failure: the set is returned with the first 128 and the 129th is
    // dropped with a message.
    EXPECT_EQ(load(repeated("weight \"a\" return 1; ", 129))->weights.size(), 128u);
    EXPECT_THAT(botHost.prints, HasSubstr("too many fuzzy weights"));
}

// Each set is released while the variable says the opposite of what it said at loading. Deciding
// by the variable would free the cached set and leak the private one.
TEST_F(Weights, OnlyUncachedSetsAreFreedWhateverTheVariableSaysByThen)
{
    setReloading(false);
    weightsPtr_t shared = Weight_Load("item_weights.c");
    const weightSet_t* const cached = shared.get();
    // Taken with the cached set already in memory, so the private set alone must come and go.
    const int zoneBytes = Z_Usage().mainBytes;
    setReloading(true);
    weightsPtr_t own = Weight_Load("item_weights.c");
    EXPECT_NE(own.get(), cached);
    shared.reset();
    setReloading(false);
    own.reset();
    EXPECT_EQ(Z_Usage().mainBytes, zoneBytes);
    EXPECT_EQ(Weight_Load("item_weights.c").get(), cached);

    // Reloading is off, so every set stays cached after its pointer is gone. item_weights.c holds
    // one of 128 places and w1 to w127 the rest, which leaves none for w128. The bound of 200 ends
    // the loop if nothing is refused.
    while (files < 200 && load("// none")) {
    }
    EXPECT_THAT(botHost.prints, HasSubstr("weightFileList was full trying to load w128\n"));
}

TEST_F(Weights, BreedingAveragesBalancesOfTheSameShape)
{
    const auto pair = [&](const std::string& first, const std::string& second) {
        return load("weight \"a\" " + first + " weight \"b\" return balance(" + second + ");");
    };
    const std::string twoCases = "switch (0) { case 1: return 1; default: return 2; }";
    // Each row gives the parents' shape for weight "a", the child's differing shape, and the word
    // the error must use for the mismatch.
    const std::tuple<std::string, std::string, const char*> shapes[] = {
        {"return balance(1, 1, 1);", "return 1;", "balance"},
        {twoCases, "return 1;", "next"},
        {"switch (0) { default: " + twoCases + " }", "return 1;", "child"}};
    for (const auto& [shape, other, mismatch] : shapes) {
        const auto a = pair(shape, "2, 0, 9"), b = pair(shape, "6, 0, 9"), child = pair(other, "1, 0, 3");
        botHost.takePrints();
        Weight_Interbreed(*a, *b, *child);
        EXPECT_EQ(botHost.prints, Com_Fmt("Error: cannot interbreed weight configs, unequal %s\n", mismatch));
        // A mismatch in "a" does not stop "b" from being bred: 2 and 6 average to 4. The child
        // keeps its own minimum of 0, and its maximum of 3 is raised to 4 to hold the new weight.
        EXPECT_THAT(numbersOf(child->weights[1].cases[0]), testing::ElementsAre(4, 0, 4));
    }
    const auto two = pair("return 1;", "1, 1, 1");
    Weight_Interbreed(*two, *load("weight \"a\" return 1;"), *two);
    EXPECT_THAT(botHost.prints, HasSubstr("unequal numweights"));
}

TEST_F(Weights, MutationAndScalingMoveBalancesOnly)
{
    const auto set = load("weight \"a\" switch (0) { case 1: return 3; default: switch (0) { default: return "
                          "balance(10, 10, 20); } }");
    // The balance sits in the switch nested under the default, so the calls below must descend
    // into nested cases to reach it.
    fuzzyNode_t& balance = set->weights[0].cases[1].nested[0];
    // Together the two calls leave the weight at 15, the middle of 10 to 20, and stretch the range
    // from 5 either side of it to 10.
    Weight_Scale(*set, "a", 0.5f);
    Weight_ScaleRanges(*set, 2);
    EXPECT_THAT(numbersOf(balance), testing::ElementsAre(15, 5, 25));

    int leaps = 0;
    for (int round = 0; round < 4000; round++) {
        // Starting afresh each round keeps changes from adding up. The weight begins at its
        // minimum, so any move downwards must take the minimum along.
        balance = {.isBalance = true, .weight = 10, .minimum = 10, .maximum = 20};
        Weight_Mutate(*set);
        ASSERT_NEAR(balance.weight, 10, 10);
        ASSERT_EQ(balance.minimum, std::min(balance.weight, 10.0f));
        // 5 is half the width of the range. 4000 rounds hold about 40 wide draws, of which about
        // 20 pass it.
        leaps += std::abs(balance.weight - 10) > 5;
    }
    EXPECT_NEAR(leaps, 20, 12); // one in a hundred may go that far, and half of those do
    EXPECT_THAT(numbersOf(set->weights[0].cases[0]), testing::Each(3));
}

TEST_F(Weights, ParentsAreDrawnByRankingAndTheChildAgainstIt)
{
    int32_t first, second, child;
    int firsts[5] = {}, children[5] = {};
    // The usable rankings add up to 10, so over 2000 rounds each point is worth 200 first places:
    // 1200, 600 and 200 for bots 0, 2 and 3. The -1 marks a bot that may not be drawn.
    const float rankings[] = {6, -1, 3, 1, 0};
    for (int round = 0; round < 2000; round++) {
        ASSERT_TRUE(ai.GeneticParentsAndChildSelection(std::span(rankings), first, second, child));
        firsts[first]++;
        children[child]++;
    }
    for (int bot = 0; bot < 5; bot++)
        EXPECT_NEAR(firsts[bot], std::max(rankings[bot], 0.0f) * 200, 60) << bot;
    EXPECT_EQ(children[4], 2000); // the better of the two that are left has no share

    // Only bots 1, 2 and 4 are usable, so they must fill the three roles without repeats, even
    // where equal, zero or infinite rankings give no usable shares.
    for (const float ranking : {0.0f, 2.0f, INFINITY}) {
        const float three[] = {NAN, ranking, ranking, -1, ranking};
        for (int round = 0; round < 20; round++) {
            ai.GeneticParentsAndChildSelection(std::span(three), first, second, child);
            ASSERT_EQ((std::set{first, second, child}), (std::set{1, 2, 4})) << ranking;
        }
    }

    EXPECT_TRUE(ai.GeneticParentsAndChildSelection(std::vector<float>(256), first, second, child));
    EXPECT_FALSE(ai.GeneticParentsAndChildSelection(std::vector<float>(257), first, second, child));
    // Two of the four bots are usable, one too few for two parents and a child.
    EXPECT_FALSE(ai.GeneticParentsAndChildSelection(std::vector<float>{5, -1, -1, 2}, first, second, child));
    // The OR is 0 only if all three are. The successful call for 256 bots left three different
    // numbers, so a refusal must have cleared them.
    EXPECT_EQ(first | second | child, 0);
    EXPECT_EQ(botHost.prints, "Warning: GeneticParentsAndChildSelection: too many bots\n"
                              "Warning: GeneticParentsAndChildSelection: too few valid bots\n");
}
