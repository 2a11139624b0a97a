// Tells a function that it runs inside a call of its own.
#pragma once

// Counts one level for as long as it lives, and so also gives it back when an error unwinds.
class nesting_t {
public:
    explicit nesting_t(int& counter) : depth(++counter) {}
    ~nesting_t() { depth--; }
    nesting_t(const nesting_t&) = delete;
    nesting_t& operator=(const nesting_t&) = delete;

    bool isNested() const { return depth > 1; }

private:
    int& depth;
};
