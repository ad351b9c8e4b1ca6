#pragma once
// Whether this build runs under AddressSanitizer: the large-board tests then
// sample fewer cases, since every step costs several times more.

namespace test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool SANITIZED = true;
#else
inline constexpr bool SANITIZED = false;
#endif
#else
inline constexpr bool SANITIZED = false;
#endif

} // namespace test
