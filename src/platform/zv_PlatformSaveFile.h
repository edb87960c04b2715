// Platform layer: a named file saved so that a failed save leaves the file
// that was there.
//
// Supports (Linux):
//   - a path that names a regular file, or nothing yet: the new contents go
//     into a temporary file beside the file the path leads to once symbolic
//     links are followed (a link stays a link; a dangling link makes the file
//     it names). The temporary file has a short name of its own, so any name
//     the file system takes can be saved, and it takes the older file's
//     owner, group and permission bits; a new file gets the mode a plain
//     open would give under the process's umask. commit() renames it over
//     the older file. On any failure (the writer's own, a full disk, a
//     file-size limit, a failed write or close) the temporary file is
//     removed and the older file is left byte for byte; where there was no
//     file, none is left.
//   - a path that names an existing file of another kind (a named pipe, a
//     character device) or an open file through /proc (/dev/stdout,
//     /dev/fd/N): it is written straight into, as a plain open would, and
//     never replaced.
//   - a file that may be written but not replaced by a copy: in a folder
//     that refuses new files, or where the process may not give the copy the
//     file's owner and group (another user's file, a group the process is
//     not in). The file is written in place, as a plain open would, so that
//     it keeps its owner and group. Only in these cases can a save that
//     fails once it has begun (the writer's own refusal included) still lose
//     the older file.
//   - a file with more than one hard link: the saved name gets the new
//     contents, the file's other names keep the old ones.
// Does not support:
//   - syncing to disk: the new contents are in place for every program once
//     commit() returns, not yet proof against a power loss.
// A file that may not be written fails as a plain open fails, even where
// its folder would take a new file.
#ifndef ZV_PLATFORMSAVEFILE_H
#define ZV_PLATFORMSAVEFILE_H

#include <cstdio>
#include <string>

class zv_PlatformSaveFile {
public:
  zv_PlatformSaveFile() = default;
  // Discards what was written unless commit() ran.
  ~zv_PlatformSaveFile();
  zv_PlatformSaveFile(const zv_PlatformSaveFile&) = delete;
  zv_PlatformSaveFile& operator=(const zv_PlatformSaveFile&) = delete;

  // Opens the stream that receives the file's new contents; mode as fopen's
  // writing modes ("w", "wb"). Null, with errno set, when the file cannot be
  // written; nothing has changed then. Discards an earlier open.
  std::FILE* open(const char* path, const char* mode);
  std::FILE* file() const { return m_file; }

  // Flushes and closes the stream and puts the new contents in place. With
  // written false (the writer failed), or when a flush, close or rename
  // fails, the new contents are dropped and the call returns false.
  bool commit(bool written = true);
  // Drops the new contents; the older file stays as it was.
  void discard();

private:
  std::FILE* m_file = nullptr;
  std::string m_target;     // the file the temporary replaces on commit
  std::string m_temporary;  // empty when written in place
};

#endif
