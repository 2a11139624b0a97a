// The sample has no synonyms.
