/*
 * Draws two parents and then a child from a list of rankings. The draws share one working copy on
 * the stack, in which a pick is marked as excluded, so the three results differ. Before the third
 * draw the copy is turned upside down, and the same weighted draw then favours low rankings.
 */
#include "botlib/ai/genetic.h"

#include "botlib/ai/chance.h"
#include "botlib/services.h"

#include <numeric>

constexpr size_t MAX_RANKED_BOTS = 256;
constexpr float EXCLUDED = -1;
constexpr float HIGHEST_RANKING = 1e30f; // so that their sum is finite

static bool takesPart(float ranking)
{
    return ranking >= 0;
}

// At least one takes part. The one picked is excluded from then on.
static int32_t GeneticPickRanked(std::span<float> rankings)
{
    const float total = std::accumulate(rankings.begin(), rankings.end(), 0.0f,
                                        [](float sum, float ranking) { return sum + std::max(ranking, 0.0f); });
    size_t picked = 0;
    if (total > 0) {
        // The same sum in the same order, so it reaches the total exactly.
        const float drawn = com_random.nextFraction() * total;
        // Entries of 0 or less are stepped over. With rankings 1, 0, 3 and 2.5 drawn, the sum goes
        // 1, 4 and index 2 is picked.
        for (float sum = 0; rankings[picked] <= 0 || (sum += rankings[picked]) < drawn;)
            picked++;
    } else {
        // Nobody left ranks above 0, so walk from a random start, wrapping round, to the first
        // that still takes part.
        for (picked = BotRandomIndex(rankings.size()); !takesPart(rankings[picked]);)
            picked = (picked + 1) % rankings.size();
    }
    rankings[picked] = EXCLUDED;
    return static_cast<int32_t>(picked);
}

bool GeneticParentsAndChildSelection(std::span<const float> rankings, int32_t& parent1, int32_t& parent2,
                                     int32_t& child)
{
    const bool tooMany = rankings.size() > MAX_RANKED_BOTS;
    if (tooMany || std::ranges::count_if(rankings, takesPart) < 3) {
        BotLibPrint(BOTPRINT_WARNING, tooMany ? "GeneticParentsAndChildSelection: too many bots\n"
                                              : "GeneticParentsAndChildSelection: too few valid bots\n");
        parent1 = parent2 = child = 0;
        return false;
    }

    float storage[MAX_RANKED_BOTS];
    const std::span<float> left(storage, rankings.size());
    std::ranges::transform(rankings, left.begin(), [](float ranking) {
        return takesPart(ranking) ? std::min(ranking, HIGHEST_RANKING) : EXCLUDED;
    });
    parent1 = GeneticPickRanked(left);
    parent2 = GeneticPickRanked(left);

    // At least three took part, so one or more are left and this is not negative. Rankings of 5,
    // 3, 1 become 0, 2, 4.
    const float best = std::ranges::max(left);
    for (float& ranking : left) {
        if (takesPart(ranking))
            ranking = best - ranking;
    }
    child = GeneticPickRanked(left);
    return true;
}
