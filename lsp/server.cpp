// The protocol's life cycle (initialize, shutdown, exit), the documents'
// synchronisation and the requests, each answered from one analysis.
#include "server.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cp932.h"
#include "queries.h"
#include "message_text.h"
#include "q9ls_msg.h"

namespace q9ls {

using json = nlohmann::json;

namespace {

// JSON-RPC error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;

// With the replace handler, bytes that are no valid UTF-8 go out as U+FFFD; the default handler
// would throw from inside a reply. The indent of -1 keeps each body on one line.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string text_of(const char* msg) { return q9::cp932::to_utf8(msg); }
std::string text_of(const char* msg, std::string_view arg) { return q9::cp932::to_utf8(q9::format_message(msg, arg)); }

// Returns -1 for anything but a hex digit, which path_of_uri uses as its test before it decodes an
// escape.
int hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a file: URI ("" for another scheme).
std::string path_of_uri(const std::string& uri)
{
    if (uri.rfind("file://", 0) != 0) return {};
    std::string rest = uri.substr(7);
    size_t slash = rest.find('/');
    if (slash == std::string::npos) return {};
    rest = rest.substr(slash);  // the host part (normally empty) is dropped
    std::string out;
    for (size_t k = 0; k < rest.size(); ++k) {
        // Both digits must lie within the string and be hex, or the '%' is copied as it stands.
        // "%41" gives 4 * 16 + 1 = 65, 'A'; k then skips the two digits and the loop's own step
        // skips the '%'.
        if (rest[k] == '%' && k + 2 < rest.size() && hex(rest[k + 1]) >= 0 && hex(rest[k + 2]) >= 0) {
            out += static_cast<char>(hex(rest[k + 1]) * 16 + hex(rest[k + 2]));
            k += 2;
        } else {
            out += rest[k];
        }
    }
    return out;
}

// Works byte by byte, so a character of several bytes outside the plain set becomes several
// escapes; a space (0x20) becomes "%20".
std::string uri_of_path(const std::string& path)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out = "file://";
    // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for bytes from 0x80 up;
    // a signed char could index digits with a negative number.
    for (unsigned char c : path) {
        if (is_ident_char(static_cast<char>(c)) || c == '/' || c == '-' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// True needs positive evidence: at least one byte beyond ASCII, and every such byte part of a
// UTF-8 sequence. A pure ASCII file, an empty path and a file that can't be opened all give false.
// At most 1 << 20 bytes (1048576) are read.
bool file_is_utf8(const std::string& path)
{
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes;
    bytes.resize(std::min<size_t>(kMaxDocumentBytes, 1 << 20));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    // A two-byte character cut at the end of what was read is no evidence.
    while (!bytes.empty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80) bytes.pop_back();
    // If the bytes read end in E3 81, the loop above removes 81 and this line removes E3, so
    // is_utf8 never meets half a sequence.
    if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) >= 0xC0) bytes.pop_back();
    return !is_ascii(bytes) && is_utf8(bytes);
}

// Thrown by the parameter helpers below and by document(). request() turns it into an
// InvalidParams error, while notification(), which has no reply to give, logs it.
struct BadParams {
    std::string why;
};

// The returned reference points into j, so j must outlive it. The check comes first because
// operator[] on a const json must not be used with a key that is absent.
const json& need(const json& j, const char* key)
{
    if (!j.is_object() || !j.contains(key)) throw BadParams{std::string("missing \"") + key + "\""};
    return j[key];
}

std::string need_string(const json& j, const char* key)
{
    const json& v = need(j, key);
    if (!v.is_string()) throw BadParams{std::string("\"") + key + "\" is no string"};
    return v.get<std::string>();
}

int need_int(const json& j, const char* key)
{
    const json& v = need(j, key);
    if (!v.is_number_integer() && !v.is_number_unsigned()) throw BadParams{std::string("\"") + key + "\" is no integer"};
    long long n = v.get<long long>();
    // The check is made on the wide value, before the cast: 2147483648 is refused here instead of
    // turning into a negative line or column.
    if (n < 0 || n > 0x7fffffff) throw BadParams{std::string("\"") + key + "\" is out of range"};
    return static_cast<int>(n);
}

}  // namespace

// What the server keeps for one open URI. The two due flags are cleared in different places:
// index_due by project(), diagnostics_due by idle(). Both start true, so a newly opened document
// is indexed and reported without any edit.
struct Server::Document {
    std::string uri;
    std::string path;
    int version = 0;
    Text text;
    // Describes the file on disk, not the text the client sent, and is therefore read again on
    // open and on save but not on a change.
    bool disk_utf8 = false;
    // While this is set, project() indexes an empty text and publish_diagnostics() sends an empty
    // list.
    bool too_large = false;
    bool diagnostics_due = true;
    bool index_due = true;
    // Matches the text only while index_due is false; reach it through project(), which refreshes
    // it when needed.
    Project project;
};

Settings default_settings(const std::string& program_dir, const char* q9_lang)
{
    Settings s;
    s.include_dirs.push_back(program_dir + "/include");
    std::string guide = program_dir + "/help/guide.html";
    struct stat st;
    // guide_path stays unset when the page isn't there, and the diagnostics then carry no link to
    // it.
    if (::stat(guide.c_str(), &st) == 0) s.guide_path = guide;
    // Only the prefix counts, so "en_US" selects English too. A null or different value leaves the
    // default of Settings in place.
    if (q9_lang && std::string_view(q9_lang).rfind("en", 0) == 0) s.language = Language::english;
    return s;
}

Server::Server(Settings defaults) : settings_(std::move(defaults)) {}
// Defined here and not in the header because destroying docs_ needs the complete Document type,
// which only this file has.
Server::~Server() = default;

// One Handler lives for a single message or a single idle() pass. It gathers the outgoing bodies
// in out; everything that must last longer is kept in the Server behind s_.
class Server::Handler {
public:
    explicit Handler(Server& s) : s_(s) {}
    std::vector<std::string> out;

