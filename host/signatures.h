// The types with which the kit header declares each system function; the
// host services are called through these, and a test keeps them in step
// with the header.
#pragma once
#include <cstdint>

namespace q9host {

struct Signature {
    int32_t number;
    const char* name;
    char result;         // v i d p o R
    const char* params;  // one code per parameter
};

inline constexpr int kSignatureCount = 265;
extern const Signature kSignatures[kSignatureCount];

const Signature* find_signature(int32_t number);

}  // namespace q9host
