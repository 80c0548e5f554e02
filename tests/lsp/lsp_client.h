// A test client of q9ls in memory: requests and notifications as JSON, the
// server's answers read back, diagnostics collected from its idle turns.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server.h"

namespace q9ls::test {

using json = nlohmann::json;

inline Settings test_settings()
{
    Settings s;
    s.include_dirs.push_back(std::string(Q9_SOURCE_DIR) + "kit/include");
    s.guide_path = "/kit/help/guide.html";
    return s;
}

class Client {
public:
    explicit Client(Settings s = test_settings()) : server(std::move(s)) {}

    // Sends one message; returns everything the server sent back.
    std::vector<json> send(const json& msg) { return parse(server.receive(msg.dump())); }
    std::vector<json> send_raw(const std::string& body) { return parse(server.receive(body)); }

    // A request's reply (the one message with its id).
    json request(const std::string& method, json params)
    {
        int id = ++next_id;
        json reply;
        for (const json& m : send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}))
            if (m.contains("id") && m["id"] == id) reply = m;
        return reply;
    }
    void notify(const std::string& method, json params)
    {
        for (const json& m : send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}))
            notes.push_back(m);
    }
    json initialize(json caps = json::object(), json options = nullptr)
    {
        json p = {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", std::move(caps)}};
        if (!options.is_null()) p["initializationOptions"] = std::move(options);
        json r = request("initialize", p);
        notify("initialized", json::object());
        return r;
    }
    void open(const std::string& uri, const std::string& text, int version = 1)
    {
        notify("textDocument/didOpen",
               {{"textDocument", {{"uri", uri}, {"languageId", "q9"}, {"version", version}, {"text", text}}}});
    }
    // The diagnostics published for a document at the next idle turn.
    json diagnostics(const std::string& uri)
    {
        json found;
        for (const json& m : parse(server.idle()))
            if (m["method"] == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri) found = m["params"];
        return found;
    }
    json at(const std::string& uri, int line, int ch)
    {
        return {{"textDocument", {{"uri", uri}}}, {"position", {{"line", line}, {"character", ch}}}};
    }

    Server server;
    std::vector<json> notes;  // notifications the server sent
    int next_id = 0;

private:
    static std::vector<json> parse(const std::vector<std::string>& bodies)
    {
        std::vector<json> out;
        for (const std::string& b : bodies) out.push_back(json::parse(b));
        return out;
    }
};

}  // namespace q9ls::test
