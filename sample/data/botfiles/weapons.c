// The library wants this file, but the sample has no weapons.
