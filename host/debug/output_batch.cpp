// The output events' batch: pieces per run of a category, cut at line ends
// or, for a line longer than a chunk, at whole CP932 characters, so that
// each piece converts to UTF-8 on its own.
#include "output_batch.h"

#include <algorithm>

#include "cp932.h"

namespace q9debug {

size_t whole_characters(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        if (!q9::cp932::is_lead(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (i + 1 < text.size()) {
            i += 2;
        } else {
            return i;
        }
    }
    return text.size();
}

bool OutputBatch::add(const std::string& category, std::string_view text)
{
    if (text.empty()) return bytes_ >= kOutputChunk;
    std::string bytes;
    if (auto h = held_.find(category); h != held_.end()) {
        bytes = std::move(h->second);
        held_.erase(h);
    }
    bytes.append(text);
    bytes_ += bytes.size();
    line_ends_ += static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!pieces_.empty() && pieces_.back().category == category) {
        pieces_.back().text += bytes;
        return bytes_ >= kOutputChunk;
    }
    // The piece before ends here; a lead byte at its end waits for its
    // second byte, which comes with the category's next text.
    if (!pieces_.empty()) {
        OutputPiece& last = pieces_.back();
        const size_t whole = whole_characters(last.text);
        if (whole < last.text.size()) {
            held_[last.category] = last.text.substr(whole);
            bytes_ -= last.text.size() - whole;
            last.text.resize(whole);
            if (last.text.empty()) pieces_.pop_back();
        }
    }
    if (!pieces_.empty() && pieces_.back().category == category) pieces_.back().text += bytes;
    else pieces_.push_back({category, std::move(bytes)});
    return bytes_ >= kOutputChunk;
}

std::vector<OutputPiece> OutputBatch::take(Take how)
{
    std::vector<OutputPiece> out;
    if (how == Take::all) {
        out = std::move(pieces_);
        for (auto& [category, bytes] : held_) out.push_back({category, std::move(bytes)});
        pieces_.clear();
        held_.clear();
        bytes_ = line_ends_ = 0;
        return out;
    }
    if (pieces_.empty()) return out;
    // The pieces before the last one are over (another category followed);
    // the last one goes up to its last line end.
    OutputPiece& last = pieces_.back();
    size_t cut = last.text.rfind('\n');
    cut = cut == std::string::npos ? 0 : cut + 1;
    if (last.text.size() - cut >= kOutputChunk) cut = whole_characters(last.text);
    std::string rest = last.text.substr(cut);
    last.text.resize(cut);
    std::string category = last.category;
    if (last.text.empty()) pieces_.pop_back();
    out = std::move(pieces_);
    pieces_.clear();
    bytes_ = rest.size();
    line_ends_ = 0;
    if (!rest.empty()) pieces_.push_back({std::move(category), std::move(rest)});
    return out;
}

}  // namespace q9debug
