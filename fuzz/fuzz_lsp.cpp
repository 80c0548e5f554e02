// Drives q9ls in-process. The first byte picks the mode: odd, the rest is
// raw input to the framing reader after an initialize; even, the rest is a
// stream of edits (incremental or whole) and requests at places taken from
// the bytes, with the diagnostics published between them. Every message the
// server sends must be JSON, and every request must get exactly one reply.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "server.h"

namespace {

using json = nlohmann::json;

// The include folder of the fuzzed documents, removed when the fuzzer ends.
struct IncludeFolder {
    std::string dir;
    // If the folder can't be made, dir stays empty and no header is written; the run goes on
    // without them.
    IncludeFolder()
    {
        char tmpl[] = "/tmp/q9ls-fuzz-XXXXXX";
        if (const char* d = mkdtemp(tmpl)) dir = d;
        if (dir.empty()) return;
        std::ofstream(dir + "/q9macro.h") << "typedef struct q9_point { double x; double y; } Q9POINT;\n"
                                             "#define ITEM_EDIT 2\n#define IDC_EDIT1 1001\n"
                                             "extern int q9CreateItem(int hwnd, int kind, int id, int pos, char *t, int p);\n"
                                             "extern int printf(char *fmt, ...);\n";
        // A header that includes itself, so an edit that names it makes the preprocessor face
        // endless nesting.
        std::ofstream(dir + "/self.h") << "#include \"self.h\"\n";
    }
    ~IncludeFolder()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// The doubled backslashes put the escapes into the document as plain ASCII text, not as raw bytes.
// The document has ten lines, 0 to 9.
const char* const kSeed =
    "#include <q9macro.h>\nstruct s { Q9POINT p; int n; };\nint g;\n"
    "int f(int a, Q9POINT *q)\n{\n    struct s v;\n    v.p.x = q->y;\n"
    "    q9CreateItem(0, ITEM_EDIT, IDC_EDIT1, 0, \"\\x95\\x5c\", a);\n    return v.n + g;\n}\n";

class Driver {
public:
    explicit Driver(q9ls::Settings s) : server_(std::move(s)) {}

