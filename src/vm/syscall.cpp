/*
 * Merges lists of rows into one table indexed by call number, then answers a module's call by
 * invoking the row that word 0 selects.
 */
#include "vm/syscall.h"

#include "core/error.h"

vmSyscallTable_t::vmSyscallTable_t(std::initializer_list<vmSyscalls_t> parts)
{
    for (const vmSyscalls_t& part : parts) {
        for (const vmSyscall_t& row : part) {
            const auto number = static_cast<size_t>(row.number);
            if (row.number < 0 || (number < rows.size() && rows[number]))
                Com_RaiseError(ERRLVL_FATAL, "System call %i is negative or has two rows", row.number);
            // Numbers skipped over stay empty, and serve answers them with none.
            if (number >= rows.size())
                rows.resize(number + 1);
            rows[number] = row;
        }
    }
}

std::optional<vmWord_t> vmSyscallTable_t::serve(const vmWord_t* words) const
{
    // A negative number turns into a huge index and fails the range test.
    const auto number = static_cast<size_t>(words[0]);
    if (number >= rows.size() || !rows[number])
        return std::nullopt;
    return rows[number]->invoke(rows[number]->function, words);
}
