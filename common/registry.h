// The registry store: a key is a folder, a value is a file holding its raw
// bytes (strings as their CP932 bytes, without a terminating zero).
//
//   HKEY_CURRENT_USER   -> $XDG_CONFIG_HOME/q9/registry/HKEY_CURRENT_USER/
//   HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT -> folders of the same name beside it
//
// Key paths may use '\' or '/' between components ("Software\Q9\q9dev").
// Components "." and ".." and value names with '/' are refused, and nothing
// below a hive's folder is followed through a symbolic link, so no call ever
// reads, writes or deletes outside the store.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q9 {

enum class RegRoot { current_user, local_machine, classes_root };

// The hive's folder (no trailing '/'); empty when there is no home folder.
std::string registry_folder(RegRoot root);

// Opens the key, creating it and its parents when missing.
bool reg_create_key(RegRoot root, std::string_view key);
bool reg_key_exists(RegRoot root, std::string_view key);

// The value's size in bytes; none when the key or value is missing.
std::optional<uint64_t> reg_value_size(RegRoot root, std::string_view key, std::string_view name);

// A sized read: the value's bytes when it exists and holds at most capacity
// bytes; none otherwise (as a too-small buffer failed the original read).
std::optional<std::vector<unsigned char>> reg_read(RegRoot root, std::string_view key,
                                                   std::string_view name, std::size_t capacity);

// Writes the value, creating the key. The bytes go to a temporary file in the
// key's folder that is renamed over the old value, so a crash leaves either
// the old or the new value, never half of one.
bool reg_write(RegRoot root, std::string_view key, std::string_view name, std::string_view bytes);

// Removes the key with all its values and subkeys. Symbolic links inside are
// removed as links; what they point to is left alone. The hive itself (an
// empty key path) is never deleted.
bool reg_delete_tree(RegRoot root, std::string_view key);

}  // namespace q9