    // Sends one message; checks what comes back.
    void send(const json& msg)
    {
        // Only messages with an id are held to the one-reply rule. Notifications the server sends
        // along with the reply are parsed but not counted, and an error reply counts as much as a
        // result.
        bool request = msg.contains("id");
        int replies = 0;
        // Fuzzed text may be invalid UTF-8, on which dump would throw by default; replace puts
        // U+FFFD there instead, so the server gets well-formed JSON.
        for (const std::string& out : server_.receive(msg.dump(-1, ' ', false, json::error_handler_t::replace))) {
            json j = json::parse(out, nullptr, false);
            if (j.is_discarded()) __builtin_trap();
            if (request && j.contains("id") && j["id"] == msg["id"]) ++replies;
        }
        if (request && replies != 1) __builtin_trap();
    }
    void request(const std::string& method, json params)
    {
        // Ids count up from 1 and are not reused within a driver, so a late reply to an earlier
        // request can't pass for this one's.
        send({{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", std::move(params)}});
    }
    void notify(const std::string& method, json params)
    {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    }
    void idle()
    {
        for (const std::string& out : server_.idle())
            if (json::parse(out, nullptr, false).is_discarded()) __builtin_trap();
    }
    // The output is handed back without the JSON check that send and idle make.
    std::string feed(std::string_view bytes) { return server_.feed(bytes); }

private:
    q9ls::Server server_;
    int id_ = 0;
};

// Reads the stream of operations.
struct Reader {
    const uint8_t* p;
    size_t n;
    // Gives -1 once the bytes run out, so callers must allow for a negative value.
    int byte() { return n ? (--n, *p++) : -1; }
    // Low byte first, with the top bit of the second dropped: 0x34 0x81 gives 52 + 256 = 308.
    // Missing bytes count as 0, so the result is always 0 to 32767 and safe to reduce with %.
    int small()
    {
        int a = byte(), b = byte();
        return (a < 0 ? 0 : a) | ((b < 0 ? 0 : b & 0x7f) << 8);
    }
    std::string text()
    {
        // The length byte gives 0 to 47, then is cut to what is left: 50 asks for 2 bytes. At the
        // end of input max turns -1 into 0; otherwise the cast would make it a huge size.
        size_t len = static_cast<size_t>(std::max(byte(), 0)) % 48;
        len = std::min(len, n);
        std::string s(reinterpret_cast<const char*>(p), len);
        p += len;
        n -= len;
        return s;
    }
};

const char* const kUri = "file:///nonexistent-q9ls-fuzz/m.c";

json at(int line, int ch)
{
    return {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", line}, {"character", ch}}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made at the first input and kept for later ones, while the driver and its server are new
    // each time, so no document state carries over.
    static const IncludeFolder include_folder;
    if (size == 0) return 0;
    q9ls::Settings s;
    s.include_dirs.push_back(include_folder.dir);
    // Limits far below the program's, as the preprocessor's fuzzer has them.
    s.limits.max_output_bytes = size_t(1) << 20;
    s.limits.max_expansions_per_use = 1L << 14;
    Driver d(s);
    static const char* const kEncodings[] = {"utf-16", "utf-8", "utf-32", "latin-1"};
    // Bits 1 and 2 pick the encoding, bit 3 snippets, bit 4 nested symbols and bit 5 the language.
    // A first byte of 42 means edits, utf-8, snippets on, flat symbols and "en". The protocol has
    // no "latin-1" encoding, so that choice offers the server nothing it can accept.
    json caps = {{"general", {{"positionEncodings", {kEncodings[(data[0] >> 1) & 3]}}}},
                 {"textDocument",
                  {{"completion", {{"completionItem", {{"snippetSupport", (data[0] & 8) != 0}}}}},
                   {"documentSymbol", {{"hierarchicalDocumentSymbolSupport", (data[0] & 16) != 0}}}}}};
    d.request("initialize", {{"capabilities", caps}, {"initializationOptions", {{"language", data[0] & 32 ? "en" : "ja"}}}});
    d.notify("initialized", json::object());
    if (data[0] & 1) {
        // Raw bytes: framing faults, bad JSON, any method with any parameters.
        std::string out = d.feed(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
        (void)out;
        d.idle();
        return 0;
    }
    d.notify("textDocument/didOpen",
             {{"textDocument", {{"uri", kUri}, {"languageId", "q9"}, {"version", 1}, {"text", kSeed}}}});
    Reader r{data + 1, size - 1};
    int version = 1;
    while (r.n > 0) {
        int op = r.byte() % 12;
        // Lines reach 63 and characters 199, well past the seed's ten short lines, so many places
        // lie outside the text.
        int line = r.small() % 64, ch = r.small() % 200;
        switch (op) {
        case 0:
        case 1: {
            int line2 = line + r.byte() % 3, ch2 = r.small() % 200;
            std::string t = r.text();
            d.notify("textDocument/didChange",
                     {{"textDocument", {{"uri", kUri}, {"version", ++version}}},
                      {"contentChanges",
                       {{{"range", {{"start", {{"line", line}, {"character", ch}}}, {"end", {{"line", line2}, {"character", ch2}}}}},
                         {"text", t}}}}});
            break;
        }
        case 2:
            // A change without a range replaces the whole document, which brings back the seed's
            // declarations after edits have broken them.
            d.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", ++version}}},
                                                {"contentChanges", {{{"text", std::string(kSeed) + r.text()}}}}});
            break;
        case 3: d.request("textDocument/completion", at(line, ch)); break;
        case 4: d.request("textDocument/hover", at(line, ch)); break;
        case 5: d.request("textDocument/signatureHelp", at(line, ch)); break;
        case 6: d.request("textDocument/definition", at(line, ch)); break;
        case 7: {
            json p = at(line, ch);
            p["context"] = {{"includeDeclaration", (line & 1) != 0}};
            d.request("textDocument/references", p);
            break;
        }
        case 8: {
            json p = at(line, ch);
            // The new name may be empty or no identifier at all; the rename must still get its one
            // reply.
            p["newName"] = r.text();
            d.request("textDocument/rename", p);
            break;
        }
        case 9: d.request("textDocument/prepareRename", at(line, ch)); break;
        case 10: d.request("textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}}); break;
        default: d.idle(); break;
        }
    }
    // Lets pending work come out and be checked before shutdown, which the protocol places before
    // exit.
    d.idle();
    d.request("shutdown", nullptr);
    d.notify("exit", nullptr);
    return 0;
}
