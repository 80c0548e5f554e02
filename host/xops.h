// The interpreter's handlers (opcode and kind fused into one code) and their
// properties in one table, and the register helpers that the translation and
// the interpreter share.
#pragma once
#include <cstdint>
#include <cstring>
#include <iterator>

#include "isa.h"
#include "machine.h"

namespace q9host::vm {

// The handler table: one row per handler, with what it reads and writes,
// where control goes after it and whether it can fail. The enum, the
// interpreter's label table and kHandlers below are all made from these rows,
// and translation asks kHandlers (never ranges of enum values), so the rows
// may stand in any order.
//
// X(NAME, READS, WRITES, MEMORY, FLOW, TARGET, FAILS, DEAD, THREAD):
//   READS   registers whose value from before the handler it (or the
//           instructions it stands for, run one by one) may read: kR1..kR4
//           name the fields r1..r4, kRAny any register (calls, returns,
//           system functions), kNone none
//   WRITES  registers it writes, in the same terms
//   MEMORY  memory it touches: frame slots at fixed offsets held in a, b, c
//           or d (kFrameA..kFrameD) and a global at the fixed address a
//           (kGlobalA), all accessed without a check of their own; kChecked
//           for an address taken from a register or memory, checked at run
//           time; kStack for pushes, pops and the stack pointer
//   FLOW    Next: on to next_x; Branch: next_x or the target; Jump: to the
//           target; Call: to the target, with linkage; CallComputed: to an
//           address read at run time; System: a system function, then on;
//           Return: back through the linkage; Stop: the end of the code.
//           All but Next and Branch end the straight path steps are paid for.
//   TARGET  the operand that holds the target address before linking
//           (TargetA, TargetB, TargetD) or NoTarget
//   FAILS   Fails when it can end the run with a run-time error, else Safe
//   DEAD    DropsDead when it leaves out the register writes translation
//           marks dead (ExecInstr::dead), else Keeps
//   THREAD  the handlers a jump may run in place of jumping to them are in
//           Q9_THREADABLE, made twice: Plain, and Jumped for their threaded
//           forms (J_ first); every other row has NoThread
#define Q9_XOPS(X)                                                                                     \
    X(END, kNone, kNone, kNone, Stop, NoTarget, Fails, Keeps, NoThread)                                 \
    X(NOP, kNone, kNone, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                  \
    X(LOAD_C, kNone, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                 \
    X(LOAD_I, kNone, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                 \
    X(LOAD_D, kNone, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                 \
    X(LOAD_LO, kNone, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                \
    X(LOAD_SP, kNone, kNone, kStack, Next, NoTarget, Fails, Keeps, NoThread)                            \
    X(MOV_REG, kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                  \
    X(MOV_SP, kNone, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                 \
    X(ST_C, kR1 | kR2, kR1, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                           \
    X(ST_I, kR1 | kR2, kR1, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                           \
    X(ST_D, kR1 | kR2, kR1, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                           \
    X(INC_C, kR1, kR1, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                                \
    X(INC_I, kR1, kR1, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                                \
    X(INC_D, kR1, kR1, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                                \
    X(STR, kR1 | kR2, kR1, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                            \
    X(IND_C, kR1, kR1, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                                \
    X(IND_I, kR1, kR1, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                                \
    X(IND_D, kR1, kR1, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                                \
    X(NEG_C, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                    \
    X(NEG_I, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                    \
    X(NEG_D, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                    \
    X(NOT_C, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                    \
    X(NOT_I, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                    \
    X(NOT_D, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                    \
    X(INV_C, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                    \
    X(INV_I, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                    \
    X(CSTC, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                     \
    X(CSTI, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                     \
    X(CSTD, kR1, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                                     \
    X(ADD_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(ADD_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(ADD_D, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(ADD_P, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(ADD_SP, kNone, kNone, kStack, Next, NoTarget, Fails, Keeps, NoThread)                             \
    X(SUB_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(SUB_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(SUB_D, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(SUB_P, kR1 | kR2, kR1, kNone, Next, NoTarget, Fails, Keeps, NoThread)                             \
    X(SUB_SP, kNone, kNone, kStack, Next, NoTarget, Fails, Keeps, NoThread)                             \
    X(MUL_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(MUL_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(MUL_D, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(DIV_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Fails, Keeps, NoThread)                             \
    X(DIV_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Fails, Keeps, NoThread)                             \
    X(DIV_D, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(MOD_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Fails, Keeps, NoThread)                             \
    X(MOD_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Fails, Keeps, NoThread)                             \
    X(MOD_D, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(SHL_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(SHL_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(SHR_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(SHR_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    Q9_COMPARE6(X, , _C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                  \
    Q9_COMPARE6(X, , _I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                  \
    Q9_COMPARE6(X, , _D, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                  \
    X(AND_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(AND_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(OR_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                               \
    X(OR_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                               \
    X(XOR_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(XOR_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(LAND_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                             \
    X(LAND_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                             \
    X(LAND_D, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                             \
    X(LOR_C, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(LOR_I, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(LOR_D, kR1 | kR2, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                              \
    X(COND_C, kR2 | kR3 | kR4, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                       \
    X(COND_I, kR2 | kR3 | kR4, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                       \
    X(COND_D, kR2 | kR3 | kR4, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                       \
    X(COND_RAW, kR2 | kR3 | kR4, kR1, kNone, Next, NoTarget, Safe, Keeps, NoThread)                     \
    X(JMP, kNone, kNone, kNone, Jump, TargetA, Safe, Keeps, NoThread)                                   \
    X(CALL_CO, kRAny, kRAny, kStack, Call, TargetA, Fails, Keeps, NoThread)                             \
    X(CALL_GL, kRAny, kRAny, kChecked | kStack, CallComputed, NoTarget, Fails, Keeps, NoThread)         \
    X(CALL_LO, kRAny, kRAny, kChecked | kStack, CallComputed, NoTarget, Fails, Keeps, NoThread)         \
    X(CALL_EX, kRAny, kRAny, kChecked | kStack, System, NoTarget, Fails, Keeps, NoThread)               \
    X(PUSH_C, kR1, kNone, kStack, Next, NoTarget, Fails, Keeps, NoThread)                               \
    X(PUSH_I, kR1, kNone, kStack, Next, NoTarget, Fails, Keeps, NoThread)                               \
    X(PUSH_D, kR1, kNone, kStack, Next, NoTarget, Fails, Keeps, NoThread)                               \
    X(PUSH_BLK, kR1, kNone, kChecked | kStack, Next, NoTarget, Fails, Keeps, NoThread)                  \
    X(PUSH_REG, kR1, kNone, kStack, Next, NoTarget, Fails, Keeps, NoThread)                             \
    X(POP_REG, kNone, kR1, kStack, Next, NoTarget, Fails, Keeps, NoThread)                              \
    X(RET, kRAny, kRAny, kStack, Return, NoTarget, Fails, Keeps, NoThread)                              \
    X(DOUBLE_OP, kNone, kNone, kNone, Next, NoTarget, Fails, Keeps, NoThread)                           \
    /* fused sequences */                                                                               \
    X(LDLO_IND_C, kNone, kR1, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                           \
    X(LDLO_IND_I, kNone, kR1, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                           \
    X(LDLO_IND_D, kNone, kR1, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                           \
    X(LDGL_IND_C, kNone, kR1, kGlobalA, Next, NoTarget, Safe, Keeps, NoThread)                          \
    X(LDGL_IND_I, kNone, kR1, kGlobalA, Next, NoTarget, Safe, Keeps, NoThread)                          \
    X(LDGL_IND_D, kNone, kR1, kGlobalA, Next, NoTarget, Safe, Keeps, NoThread)                          \
    X(PUSH_IMM, kNone, kR1, kStack, Next, NoTarget, Fails, Keeps, NoThread)                             \
    X(LDLO_ADDIMM, kNone, kR1 | kR2, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                    \
    X(LDLO_ADDIMM_PUSH, kNone, kR1 | kR2, kFrameA | kStack, Next, NoTarget, Fails, Keeps, NoThread)     \
    X(MOVREG_SUBSP_POP, kR2, kR1 | kR3, kStack, Next, NoTarget, Fails, Keeps, NoThread)                 \
    X(SUBSP_POP, kNone, kR3, kStack, Next, NoTarget, Fails, Keeps, NoThread)                            \
    X(ST_LO_C, kR2, kR1, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                                \
    X(ST_LO_I, kR2, kR1, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                                \
    X(ST_LO_D, kR2, kR1, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                                \
    X(ST_GL_C, kR2, kR1, kGlobalA, Next, NoTarget, Safe, Keeps, NoThread)                               \
    X(ST_GL_I, kR2, kR1, kGlobalA, Next, NoTarget, Safe, Keeps, NoThread)                               \
    X(ST_GL_D, kR2, kR1, kGlobalA, Next, NoTarget, Safe, Keeps, NoThread)                               \
    X(STCONST_C, kR1, kR1 | kR2, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                      \
    X(STCONST_C_LO, kNone, kR1 | kR2, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                   \
    X(STCONST_C_GL, kNone, kR1 | kR2, kGlobalA, Next, NoTarget, Safe, Keeps, NoThread)                  \
    X(STCONST_I, kR1, kR1 | kR2, kChecked, Next, NoTarget, Fails, Keeps, NoThread)                      \
    X(STCONST_I_LO, kNone, kR1 | kR2, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                   \
    X(STCONST_I_GL, kNone, kR1 | kR2, kGlobalA, Next, NoTarget, Safe, Keeps, NoThread)                  \
    X(INC_LO_C, kNone, kR1, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                             \
    X(INC_LO_I, kNone, kR1, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                             \
    X(INC_LO_D, kNone, kR1, kFrameA, Next, NoTarget, Safe, Keeps, NoThread)                             \
    X(INDEX_LO, kNone, kR1 | kR2, kFrameB, Next, NoTarget, Safe, Keeps, NoThread)                       \
    X(LDLO2_ADD, kNone, kR1 | kR2, kFrameA | kFrameC, Next, NoTarget, Safe, Keeps, NoThread)            \
    X(LDLO2_SUB, kNone, kR1 | kR2, kFrameA | kFrameC, Next, NoTarget, Safe, Keeps, NoThread)            \
    X(LDLO2_MUL, kNone, kR1 | kR2, kFrameA | kFrameC, Next, NoTarget, Safe, Keeps, NoThread)            \
    X(INDEX_LO_IND_C, kNone, kR1 | kR2, kFrameB | kChecked, Next, NoTarget, Fails, Keeps, NoThread)     \
    X(INDEX_LO_IND_I, kNone, kR1 | kR2, kFrameB | kChecked, Next, NoTarget, Fails, Keeps, NoThread)     \
    X(INDEX_LO_IND_D, kNone, kR1 | kR2, kFrameB | kChecked, Next, NoTarget, Fails, Keeps, NoThread)     \
    X(CSTI_PUSH, kR1, kR1, kStack, Next, NoTarget, Fails, Keeps, NoThread)                              \
    X(SUBSP_JZ, kR1, kNone, kStack, Branch, TargetB, Fails, Keeps, NoThread)                            \
    X(SUBSP_JNZ, kR1, kNone, kStack, Branch, TargetB, Fails, Keeps, NoThread)                           \
    X(SUBSP_PUSHREG, kR1, kNone, kStack, Next, NoTarget, Fails, Keeps, NoThread)                        \
    X(LDLO_IND_I_RET, kRAny, kRAny, kFrameA | kStack, Return, NoTarget, Fails, Keeps, NoThread)         \
    X(ADD_I_RET, kRAny, kRAny, kStack, Return, NoTarget, Fails, Keeps, NoThread)                        \
    X(SUB_I_RET, kRAny, kRAny, kStack, Return, NoTarget, Fails, Keeps, NoThread)                        \
    X(LDLO_IND_IND_I, kNone, kR1, kFrameA | kChecked, Next, NoTarget, Fails, Keeps, NoThread)           \
    X(ADD_IMM, kR1, kR1 | kR2, kNone, Next, NoTarget, Safe, Keeps, NoThread)                            \
    X(SUB_IMM, kR1, kR1 | kR2, kNone, Next, NoTarget, Safe, Keeps, NoThread)                            \
    X(MUL_IMM, kR1, kR1 | kR2, kNone, Next, NoTarget, Safe, Keeps, NoThread)                            \
    Q9_COMPARE6(X, , _IMM, kR1, kR1 | kR2, kNone, Next, NoTarget, Safe, Keeps, NoThread)                \
    X(NOT_C_JZ, kR1, kR1, kNone, Branch, TargetB, Safe, Keeps, NoThread)                                \
    X(NOT_C_JNZ, kR1, kR1, kNone, Branch, TargetB, Safe, Keeps, NoThread)                               \
    X(NOT_I_JZ, kR1, kR1, kNone, Branch, TargetB, Safe, Keeps, NoThread)                                \
    X(NOT_I_JNZ, kR1, kR1, kNone, Branch, TargetB, Safe, Keeps, NoThread)                               \
    /* two fused handlers in one */                                                                     \
    X(INDEX_LO_IND_C_NOT_JZ, kNone, kR1 | kR2, kFrameB | kChecked, Branch, TargetD, Fails, Keeps, NoThread)  \
    X(INDEX_LO_IND_C_NOT_JNZ, kNone, kR1 | kR2, kFrameB | kChecked, Branch, TargetD, Fails, Keeps, NoThread) \
    X(INDEX_LO_STCONST_C, kNone, kR1 | kR2 | kR3, kFrameB | kChecked, Next, NoTarget, Fails, DropsDead, NoThread) \
    X(INDEX_LO_STCONST_I, kNone, kR1 | kR2 | kR3, kFrameB | kChecked, Next, NoTarget, Fails, DropsDead, NoThread) \
    X(LDLO2_ADD_ST, kNone, kR1 | kR2 | kR3, kFrameA | kFrameC | kFrameD, Next, NoTarget, Safe, DropsDead, NoThread) \
    X(LDLO2_SUB_ST, kNone, kR1 | kR2 | kR3, kFrameA | kFrameC | kFrameD, Next, NoTarget, Safe, DropsDead, NoThread) \
    X(LDLO2_MUL_ST, kNone, kR1 | kR2 | kR3, kFrameA | kFrameC | kFrameD, Next, NoTarget, Safe, DropsDead, NoThread) \
    X(LDLO_ADDIMM_ST, kNone, kR1 | kR2 | kR3, kFrameA | kFrameD, Next, NoTarget, Safe, DropsDead, NoThread) \
    X(LDLO_ADDIMM_PUSH_CALL, kRAny, kRAny, kFrameA | kStack, Call, TargetD, Fails, Keeps, NoThread)     \
    /* compares and branches a jump may run in place of jumping to them */                              \
    Q9_THREADABLE(X, , Plain)                                                                           \
    /* their threaded forms: a jump that runs the compare and branch it goes to */                      \
    Q9_THREADABLE(X, J_, Jumped)

// Six rows alike, one per comparison (clt cgt cle cge ceq cne), named P, the
// comparison, then S.
#define Q9_COMPARE6(X, P, S, ...)                                                                   \
    X(P##CLT##S, __VA_ARGS__) X(P##CGT##S, __VA_ARGS__) X(P##CLE##S, __VA_ARGS__)                 \
    X(P##CGE##S, __VA_ARGS__) X(P##CEQ##S, __VA_ARGS__) X(P##CNE##S, __VA_ARGS__)

// The handlers a jump may run in place of jumping to them: they cannot fail
// and do not depend on where they stand (the table's checks below hold them
// to it). Written once, made with prefix P and thread mark T.
#define Q9_THREADABLE(X, P, T)                                                                        \
    Q9_COMPARE6(X, P, _LO_JZ, kNone, kR1 | kR2, kFrameA, Branch, TargetB, Safe, DropsDead, T)          \
    Q9_COMPARE6(X, P, _LO_JNZ, kNone, kR1 | kR2, kFrameA, Branch, TargetB, Safe, DropsDead, T)         \
    Q9_COMPARE6(X, P, _LOLO_JZ, kNone, kR1 | kR2, kFrameA | kFrameC, Branch, TargetB, Safe, DropsDead, T)  \
    Q9_COMPARE6(X, P, _LOLO_JNZ, kNone, kR1 | kR2, kFrameA | kFrameC, Branch, TargetB, Safe, DropsDead, T) \
    Q9_COMPARE6(X, P, _IMM_JZ, kR1, kR1 | kR2, kNone, Branch, TargetB, Safe, Keeps, T)                 \
    Q9_COMPARE6(X, P, _IMM_JNZ, kR1, kR1 | kR2, kNone, Branch, TargetB, Safe, Keeps, T)                \
    Q9_COMPARE6(X, P, _JZ, kR1 | kR2, kR1, kNone, Branch, TargetB, Safe, Keeps, T)                     \
    Q9_COMPARE6(X, P, _JNZ, kR1 | kR2, kR1, kNone, Branch, TargetB, Safe, Keeps, T)                    \
    X(P##JZ, kR1, kNone, kNone, Branch, TargetA, Safe, Keeps, T)                                       \
    X(P##JNZ, kR1, kNone, kNone, Branch, TargetA, Safe, Keeps, T)

// The columns' values.
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kR1 = 1, kR2 = 2, kR3 = 4, kR4 = 8, kRAny = 0x80;  // READS, WRITES
inline constexpr uint8_t kFrameA = 1, kFrameB = 2, kFrameC = 4, kFrameD = 8, kGlobalA = 16,  // MEMORY
                         kChecked = 32, kStack = 64;
enum class Flow : uint8_t { Next, Branch, Jump, Call, CallComputed, System, Return, Stop };
enum class Target : uint8_t { NoTarget, TargetA, TargetB, TargetD };
enum class Thread : uint8_t { NoThread, Plain, Jumped };

struct HandlerInfo {
    const char* name;
    uint8_t reads, writes, memory;
    Flow flow;
    Target target;
    bool fails;
    bool drops_dead;
    Thread thread;

    // Control may go on elsewhere than to the next handler of the path.
    constexpr bool ends_path() const { return flow != Flow::Next && flow != Flow::Branch; }
};

enum XOp : uint16_t {
#define Q9_ENUM(n, ...) X_##n,
    Q9_XOPS(Q9_ENUM)
#undef Q9_ENUM
    kXOpCount
};

inline constexpr HandlerInfo kHandlers[] = {
#define Q9_INFO(n, reads, writes, memory, flow, target, fails, dead, thread)                          \
    {#n, reads, writes, memory, Flow::flow, Target::target, fails, dead, Thread::thread},
#define Fails true
#define Safe false
#define DropsDead true
#define Keeps false
    Q9_XOPS(Q9_INFO)
#undef Q9_INFO
#undef Fails
#undef Safe
#undef DropsDead
#undef Keeps
};
static_assert(std::size(kHandlers) == kXOpCount);

constexpr const HandlerInfo& handler_info(int xop) { return kHandlers[xop]; }

// The table's rules, checked as it is compiled.
namespace table_check {
constexpr bool same_text(const char* a, const char* b)
{
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr bool holds_for_all(bool (*rule)(const HandlerInfo&))
{
    for (const HandlerInfo& h : kHandlers)
        if (!rule(h)) return false;
    return true;
}
// A branch, jump or direct call names where it goes; nothing else does.
constexpr bool target_matches_flow(const HandlerInfo& h)
{
    const bool needs = h.flow == Flow::Branch || h.flow == Flow::Jump || h.flow == Flow::Call;
    return needs == (h.target != Target::NoTarget);
}
// What a jump runs in its place cannot fail, is a compare and branch, and
// touches nothing but registers and its own frame slots.
constexpr bool threadable_is_safe(const HandlerInfo& h)
{
    return h.thread == Thread::NoThread ||
           (!h.fails && h.flow == Flow::Branch && !(h.memory & (kChecked | kStack | kGlobalA)));
}
// A handler that leaves out dead writes reads no register first, writes
// only the fields r1..r3, and stays on its path.
constexpr bool dead_writes_are_known(const HandlerInfo& h)
{
    return !h.drops_dead ||
           (h.reads == kNone && h.writes && !(h.writes & ~(kR1 | kR2 | kR3)) && !h.ends_path());
}
// A path ends only where the table says control leaves it.
constexpr bool leaving_touches_any(const HandlerInfo& h)
{
    const bool leaves = h.flow == Flow::Call || h.flow == Flow::CallComputed || h.flow == Flow::System ||
                        h.flow == Flow::Return;
    return !leaves || (h.reads & kRAny);
}
// Each threadable handler and its threaded form share their row.
constexpr bool threaded_pairs_agree()
{
    int plain = 0, jumped = 0;
    for (const HandlerInfo& h : kHandlers) {
        plain += h.thread == Thread::Plain;
        jumped += h.thread == Thread::Jumped;
        if (h.thread != Thread::Jumped) continue;
        bool found = false;
        for (const HandlerInfo& p : kHandlers)
            if (p.thread == Thread::Plain && same_text(h.name + 2, p.name))  // J_ and the name
                found = p.reads == h.reads && p.writes == h.writes && p.memory == h.memory && p.flow == h.flow &&
                        p.target == h.target && p.fails == h.fails && p.drops_dead == h.drops_dead;
        if (!found) return false;
    }
    return plain == jumped;
}
constexpr bool names_unique()
{
    for (size_t i = 0; i < std::size(kHandlers); ++i)
        for (size_t j = i + 1; j < std::size(kHandlers); ++j)
            if (same_text(kHandlers[i].name, kHandlers[j].name)) return false;
    return true;
}
static_assert(holds_for_all(target_matches_flow));
static_assert(holds_for_all(threadable_is_safe));
static_assert(holds_for_all(dead_writes_are_known));
static_assert(holds_for_all(leaving_touches_any));
static_assert(threaded_pairs_agree());
static_assert(names_unique());
}  // namespace table_check

// A default ExecInstr (xop 0) is the end of the code.
static_assert(X_END == 0);

// The handler of three for an operand kind: chr, int, and any other (the
// loader lets only double through to it).
inline XOp by_kind(int k, XOp chr, XOp integer, XOp other)
{
    return k == KindChr ? chr : k == KindInt ? integer : other;
}

// Out-of-range doubles become INT_MIN, as the x86 conversion gives them.
inline int32_t dbl_to_int(double d)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also takes this
    // exit; the cast below would be undefined for it.
    if (!(d >= -2147483648.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

inline int32_t as_int(const Value& v) { return v.tag == KindDbl ? dbl_to_int(v.d) : v.i; }
inline int32_t as_chr(const Value& v) { return static_cast<int8_t>(as_int(v)); }
inline double as_dbl(const Value& v) { return v.tag == KindDbl ? v.d : static_cast<double>(v.i); }
inline bool truth(const Value& v) { return v.tag == KindDbl ? v.d != 0 : v.i != 0; }

inline Value mk_dbl(double v) { return {0, KindDbl, v}; }
// Setting an int or char leaves the double field alone: one store less.
inline void set_int(Value& r, int32_t v)
{
    r.i = v;
    r.tag = KindInt;
}
inline void set_chr(Value& r, int32_t v)
{
    r.i = static_cast<int8_t>(v);
    r.tag = KindChr;
}

// Unsigned arithmetic wraps, where signed overflow is undefined: INT32_MAX + 1 gives INT32_MIN.
inline int32_t wrap_add(int32_t a, int32_t b) { return static_cast<int32_t>(uint32_t(a) + uint32_t(b)); }
inline int32_t wrap_sub(int32_t a, int32_t b) { return static_cast<int32_t>(uint32_t(a) - uint32_t(b)); }
inline int32_t wrap_mul(int32_t a, int32_t b) { return static_cast<int32_t>(uint32_t(a) * uint32_t(b)); }
// INT32_MIN / -1 does not fit and faults on x86, so it is answered without dividing. b must not be
// zero.
inline int32_t wrap_div(int32_t a, int32_t b) { return (a == INT32_MIN && b == -1) ? a : a / b; }
// Same guard as wrap_div; the remainder takes the sign of a, so -7 and 3 give -1.
inline int32_t wrap_mod(int32_t a, int32_t b) { return (a == INT32_MIN && b == -1) ? 0 : a % b; }
// Only the low five bits of the count matter: 33 shifts by 1, and -1 by 31.
inline int32_t shift_left(int32_t a, int32_t b) { return static_cast<int32_t>(uint32_t(a) << (b & 31)); }
// Stays signed so the sign bit moves down: -8 by 1 gives -4.
inline int32_t shift_right(int32_t a, int32_t b) { return a >> (b & 31); }

inline int32_t rd32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void wr32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
inline double rdf(const uint8_t* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

}  // namespace q9host::vm
