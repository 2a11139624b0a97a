// The vector type by itself. It includes nothing, so that the records made of it can be shared with a freestanding
// module; its functions are in vector.h.
#pragma once

struct vec3f_t {
    float x, y, z;

    constexpr float& operator[](int axis) { return this->*AXES[axis]; }
    constexpr const float& operator[](int axis) const { return this->*AXES[axis]; }
    constexpr bool operator==(const vec3f_t&) const = default;

    constexpr vec3f_t operator-() const { return {-x, -y, -z}; }
    constexpr vec3f_t operator+(const vec3f_t& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr vec3f_t operator-(const vec3f_t& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr vec3f_t operator*(float scale) const { return {x * scale, y * scale, z * scale}; }
    friend constexpr vec3f_t operator*(float scale, const vec3f_t& v) { return v * scale; }
    constexpr vec3f_t& operator+=(const vec3f_t& v) { return *this = *this + v; }
    constexpr vec3f_t& operator-=(const vec3f_t& v) { return *this = *this - v; }
    constexpr vec3f_t& operator*=(float scale) { return *this = *this * scale; }

private:
    static constexpr float vec3f_t::*AXES[] = {&vec3f_t::x, &vec3f_t::y, &vec3f_t::z};
};
static_assert(sizeof(vec3f_t) == 12);
