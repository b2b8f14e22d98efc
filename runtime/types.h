// Fixed-width integer names used throughout the engine.
#pragma once

#include <cstddef>
#include <cstdint>

using u8 = std::uint8_t;
// 16-bit text unit. char16_t lets u"..." literals serve as the engine's 16-bit
// strings directly, with no conversion at start-up.
using u16 = char16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;
