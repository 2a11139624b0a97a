// The sample has no match templates.
