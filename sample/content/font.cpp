// The console's font: a sheet of 16 by 16 cells, in which every dot of the drawing below takes two by two texels.
#include "sample/content/content.h"
#include "tools/image/image_writer.h"

// Paints a 256 by 256 picture with one cell for each character code from 0 to 255, and adds it to
// the pack. For each texel, addFont works out the cell it falls in and the dot within that cell,
// and hasDot answers whether the dot is inked, from the drawing or from a rule for the two
// cursors. Codes without a drawing stay empty. The glyphs are six dots apart in the drawing but
// eight in the sheet, so each has a blank column on both sides.
constexpr int CELL_DOTS = 8, GLYPH_PITCH = 6, CELLS_ACROSS = 16;
// These codes lie below the space, where the drawing has nothing, so hasDot makes their shapes
// itself.
constexpr int INSERT_CURSOR = 10, OVERWRITE_CURSOR = 11;

// The characters from the space on, sixteen to a band.
constexpr std::string_view GLYPHS[] = {
    "        #    # #   # #    #   ##     ##     #      #   #                                        ",
    "        #    # #   # #   #### ##  # #  #    #     #     #     #     #                         # ",
    "        #         ##### # #      #  # #          #       #  # # #   #                        #  ",
    "        #          # #   ###    #    #           #       #   ###  #####       #####         #   ",
    "        #         #####   # #  #    # # #        #       #  # # #   #                      #    ",
    "                   # #  ####  #  ## #  #          #     #     #     #     #               #     ",
    "        #          # #    #      ##  ## #          #   #                  #           #         ",
    "                                                                         #                      ",

    " ###    #    ###  ####     #  #####   ##  #####  ###   ###                 #         #     ###  ",
    "#   #  ##   #   #     #   ##  #      #        # #   # #   #               #           #   #   # ",
    "#  ##   #       #     #  # #  ####  #        #  #   # #   #   #     #    #    #####    #      # ",
    "# # #   #      #   ###  #  #      # ####    #    ###   ####             #               #    #  ",
    "##  #   #     #       # #####     # #   #   #   #   #     #              #    #####    #    #   ",
    "#   #   #    #        #    #  #   # #   #   #   #   #    #    #     #     #           #         ",
    " ###   ###  ##### ####     #   ###   ###    #    ###   ##           #      #         #      #   ",
    "                                                                   #                            ",

    " ###   ###  ####   ###  ####  ##### #####  ###  #   #  ###    ### #   # #     #   # #   #  ###  ",
    "#   # #   # #   # #   # #   # #     #     #   # #   #   #      #  #  #  #     ## ## ##  # #   # ",
    "# ### #   # #   # #     #   # #     #     #     #   #   #      #  # #   #     # # # # # # #   # ",
    "# # # ##### ####  #     #   # ####  ####  # ### #####   #      #  ##    #     # # # #  ## #   # ",
    "# ### #   # #   # #     #   # #     #     #   # #   #   #      #  # #   #     #   # #   # #   # ",
    "#     #   # #   # #   # #   # #     #     #   # #   #   #   #  #  #  #  #     #   # #   # #   # ",
    " ###  #   # ####   ###  ####  ##### #      ###  #   #  ###   ##   #   # ##### #   # #   #  ###  ",
    "                                                                                                ",

    "####   ###  ####   #### ##### #   # #   # #   # #   # #   # #####  ###         ###    #         ",
    "#   # #   # #   # #       #   #   # #   # #   # #   # #   #     #  #    #        #   # #        ",
    "#   # #   # #   # #       #   #   # #   # #   #  # #   # #     #   #     #       #  #   #       ",
    "####  #   # ####   ###    #   #   # #   # # # #   #     #     #    #      #      #              ",
    "#     # # # # #       #   #   #   #  # #  # # #  # #    #    #     #       #     #              ",
    "#     #  #  #  #      #   #   #   #  # #  ## ## #   #   #   #      #        #    #              ",
    "#      ## # #   # ####    #    ###    #   #   # #   #   #   #####  ###         ###              ",
    "                                                                                          ##### ",

    " #          #               #         ##        #       #      #  #      ##                     ",
    "  #         #               #        #          #                 #       #                     ",
    "       ###  ####   ####  ####  ###  ####   #### ####   ##     ##  #  #    #   ## #  ####   ###  ",
    "          # #   # #     #   # #   #  #    #   # #   #   #      #  # #     #   # # # #   # #   # ",
    "       #### #   # #     #   # #####  #    #   # #   #   #      #  ###     #   # # # #   # #   # ",
    "      #   # #   # #     #   # #      #     #### #   #   #      #  #  #    #   # # # #   # #   # ",
    "       #### ####   ####  ####  ####  #        # #   #  ###  #  #  #   #  ###  # # # #   #  ###  ",
    "                                           ###               ##                                 ",

    "                         #                                           ##   #   ##                ",
    "                         #                                          #     #     #               ",
    "####   #### # ##   #### ####  #   # #   # #   # #   # #   # #####   #     #     #    #          ",
    "#   # #   # ##  # #      #    #   # #   # #   #  # #  #   #    #  ##      #      ## # # #       ",
    "#   # #   # #      ###   #    #   # #   # # # #   #   #   #   #     #     #     #      #        ",
    "####   #### #         #  #    #   #  # #  # # #  # #   ####  #      #     #     #               ",
    "#         # #     ####    ###  ####   #    # #  #   #     # #####    ##   #   ##                ",
    "#         #                                            ###                                      ",
};

