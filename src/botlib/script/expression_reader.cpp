// Collecting the tokens of an expression from a source.
#include "botlib/script/evaluator.h"
#include "botlib/script/precompiler.h"

namespace {

struct collection_t {
    std::vector<scriptToken_t> tokens;
    bool nameIsTested = false; // by a "defined" before it
};

} // namespace

// A name that is a define isn't kept: its expansion goes back to the source, and those tokens come
// through here in their turn. Any other name fails, unless it is "defined" or the name being
// tested.
static bool collect(scriptSource_t& source, collection_t& collection, const scriptToken_t& token)
{
    // The evaluator takes 128 values and operators, so only parentheses can bring a sound expression near this.
    constexpr size_t MAX_TOKENS = 4096;

    if (token.type == TOK_NAME && !collection.nameIsTested && token.text != "defined") {
        if (const macroDef_t* const define = Src_HashFind(source.defines, token.text))
            return Src_ExpandAndPush(source, token, *define);
        Src_Error(source, "can't evaluate %s, not defined", token.text.c_str());
        return false;
    }
    if (token.type == TOK_STRING || token.type == TOK_LITERAL || collection.tokens.size() == MAX_TOKENS) {
        Src_Error(source, "can't evaluate %s", token.text.c_str());
        return false;
    }
    // Set by "defined" and cleared by the name after it. Parentheses leave it alone, so defined(X)
    // works like defined X, and X is neither expanded nor required to exist.
    if (token.type == TOK_NAME)
        collection.nameIsTested = !collection.nameIsTested;
    collection.tokens.push_back(token);
    return true;
}

std::optional<evalValue_t> Src_EvalLine(scriptSource_t& source, evalMode_t mode)
{
    scriptToken_t token;
    if (!Src_ReadLineToken(source, token)) {
        Src_Error(source, "no value after #if/#elif");
        return std::nullopt;
    }
    collection_t collection;
    do {
        if (!collect(source, collection, token))
            return std::nullopt;
    } while (Src_ReadLineToken(source, token));
    return Eval_Expression(source, collection.tokens, mode);
}

std::optional<evalValue_t> Src_EvalParenthesised(scriptSource_t& source, evalMode_t mode)
{
    // Whatever comes first stands for the opening parenthesis.
    scriptToken_t token;
    // The first token read is thrown away; the second read leaves the first token of the
    // expression for the loop below.
    for (const char* const complaint : {"no leading ( after $evalint/$evalfloat", "nothing to evaluate"}) {
        if (!Src_ReadRawToken(source, token)) {
            Src_Error(source, "%s", complaint);
            return std::nullopt;
        }
    }

    collection_t collection;
    // Starts at 1 for the parenthesis already consumed. The ")" that brings it to 0 ends the
    // expression and isn't collected, so (1+(2)) hands over 1+(2).
    int depth = 1;
    do {
        depth += token.is(PUNCT_OPEN_PAREN) - token.is(PUNCT_CLOSE_PAREN);
        if (depth > 0 && !collect(source, collection, token))
            return std::nullopt;
    } while (depth > 0 && Src_ReadRawToken(source, token));
    return Eval_Expression(source, collection.tokens, mode);
}
