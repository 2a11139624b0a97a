// Groups of words that mean the same. The first of a group is its canonical form.
#pragma once

#include <span>

void BotLoadSynonyms(const char* fileName);
void BotFreeSynonyms();

// Both take a terminated text, as BotApplySynonyms does. The first picks one form of each group by its weight; the
// second makes canonical whatever begins at the start of a word.
void BotApplyWeightedSynonyms(std::span<char> buffer, int context);
void BotApplyReplySynonyms(std::span<char> buffer, int context);

// To the log.
void BotDumpSynonyms();
