// translate_module IN.wasm OUT.vkm OUT.map
#include "tools/module/translator.h"

#include <cstdio>

// Returns 2 for a wrong number of arguments and 1 for an error, which is reported under the
// input's name. Nothing is written until the whole translation has succeeded.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: translate_module IN.wasm OUT.vkm OUT.map\n", stderr);
        return 2;
    }
    try {
        const translatedModule_t translated = translateModule(loadFile(argv[1]));
        saveFile(argv[2], translated.bytecode);
        saveFile(argv[3], toBytes(translated.symbols));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: error: %s\n", argv[1], error.what());
        return 1;
    }
}