    void message(std::string_view body);
    // The document's diagnostics, from its one analysis.
    void publish_diagnostics(const std::string& uri, Document& d);
    // type is the protocol's MessageType, in which 1 stands for an error. This is how failures
    // that belong to no request reach the client.
    void log(int type, const std::string& msg)
    {
        out.push_back(dump({{"jsonrpc", "2.0"}, {"method", "window/logMessage"}, {"params", {{"type", type}, {"message", msg}}}}));
    }

private:
    void reply(const json& id, json result) { out.push_back(dump({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}})); }
    void error(const json& id, int code, const std::string& msg)
    {
        out.push_back(dump({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", msg}}}}));
    }
    void request(const std::string& method, const json& id, const json& params);
    void notification(const std::string& method, const json& params);
    json initialize(const json& params);
    void configure(const json& options);
    Document& document(const json& params);  // throws BadParams for one never opened
    Project& project(Document& d);
    Place place(const Document& d, const json& pos) const;
    json position(const Text& t, int line, int col) const;
    json range(const Text& t, int line, int col, int end_line, int end_col) const;
    json location(const Span& sp, const Project& p) const;
    void did_open(const json& params);
    void did_change(const json& params);

    Server& s_;
};

// Sorts a body by its shape: with an id it is a request and gets an answer, without one it is a
// notification and gets none. Text that doesn't parse is answered with a null id, since no id
// could be read from it.
void Server::Handler::message(std::string_view body)
{
    json j;
    try {
        j = json::parse(body);
    } catch (const json::exception& e) {
        error(nullptr, kParseError, text_of(q9msg::ls_bad_json, e.what()));
        return;
    }
    if (!j.is_object() || !j.contains("method") || !j["method"].is_string()) {
        // A reply from the client (to a request the server never sends) is dropped.
        if (j.is_object() && j.contains("id") && (j.contains("result") || j.contains("error"))) return;
        // The id is echoed only if it is a string or an integer; otherwise the error carries null,
        // as JSON-RPC asks when the id can't be determined.
        json id = j.is_object() && j.contains("id") ? j["id"] : json(nullptr);
        if (!id.is_string() && !id.is_number_integer()) id = nullptr;
        error(id, kInvalidRequest, text_of(q9msg::ls_not_request));
        return;
    }
    std::string method = j["method"].get<std::string>();
    // Absent params become an empty object, so a handler that needs a field reports it by name
    // through need().
    json params = j.contains("params") ? j["params"] : json::object();
    if (j.contains("id")) {
        json id = j["id"];
        // An id that is present but null or fractional makes the message invalid; it isn't taken
        // for a notification.
        if (!id.is_string() && !id.is_number_integer()) {
            error(nullptr, kInvalidRequest, text_of(q9msg::ls_not_request));
            return;
        }
        request(method, id, params);
    } else {
        notification(method, params);
    }
}

// The order of the tests is the life cycle: after shutdown everything is refused, initialize
// included; before a successful initialize everything else is refused. Exceptions thrown by the
// parameter helpers and by the json library end here as InvalidParams errors.
void Server::Handler::request(const std::string& method, const json& id, const json& params)
{
    if (s_.shutdown_) {
        error(id, kInvalidRequest, text_of(q9msg::ls_shut_down));
        return;
    }
    if (method == "initialize") {
        try {
            reply(id, initialize(params));
        } catch (const BadParams& b) {
            error(id, kInvalidParams, text_of(q9msg::ls_bad_params, method + ": " + b.why));
        } catch (const json::exception& e) {
            error(id, kInvalidParams, text_of(q9msg::ls_bad_params, method + ": " + e.what()));
        }
        return;
    }
    if (!s_.initialized_) {
        error(id, kServerNotInitialized, text_of(q9msg::ls_not_initialized));
        return;
    }
    try {
        if (method == "shutdown") {
            // Besides closing the door to further requests, this flag decides the exit status:
            // exit_status() gives 0 only once it is set.
            s_.shutdown_ = true;
            reply(id, nullptr);
        } else if (method == "textDocument/completion") {
            Document& d = document(params);
            // project(d) rebuilds a stale index before the query runs, so an answer never rests on
            // the text as it was before the last change. The other requests below rely on the same
            // step.
            CompletionAnswer a = complete(project(d), place(d, need(params, "position")), s_.snippets_);
            json items = json::array();
            for (const CompletionEntry& e : a.items) {
                json it = {{"label", e.label}, {"kind", e.kind}, {"sortText", e.sort}, {"insertText", e.insert},
                           {"insertTextFormat", e.snippet ? 2 : 1}};
                if (!e.detail.empty()) it["detail"] = e.detail;
                if (!e.doc.empty()) it["documentation"] = {{"kind", "markdown"}, {"value", e.doc}};
                items.push_back(std::move(it));
            }
            reply(id, {{"isIncomplete", a.incomplete}, {"items", std::move(items)}});
        } else if (method == "textDocument/hover") {
            Document& d = document(params);
            auto h = hover(project(d), place(d, need(params, "position")));
            // A null result is a regular answer in the protocol, meaning that there is nothing to
            // show here; it isn't an error.
            if (!h) return reply(id, nullptr);
            reply(id, {{"contents", {{"kind", "markdown"}, {"value", h->markdown}}},
                       {"range", range(d.text, h->span.line, h->span.col, h->span.line, h->span.end_col)}});
        } else if (method == "textDocument/signatureHelp") {
            Document& d = document(params);
            auto sh = signature_help(project(d), place(d, need(params, "position")));
            if (!sh) return reply(id, nullptr);
            json ps = json::array();
            for (const std::string& prm : sh->params) ps.push_back({{"label", prm}});
            json sig = {{"label", sh->label}, {"parameters", ps}};
            if (!sh->doc.empty()) sig["documentation"] = sh->doc;
            // Exactly one signature is sent, hence the fixed activeSignature of 0; only the active
            // parameter varies.
            reply(id, {{"signatures", json::array({sig})}, {"activeSignature", 0}, {"activeParameter", sh->active}});
        } else if (method == "textDocument/definition" || method == "textDocument/declaration") {
            Document& d = document(params);
            // The project is held by reference because location() looks up sp.file in its file
            // list; span and project have to come from the same index.
            Project& p = project(d);
            auto sp = definition(p, place(d, need(params, "position")));
            if (!sp) return reply(id, nullptr);
            reply(id, location(*sp, p));
        } else if (method == "textDocument/references") {
            Document& d = document(params);
            Project& p = project(d);
            // Declarations are included when a context object is there but doesn't say; with no
            // context object they are left out. A value of another type than boolean makes value()
            // throw, which ends as InvalidParams.
            bool decl = params.contains("context") && params["context"].is_object() &&
                        params["context"].value("includeDeclaration", true);
            json locs = json::array();
            for (const Span& sp : references(p, place(d, need(params, "position")), decl)) locs.push_back(location(sp, p));
            reply(id, locs);
        } else if (method == "textDocument/prepareRename") {
            Document& d = document(params);
            RenameAnswer a = prepare_rename(project(d), place(d, need(params, "position")));
            if (a.fault != RenameFault::none) return error(id, kRequestFailed, text_of(q9msg::ls_rename_not_local));
            reply(id, range(d.text, a.target.line, a.target.col, a.target.line, a.target.end_col));
        } else if (method == "textDocument/rename") {
            Document& d = document(params);
            std::string name = need_string(params, "newName");
            RenameAnswer a = rename_local(project(d), place(d, need(params, "position")), name);
            // Every fault returns from here with its own message, so the edits below are built
            // only for a rename that was accepted.
            switch (a.fault) {
            case RenameFault::not_local: return error(id, kRequestFailed, text_of(q9msg::ls_rename_not_local));
            case RenameFault::bad_name: return error(id, kRequestFailed, text_of(q9msg::ls_rename_bad_name, name));
            case RenameFault::taken: return error(id, kRequestFailed, text_of(q9msg::ls_rename_taken, name));
            case RenameFault::none: break;
            }
            json edits = json::array();
            // All edits are measured against d.text and filed under d.uri alone: the rename is
            // confined to this document.
            for (const Span& sp : a.edits)
                edits.push_back({{"range", range(d.text, sp.line, sp.col, sp.line, sp.end_col)}, {"newText", name}});
            reply(id, {{"changes", {{d.uri, edits}}}});
        } else if (method == "textDocument/documentSymbol") {
            Document& d = document(params);
            json list = json::array();
            for (const OutlineEntry& e : outline(project(d))) {
                // Builds one entry in either of the protocol's two shapes: with range and
                // selectionRange for clients that take a tree, or with a location for those that
                // take a flat list.
                auto one = [&](const OutlineEntry& x) {
                    json r = {{"name", x.name}, {"kind", x.kind}};
                    if (s_.hierarchical_symbols_) {
                        r["detail"] = x.detail;
                        r["range"] = range(d.text, x.line, x.col, x.end_line, x.end_col);
                        r["selectionRange"] = range(d.text, x.name_line, x.name_col, x.name_line, x.name_end_col);
                    } else {
                        r["location"] = {{"uri", d.uri}, {"range", range(d.text, x.line, x.col, x.end_line, x.end_col)}};
                    }
                    return r;
                };
                json top = one(e);
                if (s_.hierarchical_symbols_) {
                    json kids = json::array();
                    for (const OutlineEntry& c : e.children) kids.push_back(one(c));
                    if (!kids.empty()) top["children"] = kids;
                    list.push_back(top);
                } else {
                    list.push_back(top);
                    // In the flat form the children follow their parent and name it in
                    // containerName, which is all that is left of the nesting. Only one level of
                    // children is sent in both forms.
                    for (const OutlineEntry& c : e.children) {
                        json k = one(c);
                        k["containerName"] = e.name;
                        list.push_back(k);
                    }
                }
            }
            reply(id, list);
        } else {
            error(id, kMethodNotFound, text_of(q9msg::ls_no_method, method));
        }
    } catch (const BadParams& b) {
        // A text that already starts with "q9ls:" is a finished message and is sent as it is;
        // other reasons are wrapped with the method's name.
        error(id, kInvalidParams, b.why.rfind("q9ls:", 0) == 0 ? b.why : text_of(q9msg::ls_bad_params, method + ": " + b.why));
    } catch (const json::exception& e) {
        error(id, kInvalidParams, text_of(q9msg::ls_bad_params, method + ": " + e.what()));
    }
}

// Settles what later answers depend on: the column encoding and the client's abilities. It then
// applies the options and returns the server's own capabilities.
json Server::Handler::initialize(const json& params)
{
    if (!params.is_object()) throw BadParams{"params is no object"};
    const json caps = params.value("capabilities", json::object());
    // The first encoding the client names that the server knows; else UTF-16.
    PositionEncoding enc = PositionEncoding::utf16;
    // These record where the encoding was agreed. clangd_style becomes true only if the standard
    // list gave nothing and the offsetEncoding extension did; the result then repeats the encoding
    // in that extension's field.
    bool general = false, clangd_style = false;
    // parse_encoding leaves enc alone when it doesn't know a name, so a list of unknown names
    // keeps UTF-16 and returns false. For ["x", "utf-8", "utf-16"] the result is UTF-8.
    auto pick = [&](const json& list) {
        if (!list.is_array()) return false;
        for (const json& e : list)
            if (e.is_string() && parse_encoding(e.get<std::string>(), enc)) return true;
        return false;
    };
    if (caps.is_object() && caps.contains("general") && caps["general"].is_object())
        general = pick(caps["general"].value("positionEncodings", json()));
    if (!general && caps.is_object()) clangd_style = pick(caps.value("offsetEncoding", json()));
    s_.encoding_ = enc;
    // Follows the keys down from caps and gives false as soon as a step is missing or is no
    // object, so a client may leave out any part of the tree.
    auto flag = [&](std::initializer_list<const char*> path) {
        const json* j = &caps;
        for (const char* k : path) {
            if (!j->is_object() || !j->contains(k)) return false;
            j = &(*j)[k];
        }
        return j->is_boolean() && j->get<bool>();
    };
    s_.snippets_ = flag({"textDocument", "completion", "completionItem", "snippetSupport"});
    s_.hierarchical_symbols_ = flag({"textDocument", "documentSymbol", "hierarchicalDocumentSymbolSupport"});
    s_.prepare_rename_ = flag({"textDocument", "rename", "prepareSupport"});
    if (params.contains("initializationOptions")) configure(params["initializationOptions"]);
    // Set after the client's parameters have been read: if one of the steps above throws, the
    // server stays uninitialized and goes on refusing other requests.
    s_.initialized_ = true;
    // The object form is offered only to clients that declared prepareSupport; others get a plain
    // true, as the protocol requires.
    json rename = s_.prepare_rename_ ? json{{"prepareProvider", true}} : json(true);
    json result = {
        {"capabilities",
         {{"positionEncoding", encoding_name(enc)},
          {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
          {"completionProvider", {{"triggerCharacters", {".", ">"}}, {"resolveProvider", false}}},
          {"hoverProvider", true},
          {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}}},
          {"definitionProvider", true},
          {"declarationProvider", true},
          {"referencesProvider", true},
          {"documentSymbolProvider", true},
          {"renameProvider", rename}}},
        {"serverInfo", {{"name", "q9ls"}, {"version", "1.0"}}}};
    if (clangd_style) result["offsetEncoding"] = encoding_name(enc);
    return result;
}

// initializationOptions or the q9 section of the settings:
// {"language": "en"|"ja", "includeDirs": [...]}.
void Server::Handler::configure(const json& options)
{
    // The options may stand alone or under a "q9" key; o is moved to the inner object if there is
    // one. Anything that is no object is ignored without an error.
    const json* o = &options;
    if (o->is_object() && o->contains("q9") && (*o)["q9"].is_object()) o = &(*o)["q9"];
    if (!o->is_object()) return;
    if (o->contains("language") && (*o)["language"].is_string()) {
        std::string lang = (*o)["language"].get<std::string>();
        // Every string that doesn't begin with "en" selects Japanese. Without the key, the current
        // language stays.
        s_.settings_.language = lang.rfind("en", 0) == 0 ? Language::english : Language::japanese;
    }
    if (o->contains("includeDirs") && (*o)["includeDirs"].is_array()) {
        std::vector<std::string> dirs;
        for (const json& d : (*o)["includeDirs"])
            if (d.is_string()) dirs.push_back(d.get<std::string>());
        // The array replaces the whole list, default folder included, and an empty array leaves no
        // folders. Entries that are no strings are skipped.
        s_.settings_.include_dirs = dirs;
    }
    // Language and include folders affect every open document, so all are marked here; the work
    // itself waits for the next request or idle().
    for (auto& [uri, d] : s_.docs_) d->diagnostics_due = d->index_due = true;
}

// The reference stays good until the document is closed or opened again, since both destroy the
// object it refers to.
Server::Document& Server::Handler::document(const json& params)
{
    std::string uri = need_string(need(params, "textDocument"), "uri");
    auto it = s_.docs_.find(uri);
    if (it == s_.docs_.end()) throw BadParams{text_of(q9msg::ls_unknown_document, uri)};
    return *it->second;
}

// Indexing is put off until somebody asks, so a run of edits costs one pass. Every change to the
// text, the settings or the saved file must set index_due, or the old project is handed out.
Project& Server::Handler::project(Document& d)
{
    if (d.index_due) {
        d.project = index_project(d.path, d.too_large ? std::string() : d.text.str(), s_.settings_, s_.headers_);
        d.index_due = false;
    }
    return d.project;
}

// Turns a client position into a line and a byte column, using the encoding agreed in initialize.
// position() does the reverse for everything sent back.
Place Server::Handler::place(const Document& d, const json& pos) const
{
    int line = need_int(pos, "line");
    int ch = need_int(pos, "character");
    if (line >= d.text.line_count()) {
        // Past the end: the end of the text.
        Place end = d.text.place(d.text.str().size());
        return end;
    }
    return {line, d.text.byte_col(line, ch, s_.encoding_)};
}

json Server::Handler::position(const Text& t, int line, int col) const
{
    return {{"line", line}, {"character", t.client_col(line, col, s_.encoding_)}};
}

json Server::Handler::range(const Text& t, int line, int col, int end_line, int end_col) const
{
    return {{"start", position(t, line, col)}, {"end", position(t, end_line, end_col)}};
}

json Server::Handler::location(const Span& sp, const Project& p) const
{
    const FileIndex& f = *p.files[static_cast<size_t>(sp.file)];
    std::string uri = uri_of_path(f.path);
    // For file 0 the URI is taken from the open document with the same path, since a client may
    // spell its escapes differently from uri_of_path, for example with lower-case hex digits, and
    // would not recognise the other spelling.
    if (sp.file == 0) {
        for (const auto& [u, d] : s_.docs_)
            if (d->path == f.path) uri = u;
    }
    return {{"uri", uri}, {"range", range(f.text, sp.line, sp.col, sp.line, sp.end_col)}};
}

void Server::Handler::did_open(const json& params)
{
    const json& td = need(params, "textDocument");
    std::string uri = need_string(td, "uri");
    std::string text = need_string(td, "text");
    // The limit applies to new URIs only; opening one that is already held replaces its entry and
    // doesn't raise the count.
    if (!s_.docs_.count(uri) && s_.docs_.size() >= kMaxOpenDocuments) {
        log(1, text_of(q9msg::ls_too_many_documents, uri));
        return;
    }
    auto d = std::make_unique<Document>();
    d->uri = uri;
    d->path = path_of_uri(uri);
    d->version = td.contains("version") && td["version"].is_number_integer() ? td["version"].get<int>() : 0;
    d->too_large = text.size() > kMaxDocumentBytes;
    // The document is still kept, with an empty text, so that later requests and changes find it
    // instead of failing as unknown.
    if (d->too_large) {
        log(1, text_of(q9msg::ls_document_too_large, uri));
        text.clear();
    }
    d->text.assign(std::move(text));
    d->disk_utf8 = file_is_utf8(d->path);
    s_.docs_[uri] = std::move(d);
}

void Server::Handler::did_change(const json& params)
{
    Document& d = document(params);
    // document() has already thrown if textDocument is absent, so the key can be used directly.
    const json& td = params["textDocument"];
    if (td.contains("version") && td["version"].is_number_integer()) d.version = td["version"].get<int>();
    const json& changes = need(params, "contentChanges");
    if (!changes.is_array()) throw BadParams{"\"contentChanges\" is no array"};
    // The changes are applied in order, and each range refers to the text as the previous change
    // left it. The offsets must therefore be worked out inside the loop.
    for (const json& c : changes) {
        std::string with = need_string(c, "text");
        if (c.contains("range")) {
            const json& r = c["range"];
            size_t from = d.text.offset(place(d, need(r, "start")));
            size_t to = d.text.offset(place(d, need(r, "end")));
            if (to < from) std::swap(from, to);
            // The size is tested before the text is touched. Both offsets lie within the text and
            // are in order, so the subtraction can't wrap below zero.
            if (d.text.str().size() - (to - from) + with.size() > kMaxDocumentBytes) {
                // The edit is dropped, so the text no longer matches the client's. Later ranged
                // changes don't clear the flag; a change carrying the whole text does, if it fits.
                d.too_large = true;
                continue;
            }
            d.text.replace(from, to, with);
        } else {
            d.too_large = with.size() > kMaxDocumentBytes;
            d.text.assign(d.too_large ? std::string() : std::move(with));
        }
    }
    if (d.too_large) log(1, text_of(q9msg::ls_document_too_large, d.uri));
    // Nothing is analysed here. The next request rebuilds the index, and idle() sends the
    // diagnostics.
    d.diagnostics_due = d.index_due = true;
}

void Server::Handler::publish_diagnostics(const std::string& uri, Document& d)
{
    const Settings& settings = s_.settings_;
    json list = json::array();
    // For a document that is too large an empty list still goes out, which removes what the client
    // showed before.
    if (!d.too_large) {
        for (const DocDiagnostic& g : diagnose(d.path, d.text, d.disk_utf8, project(d), settings)) {
            json j = {{"range", range(d.text, g.line, g.col_begin, g.line, g.col_end)},
                      {"severity", g.severity},
                      {"source", g.source},
                      {"message", g.message}};
            if (!g.code.empty()) {
                j["code"] = g.code;
                if (!settings.guide_path.empty())
                    j["codeDescription"] = {{"href", uri_of_path(settings.guide_path) + "#diagnostics"}};
            }
            if (!g.related.empty()) {
                json rel = json::array();
                // A related place has a line but no column, so its range is empty and sits at
                // character 0.
                for (const Related& r : g.related)
                    rel.push_back({{"location",
                                    {{"uri", uri_of_path(r.path)},
                                     {"range", {{"start", {{"line", r.line}, {"character", 0}}},
                                                {"end", {{"line", r.line}, {"character", 0}}}}}}},
                                   {"message", r.message}});
                j["relatedInformation"] = rel;
            }
            list.push_back(std::move(j));
        }
    }
    out.push_back(dump({{"jsonrpc", "2.0"},
                        {"method", "textDocument/publishDiagnostics"},
                        {"params", {{"uri", uri}, {"version", d.version}, {"diagnostics", std::move(list)}}}}));
}

// exit is obeyed in any state. Other notifications are dropped without a word before initialize
// and after shutdown, since a notification can't be answered with an error.
void Server::Handler::notification(const std::string& method, const json& params)
{
    if (method == "exit") {
        s_.exited_ = true;
        return;
    }
    if (!s_.initialized_ || s_.shutdown_) return;
    try {
        if (method == "textDocument/didOpen") {
            did_open(params);
        } else if (method == "textDocument/didChange") {
            did_change(params);
        } else if (method == "textDocument/didSave") {
            Document& d = document(params);
            // Saving may have changed the encoding of the file on disk, and diagnose() takes that
            // into account.
            d.disk_utf8 = file_is_utf8(d.path);
            d.diagnostics_due = d.index_due = true;
        } else if (method == "textDocument/didClose") {
            Document& d = document(params);
            // A copy is needed: erase() destroys the document, and its uri with it, before the
            // message below is built.
            std::string uri = d.uri;
            s_.docs_.erase(uri);
            // The empty list clears the client's display; otherwise the closed document's
            // diagnostics would stay there.
            out.push_back(dump({{"jsonrpc", "2.0"},
                                {"method", "textDocument/publishDiagnostics"},
                                {"params", {{"uri", uri}, {"diagnostics", json::array()}}}}));
        } else if (method == "workspace/didChangeConfiguration") {
            if (params.is_object() && params.contains("settings")) configure(params["settings"]);
        }
        // Other notifications ($/cancelRequest, initialized, ...) need nothing.
    } catch (const BadParams& b) {
        log(1, b.why.rfind("q9ls:", 0) == 0 ? b.why : text_of(q9msg::ls_bad_params, method + ": " + b.why));
    } catch (const json::exception& e) {
        log(1, text_of(q9msg::ls_bad_params, method + ": " + e.what()));
    }
}

std::vector<std::string> Server::receive(std::string_view body)
{
    Handler h(*this);
    h.message(body);
    return std::move(h.out);
}

// The bytes may hold part of a frame or several frames; the rest stays in reader_ for the next
// call. The loop stops as soon as exit has been handled, so frames after it aren't processed.
std::string Server::feed(std::string_view bytes)
{
    reader_.feed(bytes);
    std::string out;
    while (!exited_) {
        auto f = reader_.next();
        if (!f) break;
        Handler h(*this);
        // A faulty frame is logged to the client and the loop goes on with the next one, so the
        // connection isn't given up.
        if (f->fault == FrameFault::none) {
            h.message(f->body);
        } else {
            const char* why = f->fault == FrameFault::no_length    ? q9msg::ls_frame_no_length
                              : f->fault == FrameFault::bad_length ? q9msg::ls_frame_bad_length
                              : f->fault == FrameFault::too_long   ? q9msg::ls_frame_too_long
                                                                   : q9msg::ls_frame_header_too_long;
            h.log(1, text_of(why));
        }
        for (const std::string& m : h.out) out += frame(m);
    }
    return out;
}

std::vector<std::string> Server::idle()
{
    if (exited_ || !initialized_) return {};
    Handler h(*this);
    for (auto& [uri, d] : docs_) {
        // This is separate from index_due: a hover may have rebuilt the index already while the
        // diagnostics are still owed.
        if (!d->diagnostics_due) continue;
        d->diagnostics_due = false;
        h.publish_diagnostics(uri, *d);
    }
    return std::move(h.out);
}

namespace {

// write() may take only part of the data: if 100 of 250 bytes go out, the loop carries on with the
// other 150. An interrupted call is repeated; false means the output can't be used any more.
bool write_all(int fd, std::string_view s)
{
    while (!s.empty()) {
        ssize_t n = ::write(fd, s.data(), s.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        s.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

int serve(int in_fd, int out_fd, Settings settings)
{
    Server server(std::move(settings));
    char buf[65536];
    for (;;) {
        // Changes that came together are analysed once: diagnostics go out
        // when no more input waits.
        pollfd p{in_fd, POLLIN, 0};
        // The timeout of 0 only asks whether input is there. If poll fails, ready is negative, the
        // diagnostics wait, and the read below goes ahead.
        int ready = ::poll(&p, 1, 0);
        if (ready == 0) {
            for (const std::string& m : server.idle())
                if (!write_all(out_fd, frame(m))) return 1;
        }
        // This call blocks when nothing is waiting, which is why owed diagnostics are sent before
        // it.
        ssize_t n = ::read(in_fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 1;  // the client went away without exit
        // The replies go out before exited() is tested, so a shutdown answered in the same batch
        // as exit still reaches the client.
        if (!write_all(out_fd, server.feed(std::string_view(buf, static_cast<size_t>(n))))) return 1;
        if (server.exited()) return server.exit_status();
    }
}

}  // namespace q9ls
