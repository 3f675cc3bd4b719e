/*
 * Re-encodes typed text before working out its path; only a location resolved as a directory is
 * searched for a boot file.
 */
#include "shared/typed_location.h"

#include "runtime/dos_path.h"
#include "ui/locale_text.h"

std::string TypedHostPath(std::string_view typed) {
  return rt::HostPath(ui::ToHostPathText(typed));
}

rt::BootFile BootFileAt(std::string_view typed, std::string_view fixedName) {
  const rt::Location location = rt::ResolveLocation(TypedHostPath(typed), fixedName);
  if (location.kind == rt::Location::Kind::Directory) return rt::FindBootFile(location.path);
  return rt::BootFile{location.path, ""};
}
