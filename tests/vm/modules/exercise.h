// The commands and system calls of the test module "exercise".
#pragma once

enum exerciseCommand_t {
    // Each digests what it computes from its first two arguments.
    EXERCISE_INTEGERS,
    EXERCISE_FLOATS,
    EXERCISE_WIDE,
    EXERCISE_RECORDS,
    EXERCISE_CONTROL,
    EXERCISE_LIBRARY,
    EXERCISE_DIGESTS,

    EXERCISE_WEIGH_ARGUMENTS = EXERCISE_DIGESTS,
    EXERCISE_COUNT_CALLS,
    EXERCISE_NAME,
    EXERCISE_ASK_HOST,   // passes its first argument to HOST_ASK from a deep frame, and adds 1 to the answer
    EXERCISE_MANY_WORDS, // returns what HOST_MANY_WORDS does
};

enum exerciseCall_t {
    HOST_ASK,
    HOST_MANY_WORDS,
    HOST_MEM_SET = 100,
    HOST_MEM_COPY,
    HOST_STR_COPY,
    HOST_SIN,
    HOST_SQRT = 106,
};
