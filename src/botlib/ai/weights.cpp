// Evaluating and breeding the trees.
#include "botlib/ai/weights.h"

#include "botlib/ai/chance.h"
#include "botlib/services.h"
#include "core/random.h"

constexpr float LEAP_CHANCE = 0.01f;

int Weight_Find(const weightSet_t& set, std::string_view name)
{
    // The first match wins when names repeat. The index counts from the start of the set's
    // weights, so it belongs to this set alone.
    const auto found = std::ranges::find(set.weights, name, &namedWeight_t::name);
    return found == set.weights.end() ? NO_WEIGHT : static_cast<int>(found - set.weights.begin());
}

// Descends one case per level until it meets a case without a nested switch. The first case's
// variable decides for the whole switch, which must not be empty.
static float Weight_EvalNode(botInventory_t inventory, const fuzzySwitch_t& cases, bool byChance)
{
    const int32_t value = inventory[cases.front().variable];
    // A limit is exclusive: with a limit of 10, an entry of 9 takes the case and an entry of 10
    // moves on to the next.
    const auto taken = std::ranges::find_if(cases, [&](const fuzzyNode_t& node) { return node.limit > value; });
    // An entry that reaches every limit gets the last case's stored weight, with neither a descent
    // nor a draw.
    if (taken == cases.end())
        return cases.back().weight;
    if (!taken->nested.empty())
        return Weight_EvalNode(inventory, taken->nested, byChance && taken == cases.begin());
    // A range of 40 to 60 and a fraction of 0.25 give 45. Where the three numbers are equal the
    // range has no width, so the draw changes nothing.
    return byChance ? taken->minimum + com_random.nextFraction() * (taken->maximum - taken->minimum) : taken->weight;
}

// The index is used unchecked, so a caller must first rule out NO_WEIGHT, which the cast would
// turn into a huge number.
float Weight_Eval(botInventory_t inventory, const weightSet_t& set, int index)
{
    return Weight_EvalNode(inventory, set.weights[static_cast<size_t>(index)].cases, false);
}

float Weight_EvalRandom(botInventory_t inventory, const weightSet_t& set, int index)
{
    return Weight_EvalNode(inventory, set.weights[static_cast<size_t>(index)].cases, true);
}

// Visits the tree depth first and hands over each balance by reference. The change itself is
// copied at every level, so it must not gather state in its own members.
template <typename Change>
static void changeBalances(fuzzySwitch_t& cases, Change change)
{
    for (fuzzyNode_t& node : cases) {
        changeBalances(node.nested, change);
        if (node.isBalance)
            change(node);
    }
}

// The step is a share of the range's width: for 40 to 60, a direction of 0.5 moves the weight by
// 5, or by 10 on a leap. The range then stretches to hold the new weight, so later steps can grow,
// while a range without width never moves.
static void mutate(fuzzyNode_t& node)
{
    const float direction = BotRandomSpread();
    const float reach = com_random.nextFraction() < LEAP_CHANCE ? 1 : 0.5f;
    node.weight += reach * direction * (node.maximum - node.minimum);
    if (node.minimum > node.weight)
        node.minimum = node.weight;
    else if (node.maximum < node.weight)
        node.maximum = node.weight;
}

void Weight_Mutate(weightSet_t& set)
{
    for (namedWeight_t& weight : set.weights)
        changeBalances(weight.cases, mutate);
}

static bool refuseBreeding(const char* complaint)
{
    BotLibPrint(BOTPRINT_ERROR, "%s", complaint);
    return false;
}

// Walks the three trees in step, led by the shape of the first parent. Nodes bred before a
// mismatch is found keep their new numbers.
static bool Weight_InterbreedNodes(const fuzzySwitch_t& a, const fuzzySwitch_t& b, fuzzySwitch_t& child)
{
    for (size_t i = 0; i < a.size(); i++) {
        if (i >= b.size() || i >= child.size())
            return refuseBreeding("cannot interbreed weight configs, unequal next\n");
        fuzzyNode_t& node = child[i];
        if (!a[i].nested.empty()) {
            if (b[i].nested.empty() || node.nested.empty())
                return refuseBreeding("cannot interbreed weight configs, unequal child\n");
            if (!Weight_InterbreedNodes(a[i].nested, b[i].nested, node.nested))
                return false;
        } else if (a[i].isBalance) {
            if (!b[i].isBalance || !node.isBalance)
                return refuseBreeding("cannot interbreed weight configs, unequal balance\n");
            // Both parents are read before the child is written, which lets the child be one of
            // them. Weights of 50 and 30 give 40, and a child's range of 45 to 60 widens to 40 to
            // 60.
            node.weight = (a[i].weight + b[i].weight) / 2;
            node.minimum = std::min(node.minimum, node.weight);
            node.maximum = std::max(node.maximum, node.weight);
        }
    }
    return true;
}

void Weight_Interbreed(const weightSet_t& a, const weightSet_t& b, weightSet_t& child)
{
    if (a.weights.size() != b.weights.size() || a.weights.size() != child.weights.size()) {
        refuseBreeding("cannot interbreed weight configs, unequal numweights\n");
        return;
    }
    // Weights are paired by index, not by name. A tree that is refused does not stop the ones
    // after it.
    for (size_t i = 0; i < a.weights.size(); i++)
        Weight_InterbreedNodes(a.weights[i].cases, b.weights[i].cases, child.weights[i].cases);
}

void Weight_Scale(weightSet_t& set, std::string_view name, float scale)
{
    const int index = Weight_Find(set, name);
    if (index == NO_WEIGHT)
        return;
    changeBalances(set.weights[static_cast<size_t>(index)].cases, [&](fuzzyNode_t& node) {
        // The factor applies to the sum of the bounds, so 0.5 gives the middle. For 40 to 60, a
        // scale of 0.3 gives 30, which is raised to 40, and 1 gives 100, which is cut to 60.
        const float scaled = std::clamp(scale, 0.0f, 1.0f) * (node.maximum + node.minimum);
        node.weight = scaled < node.minimum ? node.minimum : std::min(scaled, node.maximum);
    });
}

void Weight_ScaleRanges(weightSet_t& set, float scale)
{
    scale = std::clamp(scale, 0.0f, 100.0f);
    for (namedWeight_t& weight : set.weights) {
        changeBalances(weight.cases, [&](fuzzyNode_t& node) {
            // Taken before the minimum is overwritten, as both bounds move about it. At a scale of
            // 2, 40 to 60 becomes 30 to 70; at 0 both become 50. The weight itself is left alone.
            const float middle = (node.minimum + node.maximum) / 2;
            node.minimum = middle + scale * (node.minimum - middle);
            // Keeps rounding from leaving the maximum below the minimum.
            node.maximum = std::max(middle + scale * (node.maximum - middle), node.minimum);
        });
    }
}
