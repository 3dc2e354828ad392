#pragma once
// Whether the address sanitizer is on: the block pools step aside under it, so every block is
// its own heap block and misuse is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define ZF_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZF_ADDRESS_SANITIZER 1
#endif
#endif
