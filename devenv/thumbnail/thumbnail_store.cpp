// Thumbnail files: path, palette, load with the shared rules, atomic save.
#include "thumbnail_store.h"

#include "file_io.h"
#include "file_places.h"

namespace q9dev {

// Keeps the bitmap beside a source in step with the picture in memory. Loading, saving and the
// change checks all derive the bitmap's path from the source path in the same way. A load or a
// successful save records the file's time stamp, which the change checks compare with the disk.
// The path of a bitmap that broke a rule is held until the next load or a save over it.
std::string thumbnail_path(std::string_view source_path)
{
    std::size_t slash = source_path.rfind('/');
    std::size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = source_path.rfind('.');
    // A dot counts only inside the file name: in /work.d/a the last dot is at 5, before the name
    // at 8, so nothing is cut and the result is /work.d/a.bmp.
    std::string_view stem = dot != std::string_view::npos && dot >= name ? source_path.substr(0, dot) : source_path;
    return std::string(stem) + ".bmp";
}

q9::PenPalette read_pen_palette() { return q9::stored_pen_palette(q9::PaletteKey::create); }

ThumbnailSave write_thumbnail_file(const std::string& path, const q9::ThumbnailPixels& pixels,
                                   const q9::PenPalette& palette)
{
    std::vector<unsigned char> bytes = q9::thumbnail_file_bytes(pixels, palette);
    FileResult r = write_whole_file(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (r.ok()) return ThumbnailSave::ok;
    return r.error == FileError::create ? ThumbnailSave::create_failed : ThumbnailSave::write_failed;
}

ThumbnailProblem ThumbnailDocument::load(std::string_view source_path)
{
    source_path_ = source_path;
    std::string path = thumbnail_path(source_path);
    // Taken before the read, so a write that lands during the load still shows up later as a
    // change. It stays the stamp of X.bmp even when the default is shown.
    stamp_ = q9::last_write_time(path);
    q9::ThumbnailPixels pixels{};
    q9::ThumbnailError error = q9::load_thumbnail(path, pixels);
    if (error == q9::ThumbnailError::not_found) {
        path = default_path_;
        error = q9::load_thumbnail(path, pixels);
    }
    ThumbnailProblem problem;
    rejected_.clear();
    if (error != q9::ThumbnailError::none) {
        pixels.fill(0);
        // When neither file is found there is nothing to report, just a blank picture.
        if (error != q9::ThumbnailError::not_found) problem = {error, path};
        // The default thumbnail is never written; only X.bmp can be replaced.
        if (problem.error != q9::ThumbnailError::none && path != default_path_) rejected_ = path;
    }
    picture.set_pixels(pixels);
    drawn = false;
    return problem;
}

ThumbnailSave ThumbnailDocument::save(std::string_view source_path)
{
    palette = read_pen_palette();
    std::string path = thumbnail_path(source_path);
    ThumbnailSave result = write_thumbnail_file(path, picture.pixels(), palette);
    // After a failed write the stamp, drawn and the rejected path stay as they were, so the
    // drawing still counts as unsaved.
    if (result == ThumbnailSave::ok) {
        source_path_ = source_path;
        stamp_ = q9::last_write_time(path);
        drawn = false;
        if (path == rejected_) rejected_.clear();
    }
    return result;
}

bool ThumbnailDocument::replaces_rejected(std::string_view source_path) const
{
    return !rejected_.empty() && thumbnail_path(source_path) == rejected_ &&
           q9::last_write_time(rejected_) != 0;
}

ThumbnailProblem ThumbnailDocument::reset()
{
    picture.reset_tools();
    return load("");
}

bool ThumbnailDocument::changed_on_disk() const
{
    // The check may update the stamp it is given, so this query passes a copy and leaves the
    // change for change_check() to handle.
    int64_t known = stamp_;
    return thumbnail_change_check(known, q9::last_write_time(thumbnail_path(source_path_)), false) !=
           ChangeAction::nothing;
}

ChangeAction ThumbnailDocument::change_check()
{
    return thumbnail_change_check(stamp_, q9::last_write_time(thumbnail_path(source_path_)), drawn);
}

}  // namespace q9dev
