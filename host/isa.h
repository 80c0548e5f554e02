// The host's names for the macro machine defined in common/macro_machine.h.
#pragma once
#include <cstdint>

#include "macro_machine.h"

namespace q9host {

using enum q9::Opcode;
using enum q9::OperandKind;
using q9::decode_instr;
using q9::kCodeSlots;
using q9::kDataLimit;
using q9::kind_name;
using q9::kInstrSize;
using q9::kMaxOpcode;
using q9::kRegisterCount;
using q9::mnemonic;
using q9::RawInstr;
using q9::register_letter;

// Code and data both start at this address; the host lays the two out from
// one base, as every object file's header has them.
inline constexpr int32_t kFirstAddress = q9::kFirstCodeAddress;
static_assert(q9::kFirstDataAddress == kFirstAddress);

}  // namespace q9host
