// A small assembler for the tests: writes macro object files from text in the
// notation of the listing, so that loader, interpreter and disassembler can
// be tested without the compiler.
//
//   str  NAME "text"        a string literal; $NAME is its address
//   var  NAME SIZE          a global variable; @NAME is its address
//   func NAME [SIZE]        a function starting here (main is the entry)
//   NAME:                   a code label; &NAME is its address
//   load int ax 5           opcode, kind, registers (ax..zx, Ax..Zx), operand
//   load dbl ax 1.5         a double constant
//   call ex ax printf       a system function by name
//   cond int ax bx cx dx    r1, r2 and bytes 4 and 5
//   load sp 8 / add sp 8 / sub sp 8 / mov sp ax
//   raw 1 4 0 0 5 0         any bytes: opcode kind r1 r2 operand operand2
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace q9test {

// Assembles `source`; throws std::runtime_error naming the bad line.
std::vector<uint8_t> assemble(const std::string& source);

// Wraps an object file in a package with a blank thumbnail.
std::vector<uint8_t> package(const std::vector<uint8_t>& object);

void put_i32(std::vector<uint8_t>& b, size_t at, int32_t v);

}  // namespace q9test