// Takes x from the glyph's left edge, so the cell's margins are -1 and 6. The row y must be from 0
// to 7, as nothing here checks it.
static bool hasDot(int character, int x, int y)
{
    // Comes first because the glyphs lie side by side in the strings: at x = 6 the lookup would
    // read the next character's first column, and at -1 the previous one's last. It also gives the
    // cursors the same margins as the letters.
    if (x < 0 || x >= GLYPH_PITCH)
        return false;
    // Has to precede the test for printable characters, which would reject both codes. The insert
    // cursor is a line along the lowest row of dots, the overwrite cursor a block of six by eight.
    if (character == INSERT_CURSOR || character == OVERWRITE_CURSOR)
        return character == OVERWRITE_CURSOR || y == CELL_DOTS - 1;
    // The drawing has room for 96 characters but the last place, code 127, is not used.
    if (character < ' ' || character > '~')
        return false;
    const int glyph = character - ' ';
    // The division picks the band of eight strings and the remainder the place within it. For 'A',
    // 65 - 32 = 33, which is band 2 and place 1: strings 16 to 23, columns 6 to 11. A string that
    // was drawn too short makes at() throw when its missing columns are read, rather than giving a
    // damaged font.
    return GLYPHS[glyph / CELLS_ACROSS * CELL_DOTS + y].at(glyph % CELLS_ACROSS * GLYPH_PITCH + x) == '#';
}

void addFont(packWriter_t& pack)
{
    constexpr int CELL = 2 * CELL_DOTS, SIDE = CELL * CELLS_ACROSS;
    pack.add("gfx/2d/bigchars.tga", writeTga(paintPicture(SIDE, SIDE, [](int x, int y) {
                 // The texel (20, 70) is in row 4 and column 1 of the cells, so its character is 4
                 // * 16 + 1 = 65, 'A'. Within the cell it is at (4, 6), which gives dot 4 / 2 - 1
                 // = 1 across and 3 down. Halving makes each dot two texels wide and high, and
                 // taking 1 away centres the six columns among the eight.
                 const bool inked = hasDot(y / CELL * CELLS_ACROSS + x / CELL, x % CELL / 2 - 1, y % CELL / 2);
                 // The colour is white even where nothing is inked, and only alpha carries the
                 // shape. Smooth scaling then brings no dark fringe into the edges.
                 return rgbaBytes_t{255, 255, 255, static_cast<uint8_t>(inked ? 255 : 0)};
             })));
}
