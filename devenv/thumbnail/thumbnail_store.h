// The thumbnail file beside the source: its path, the host's pen colours from
// the registry store, loading under the shared bitmap rules, the atomic save,
// and noticing when another program changed the file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "document.h"
#include "thumbnail.h"
#include "thumbnail_picture.h"

namespace q9dev {

// X.bmp beside X.c: the source path with its extension replaced (or added).
// An empty source path gives the bare ".bmp".
std::string thumbnail_path(std::string_view source_path);

// The pen palette: 64 bytes in "penno" under Software\Q9\Plset, 16 entries of
// red, green, blue, 0; the default palette when the value is missing, cannot
// be read or has another size.
q9::PenPalette read_pen_palette();

enum class ThumbnailSave { ok = 0, write_failed = -1, create_failed = -2 };

// Writes the 2166-byte bitmap through a temporary file in the same folder
// that is synced and renamed over the old one.
ThumbnailSave write_thumbnail_file(const std::string& path, const q9::ThumbnailPixels& pixels,
                                   const q9::PenPalette& palette);

// A failed rule of a loaded bitmap, to be shown in a message box.
struct ThumbnailProblem {
    q9::ThumbnailError error = q9::ThumbnailError::none;
    std::string path;  // the file being read
    std::string message() const { return q9::thumbnail_message(error, path); }
};

// The thumbnail of the open document: the picture, the pen palette and the
// file's time stamp.
class ThumbnailDocument {
public:
    explicit ThumbnailDocument(std::string default_thumbnail) : default_path_(std::move(default_thumbnail)) {}

    ThumbnailPicture picture;
    q9::PenPalette palette = q9::kDefaultPenPalette;
    // Drawing since the last load, save or reset (the editor sets it); a
    // reload because of an outside change asks first while it is set.
    bool drawn = false;

    // Loads X.bmp for the source, the default thumbnail when X.bmp does not
    // open, an all-zero picture when a rule fails (reported) or neither opens.
    ThumbnailProblem load(std::string_view source_path);
    // Reads the palette, writes X.bmp and records its time stamp.
    ThumbnailSave save(std::string_view source_path);
    // Drawing colours and undo ring back to the start, then the default thumbnail.
    ThumbnailProblem reset();
    // Whether saving for source_path would replace a bitmap that was there
    // at load but broke a rule (the picture shown is then not the file's):
    // the window asks before it replaces the user's file.
    bool replaces_rejected(std::string_view source_path) const;
    // Whether X.bmp changed since the last load or save (both times known
    // and different).
    bool changed_on_disk() const;
    // What to do about such a change (thumbnail_change_check): reload, or
    // ask first while there is drawing (the present stamp is then taken as
    // known, so a change the user chose not to load is not asked again).
    ChangeAction change_check();

    int64_t stamp() const { return stamp_; }
    const std::string& source_path() const { return source_path_; }
    const std::string& default_path() const { return default_path_; }

private:
    std::string default_path_;
    std::string source_path_;
    int64_t stamp_ = 0;
    std::string rejected_;  // X.bmp of the last load when it broke a rule, until saved over
};

}  // namespace q9dev
