// Platform layer: a named file saved so that a failed save leaves the file
// that was there.
//
// Supports (Linux):
//   - a path that names a regular file, or nothing yet: the new contents go
//     into a temporary file beside the file the path leads to once symbolic
//     links are followed (a link stays a link; a dangling link makes the file
//     it names). The temporary file has a short name of its own, so any name
//     the file system takes can be saved, and it takes the older file's
//     owner, group, permission bits and extended attributes: its access
//     list (so that a named user keeps his rights and the group gains
//     none), its user attributes, and the security and trusted ones the
//     process can see. One it inherits from its folder's default access
//     list that the older file lacks is removed. A new file gets the mode
//     and access list a plain open would give. commit() renames it over the
//     older file. On any failure (the writer's own, a full disk, a
//     file-size limit, a failed write or close) the temporary file is
//     removed and the older file is left byte for byte; where there was no
//     file, none is left.
//   - a file mounted on its own (a bind mount of one file, a container's
//     volume of one file), which a rename cannot replace, known as such
//     before the save begins: its temporary file is the saver's own and
//     takes none of its attributes, which stay with the file, whatever they
//     are. Once the new contents are complete there, commit() reserves room
//     for them in the file, writes them over it in place (read back through
//     the temporary file's descriptor, never its name) and removes the
//     temporary file. A failure before that, or a file system without that
//     room, leaves the older file byte for byte. Where the file system
//     cannot reserve room (EOPNOTSUPP), a failure during the copy (a disk
//     that fills) leaves the file holding the new contents up to that point
//     and the older ones after them; commit() returns false. Saves through
//     one such file copy one at a time (an exclusive flock): the one that
//     finishes last is left whole.
//   - a path that names an existing file of another kind (a named pipe, a
//     character device) or an open file through /proc (/dev/stdout,
//     /dev/fd/N): it is written straight into, as a plain open would, and
//     never replaced.
//   - a file that may be written but not replaced by a copy: in a folder
//     that refuses new files, or where the process may not give the copy the
//     file's owner, group or an extended attribute (another user's file, a
//     group the process is not in, an attribute only a privileged process
//     may set other than a file capability, which no copy takes (see
//     below), one the folder's file system does not keep; never for a
//     file mounted on its own, which no copy replaces). The file is written
//     in place, as a plain open would, so that it keeps all of them. Only
//     in these cases (and the copy above where room cannot be reserved) can
//     a save that fails once it has begun (the writer's own refusal
//     included) still lose the older file.
//   - a file with more than one hard link: the saved name gets the new
//     contents, the file's other names keep the old ones.
// Does not support:
//   - syncing to disk: the new contents are in place for every program once
//     commit() returns, not yet proof against a power loss.
//   - a save without room for the new copy beside the older file: a resave
//     that would fit in place fails on a nearly full disk, and the older
//     file is then kept.
//   - a program killed during a save: it leaves the older file whole and
//     its hidden temporary file (.zv<16 hex digits>.tmp) beside it (or, if
//     killed while it copies into a file mounted on its own, that file as
//     far as the copy came).
//   - attributes the process cannot see (trusted ones, for an unprivileged
//     process) are not copied; a file capability goes, as the kernel takes
//     it from any file written to.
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
  // fails, the new contents are dropped and the call returns false (a file
  // mounted on its own takes them in place instead; see above).
  bool commit(bool written = true);
  // Drops the new contents; the older file stays as it was.
  void discard();

private:
  std::FILE* m_file = nullptr;
  std::string m_target;     // the file the temporary replaces on commit
  std::string m_temporary;  // empty when written in place
  bool m_mounted = false;   // the target is mounted on its own: copied into instead
};

#endif
