/*
 * Replays a journal whose data record states a false length: the start-up must end in a fatal
 * error instead of using that number.
 */
#include "tests/filesystem/fixture.h"

// The first record answers the start-up's "exec default.cfg".
class JournaledLength : public rootsFixture_t, public testing::WithParamInterface<int32_t> {};

TEST_P(JournaledLength, IsNotTrusted)
{
    bytes_t record;
    appendRecord(record, GetParam());
    appendBytes(record, toBytes("echo"));
    saveFile(onDisk("home/basevk/journaldata.dat"), record);
    put("home/basevk/journal.dat", "");
    EXPECT_THAT(fatalText([&] { boot("+set journal 2"); }), HasSubstr("Read from journalDataFile failed"));
}

// Only the four bytes of "echo" follow the length, so 5 asks for one too many.
INSTANTIATE_TEST_SUITE_P(Hostile, JournaledLength, testing::Values(-1, 5, INT32_MAX));
