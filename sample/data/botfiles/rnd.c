/* Gives the random string "place" three interchangeable phrases to choose from. */
place = { "by the mirror"; "on the terrace"; "between the arches"; }
