// The message catalogue and the three-piece reporting of q9cpp.
#pragma once
#include <string>

namespace q9pp {

enum class Msg {
    CantOpen, CantWrite, IncludeNested, NoMemory, TooBigMacro, UnexpectedEof,
    MissingCommentEnd, MissingLParen, MissingRParen, ParamCount, MacroNested,
    IncludeQuote, IncludeAngle, IncludeName, DefineName, DefineParam, UndefName,
    MissingIf, MissingEndif, IfNested, IfSyntax, BadNumber, IfdefName,
    LineNumber, UnknownDirective, ErrorDirective, Redefined,
    DivZero, DivOverflow, ZeroByte, TooManyErrors, OutputTooLarge,
    ExpansionTooLarge, InputTooLarge, ExprNested,
};

// The text of a message in the run's language.
const char* msg_text(Msg m);

// One piece: formatted into the message buffer, sent to the tool message
// channel, then written to standard error.
void print_piece(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void report_warning(Msg m, const char* arg = "");
void report_error(Msg m, const char* arg = "");
// For a directive whose ending newline has just been read: the message
// names the directive's own line.
void report_error_in_line(Msg m, const char* arg = "");
void report_error_at(Msg m, const char* arg, const std::string& file, int line);
[[noreturn]] void report_fatal(Msg m, const char* arg = "");
[[noreturn]] void report_fatal_at(Msg m, const char* arg, const std::string& file, int line);
[[noreturn]] void internal_error(const char* name);

}  // namespace q9pp
